/*
 * Declares the tab bar item and the fixed system items it can stand for. An item adds a selected
 * picture, a badge and an optional system item to the generic bar item's title, image and tag. The
 * static factories return shared pointers. The system item is filled only by withSystemItem.
 */
#pragma once

#include "platform/ui/BarItem.h"

namespace platform {

// The source's title table is indexed by these values, so adding or reordering a value needs the
// table changed to match.
enum class TabBarSystemItem {
    More,
    Favorites,
    Featured,
    TopRated,
    Recents,
    Contacts,
    History,
    Bookmarks,
    Search
};

// A tab's entry in the tab bar: title, picture, selected picture, tag, badge.
class TabBarItem : public BarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::optional<std::string> title, std::optional<Image> image,
               std::optional<Image> selectedImage);
    static std::shared_ptr<TabBarItem> create(std::optional<std::string> title, std::optional<Image> image,
                                              std::optional<Image> selectedImage = std::nullopt,
                                              long tag = 0);
    static std::shared_ptr<TabBarItem> withSystemItem(TabBarSystemItem item, long tag);

    const std::optional<Image>& selectedImage() const { return selectedImage_; }
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    // Set only by withSystemItem; empty for items built from a title and images.
    const std::optional<TabBarSystemItem>& systemItem() const { return systemItem_; }

private:
    std::optional<Image> selectedImage_;
    std::optional<std::string> badgeValue_;
    std::optional<TabBarSystemItem> systemItem_;
};

}  // namespace platform
