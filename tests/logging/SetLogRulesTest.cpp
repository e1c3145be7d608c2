/*
 * Checks the rules behind set logging that need no screen. These cover which typed number texts
 * are accepted and the calories credited for a timed set in each weight unit. They also cover the
 * order set numbers are listed in, how a row's superset mark starts, continues or ends a chain,
 * and how set and time texts drop their zero parts. Each rule is a table of inputs and expected
 * results run in a loop, with the input streamed into any failure message.
 */
#include "logging/SetLogRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/KVDefaults.h"
#include "support/TestEnvironment.h"

using ::testing::ElementsAre;

class SetLogRulesTest : public FreshInstallation {};

TEST_F(SetLogRulesTest, NumberFilterTakesDigitsAndOneSeparatorWithAtMostThreeDecimals) {
    // Comma and point both count as the separator, and an empty text is accepted. A sign, a space,
    // a letter, a second separator or a fourth decimal is refused.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},    {"12", true},  {"12,5", true},     {"12.505", true},
        {".5", true},  {"12.", true}, {"12.5055", false}, {"1.2.3", false},
        {"-5", false}, {"5a", false}, {" 5", false},      {"1,2.3", false},
    };
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(SetLogRules::isAcceptedNumberText(text), accepted) << text;
    }
}

TEST_F(SetLogRulesTest, CaloriesFollowTheBodyWeightInTheWeightUnit) {
    struct Case {
        std::string weight;
        std::string unit;
        double seconds;
        double calories;
    };
    // 80 kg for 90 s: 80 / 15 x 1.5 = 8; 176.37 lb / 30 x 1.5 = 8.82; 12.598 st / 2 x 1.5 = 9.45.
    const std::vector<Case> cases = {
        {"80", "Kg", 90, 8},   {"80", "Lb", 90, 9},   {"80", "Stone", 90, 9}, {"80", "", 90, 9},
        {"75", "Kg", 150, 13}, {"75", "Kg", 210, 18}, {"0", "Kg", 90, 0},     {"80,0", "Kg", 90, 8},
    };
    // The expected results are whole numbers rounded from the worked values: 8.82 and 9.45 both
    // give 9, and 75 kg at 150 s is 5 x 2.5 = 12.5, which gives 13. An empty unit gives the same 9
    // as pounds and stone, not the kilogram 8, and "80,0" reads the same as "80".
    for (const auto& c : cases) {
        EXPECT_EQ(SetLogRules::caloriesForSeconds(c.weight, c.unit, c.seconds), c.calories)
            << c.weight << " " << c.unit << " " << c.seconds;
    }
}

TEST_F(SetLogRulesTest, SetNumbersKeepTheStoredOrderInBothListings) {
    EXPECT_THAT(SetLogRules::setNumbersForListing(3, false), ElementsAre(1, 2, 3));
    // With the flag set, the same three numbers come in reverse order; zero sets give an empty
    // list.
    EXPECT_THAT(SetLogRules::setNumbersForListing(3, true), ElementsAre(3, 2, 1));
    EXPECT_TRUE(SetLogRules::setNumbersForListing(0, true).empty());
}

TEST_F(SetLogRulesTest, SupersetStepContinuesAChainAndEndsItAtItsLastRow) {
    using Kind = SetLogRules::SupersetStep::Kind;
    const std::optional<std::string> yes = "YES";
    const std::optional<std::string> no = "NO";
    // Rows 2 to 4 form one chain, with unflagged rows 0, 1 and 5 around it.
    const std::vector<std::optional<std::string>> marks = {no, no, yes, yes, yes, no};
    struct Case {
        std::vector<std::optional<std::string>> marks;
        std::size_t index;
        long first;
        Kind kind;
        long firstAfter;
    };
    // Each case passes the chain's first row so far (-1 for none) and expects a step kind and the
    // first row to carry on with. Row 2 starts the chain and remembers 2. Row 4 ends it because
    // row 5 is "NO". An unflagged row gives None and drops the remembered start.
    const std::vector<Case> cases = {
        {marks, 2, -1, Kind::Continue, 2},
        {marks, 3, 2, Kind::Continue, 2},
        {marks, 4, 2, Kind::ChainEnd, 2},
        // Swiped into the middle of a chain: that row is remembered.
        {marks, 3, -1, Kind::Continue, 3},
        {marks, 1, -1, Kind::None, -1},
        // A chain ending at the list's last row.
        {{no, yes, yes}, 2, 1, Kind::ChainEnd, 1},
        // A lone chain row, also at the top of the list.
        {{no, yes, no}, 1, -1, Kind::ChainEnd, -1},
        {{yes, no}, 0, -1, Kind::ChainEnd, -1},
        // A row followed by one flagged neither way, and lists too short for a chain.
        {{yes, std::nullopt}, 0, -1, Kind::None, -1},
        {{yes}, 0, -1, Kind::None, -1},
        {{}, 0, -1, Kind::None, -1},
    };
    for (const auto& c : cases) {
        const auto step = SetLogRules::supersetStep(c.marks, c.index, c.first);
        EXPECT_EQ(step.kind, c.kind) << "row " << c.index;
        EXPECT_EQ(step.firstIndex, c.firstAfter) << "row " << c.index;
    }
}

TEST_F(SetLogRulesTest, SetAndTimeTextsLeaveOutWhatIsZero) {
    // A weight of "0" or an empty weight drops both weight and unit, leaving only the set number
    // and the reps.
    EXPECT_EQ(SetLogRules::setsText("1", "0", "12", "Kg", "reps."), "#1: 12 reps.");
    EXPECT_EQ(SetLogRules::setsText("2", "", "12", "Kg", "reps."), "#2: 12 reps.");
    EXPECT_EQ(SetLogRules::setsText("3", "60.5", "10", "Kg", "reps."), "#3: 60.5 Kg x 10 reps.");
    EXPECT_EQ(SetLogRules::timeText("00:00:00"), "");
    EXPECT_EQ(SetLogRules::timeText(""), "");
    // Without hours, the text keeps the leading space that would have followed them.
    EXPECT_EQ(SetLogRules::timeText("00:01:30"), " 1 Min. 30 Sec");
    EXPECT_EQ(SetLogRules::timeText("01:02:05"), "1 h 2 Min. 5 Sec");
    // A hundred hours and more keep their digits; what is no time shows nothing.
    EXPECT_EQ(SetLogRules::timeText("100:00:00"), "100 h  ");
    EXPECT_EQ(SetLogRules::timeText("123:04:05"), "123 h 4 Min. 5 Sec");
    EXPECT_EQ(SetLogRules::timeText("ab:cd:ef"), "");
    // 3725 seconds is 1 h, 2 min and 5 s, each padded to two digits.
    EXPECT_EQ(SetLogRules::workoutTimeFromSeconds(3725), "01:02:05");
}
