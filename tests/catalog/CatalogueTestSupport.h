/*
 * Shared fixture and helper for the catalogue tests. CatalogueTest builds on DatabaseTest, resets
 * the watch session and activates the connectivity service before each test.
 * watchStatementsReceived reads back the query messages the paired watch has received. Both SetUp
 * and TearDown drain the main run loop, so deliveries queued by one test are not counted in the
 * next.
 */
#pragma once

#include <string>
#include <vector>

#include "core/KVConnectivityService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "support/CoreTestSupport.h"

// The statements the watch received so far, each as "<notification>: <statement>".
inline std::vector<std::string> watchStatementsReceived() {
    // Deliveries reach the peer only when the run loop runs, so it is drained before the received
    // list is read.
    platform::RunLoop::main().runUntilIdle();
    std::vector<std::string> statements;
    for (const auto& delivery : platform::WatchSession::defaultSession().peer().state().received) {
        // A missing key, or a value with no string, gives an empty string instead of a failure.
        const auto text = [&](const char* key) {
            const auto found = delivery.dictionary.find(key);
            return found == delivery.dictionary.end() ? std::string()
                                                      : found->second.stringValue().value_or("");
        };
        // Only deliveries whose messageKey is "query" are kept, so every count the tests take
        // refers to query statements alone.
        if (text("messageKey") == "query") {
            statements.push_back(text("notification") + ": " + text("query"));
        }
    }
    return statements;
}

// A Velde database with every table, a paired watch that records what it receives, and the
// resources of the source tree.
class CatalogueTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The session is reset before activation, so the service starts with an empty received
        // list.
        platform::WatchSession::defaultSession().reset();
        KVConnectivityService::defaultService().activate();
        platform::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        platform::RunLoop::main().runUntilIdle();
        platform::WatchSession::defaultSession().reset();
        DatabaseTest::TearDown();
    }

    static std::vector<std::string> watchStatements() { return watchStatementsReceived(); }

    static void useLanguage(const std::string& language) {
        platform::Locale::setSystemLanguages({language});
        platform::Bundle::main().reloadStringTables();
    }

    // value returns the first result as text; std::stoi throws if that text is not a number, so
    // only count queries belong here.
    int count(const std::string& sql) const { return std::stoi(value(sql)); }
    int workoutRows(const std::string& name) const {
        // The name is pasted into the SQL as it stands, so a name containing a quote must be
        // passed with the quote already doubled, as the quote test does.
        return count("SELECT count(*) FROM WORKOUT WHERE workout_name = '" + name + "'");
    }
};
