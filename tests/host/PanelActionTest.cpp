/*
 * Tests PanelAction::fromJson, which turns a request body into one change: watch switches, a watch
 * timer command with its seconds, or the mail-sending flag. A body must name exactly one known
 * kind. Each malformed body throws EventRejected, and its what() text is checked word for word.
 */
#include "host/PanelAction.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "host/EventRejected.h"

using nlohmann::json;

namespace {

// The reason given when a body names no kind, more than one kind, or an unknown one; it lists
// eight kinds, though only watch, watchTimer and mail are exercised here.
const std::string kKinds =
    R"(the body must name one of "watch", "watchTimer", "mail", "cloud", "storeSheet", "health", "notifications" and "device")";

}  // namespace

TEST(PanelActionTest, ReadsEachKindOfChange) {
    const PanelAction switches = PanelAction::fromJson(
        json::parse(R"({"watch":{"paired":false,"installed":true,"reachable":false}})"));
    // The body gives paired, installed, reachable, but the switches come back in alphabetical key
    // order, the order in which nlohmann::json keeps object members.
    EXPECT_EQ(
        switches.watchSwitches,
        (std::vector<std::pair<WatchSwitch, bool>>{
            {WatchSwitch::Installed, true}, {WatchSwitch::Paired, false}, {WatchSwitch::Reachable, false}}));
    // A watch-only body leaves the timer and mail fields false or empty.
    EXPECT_FALSE(switches.watchTimer);
    EXPECT_FALSE(switches.canSendMail);

    const PanelAction rest =
        PanelAction::fromJson(json::parse(R"({"watchTimer":"startBreak","seconds":90})"));
    EXPECT_EQ(rest.watchTimer, WatchTimerCommand::StartBreak);
    EXPECT_EQ(rest.breakSeconds, 90);
    EXPECT_TRUE(rest.watchSwitches.empty());

    // With a stop command, seconds is not checked, so even a string there passes.
    EXPECT_EQ(PanelAction::fromJson(json::parse(R"({"watchTimer":"stopWorkout","seconds":"x"})")).watchTimer,
              WatchTimerCommand::StopWorkout);
    EXPECT_EQ(PanelAction::fromJson(json::parse(R"({"mail":{"canSendMail":false}})")).canSendMail, false);
}

TEST(PanelActionTest, RefusesMalformedChangesWithTheReason) {
    // Each pair is a body and the exact what() it must raise. A lone "seconds" is no kind; watch
    // must be a non-empty object of known boolean switches; mail takes only canSendMail; seconds
    // must be an integer from 1 to 86400, so a missing value, 0, a negative, 86401, 1.5 and a
    // 20-digit integer are each refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({})", kKinds},
        {R"({"seconds":5})", kKinds},
        {R"({"watch":{"paired":true},"mail":{"canSendMail":true}})", kKinds},
        {R"({"phone":{}})", kKinds},
        {R"({"watch":{}})", R"("watch" must be a non-empty object)"},
        {R"({"watch":true})", R"("watch" must be a non-empty object)"},
        {R"({"watch":{"asleep":true}})", R"(the watch has no switch "asleep")"},
        {R"({"watch":{"reachable":"no"}})", R"("reachable" must be true or false)"},
        {R"({"watch":{"paired":1}})", R"("paired" must be true or false)"},
        {R"({"watchTimer":"pause"})",
         R"("watchTimer" must be "startWorkout", "stopWorkout", "startBreak" or "stopBreak")"},
        {R"({"watchTimer":3})",
         R"("watchTimer" must be "startWorkout", "stopWorkout", "startBreak" or "stopBreak")"},
        {R"({"watchTimer":"startBreak"})", R"("seconds" must be a whole number from 1 to 86400)"},
        {R"({"watchTimer":"startBreak","seconds":0})", R"("seconds" must be a whole number from 1 to 86400)"},
        {R"({"watchTimer":"startBreak","seconds":-30})",
         R"("seconds" must be a whole number from 1 to 86400)"},
        {R"({"watchTimer":"startBreak","seconds":86401})",
         R"("seconds" must be a whole number from 1 to 86400)"},
        {R"({"watchTimer":"startBreak","seconds":18446744073709551615})",
         R"("seconds" must be a whole number from 1 to 86400)"},
        {R"({"watchTimer":"startBreak","seconds":1.5})",
         R"("seconds" must be a whole number from 1 to 86400)"},
        {R"({"mail":{"canSendMail":"yes"}})", R"("canSendMail" must be true or false)"},
        {R"({"mail":{"canSend":true}})", R"("mail" takes only "canSendMail")"},
        {R"({"mail":{"canSendMail":true,"account":"a@b"}})", R"("mail" takes only "canSendMail")"},
    };
    for (const auto& [body, reason] : cases) {
        try {
            // Any exception other than EventRejected escapes the loop and fails the test.
            PanelAction::fromJson(json::parse(body));
            ADD_FAILURE() << "accepted " << body;
        } catch (const EventRejected& rejected) {
            // Converting to std::string makes EXPECT_EQ compare the text rather than two char
            // pointers.
            EXPECT_EQ(std::string(rejected.what()), reason) << body;
        }
    }
}
