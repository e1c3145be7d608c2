#pragma once

#include <optional>
#include <string>

// What keeps a start from opening a database the program keeps (its own, the health store's),
// told for the person before anything opens one: which entry stands in the way and what to do.
class DatabaseFilesInTheWay {
public:
    [[nodiscard]] static std::optional<std::string> reason();
};
