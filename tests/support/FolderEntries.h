#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every entry in the folder and below it, sorted, links not followed: its path from the folder, then
// ": " and a file's bytes (a long file's size and hash), " -> " and a link's target, "/" for a
// folder, " (special)" for a FIFO or a device. Two listings are equal when nothing below the folder
// changed.
std::vector<std::string> entriesBelow(const std::filesystem::path& folder);
