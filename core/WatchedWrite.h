#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "core/WriteFailure.h"

// One statement of an action and the notification name the watch receives it with. A statement
// keyed by a value the screen read earlier (a name, an id) must change a row: the row may have
// been changed or deleted meanwhile, on another tab or by the watch.
struct WatchedStatement {
    std::string sql;
    std::optional<std::string> notificationName;
    bool mustChangeRow = false;
    // How the watch receives the statement when not as its text (a large picture travels as a file
    // with the statement beside it); called in the statement's turn.
    std::function<void()> sendToWatch = {};
};

// A query that must find a row for an action's statements to be written: what they rest on (the
// workout they go under, the row a screen read) still stands, the name they give is still free.
// When it finds none, the person is told the refusal, by default that it changed meanwhile.
struct WatchedCheck {
    std::string sql;
    std::string refusalKey = WriteFailure::kChangedMeanwhileKey;
    std::string refusalText = WriteFailure::kChangedMeanwhileText;
};

// What a person is told when the database refuses an action's writes: by default that nothing
// was saved, or in a screen's own words (the "UI" text of the key).
struct WatchedFailure {
    std::string key = WriteFailure::kMessageKey;
    std::string text = WriteFailure::kDefaultText;
};

// The statements of one action a person started: written in one transaction and, only when every
// one was written, handed to the watch in order. When they fail, or one that must change a row
// changes none, nothing was written, the watch hears nothing and the person is told why
// (WriteFailure). The checks run first in the same transaction and are never handed to the watch.
class WatchedWrite {
public:
    // Whether the statements were written.
    [[nodiscard]] static bool run(SQLiteConnection& connection,
                                  const std::vector<WatchedStatement>& statements,
                                  const std::vector<WatchedCheck>& checks = {},
                                  const WatchedFailure& failure = {});
    // As run, telling the caller which way it went.
    [[nodiscard]] static SQLiteConnection::RowWrite attempt(SQLiteConnection& connection,
                                                            const std::vector<WatchedStatement>& statements,
                                                            const std::vector<WatchedCheck>& checks = {},
                                                            const WatchedFailure& failure = {});
};
