#pragma once

#include <memory>
#include <string>

namespace platform {
class TableView;
class TableViewCell;
}  // namespace platform

// The value-style rows of the body screens: title left, value right, grey selection, the theme's
// cell colours and an icon scaled to fit.
class BodyCell {
public:
    static constexpr const char* kIdentifier = "Cell";
    // Larger icons are shrunk to fit a square of this side.
    static constexpr double kIconSide = 25;

    static std::shared_ptr<platform::TableViewCell> dequeue(platform::TableView& table, bool disclosure);
    // A template icon takes the theme's cell-image colour; others keep their own colours.
    static void setIcon(platform::TableViewCell& cell, const std::string& imageName, bool templateImage);
};
