#pragma once

#include <optional>
#include <string>

// What keeps a start from using the folders and files the program keeps, told for the person before
// anything is made or opened: the data folder, the keychain's and the cloud drive's folders, each
// folder on the way to a database (the group container, Documents, Health), the databases
// themselves and their journals. It names the first that stands wrong, top folder first: what
// stands there (a file where a folder belongs, a folder where a file belongs), or where its way
// breaks (a link to nothing, a link round in a loop, a file on the way), and what to do. Nothing is
// made, opened or changed.
class PlacesInTheWay {
public:
    [[nodiscard]] static std::optional<std::string> reason();
};
