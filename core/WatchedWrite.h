#pragma once

#include <optional>
#include <string>
#include <vector>

class SQLiteConnection;

// One statement of an action and the notification name the watch receives it with.
struct WatchedStatement {
    std::string sql;
    std::optional<std::string> notificationName;
};

// The statements of one action a person started: written in one transaction and, only when every
// one was written, handed to the watch in order. When they fail, nothing was written, the watch
// hears nothing and the person is told (WriteFailure).
class WatchedWrite {
public:
    // Whether the statements were written.
    [[nodiscard]] static bool run(SQLiteConnection& connection,
                                  const std::vector<WatchedStatement>& statements);
};
