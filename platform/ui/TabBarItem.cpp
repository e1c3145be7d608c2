/*
 * Builds tab bar items either from a caller's title and pictures or from a fixed system item,
 * whose title is read from a table in this file. Both factories return shared items and set the
 * tag after construction, so the constructors never take a tag.
 */
#include "platform/ui/TabBarItem.h"

namespace platform {

namespace {

// The titles follow the enum's declaration order, so the enum's integer value indexes the array
// directly: TopRated is 3, which gives "Top Rated".
const char* systemTitle(TabBarSystemItem item) {
    static const char* const titles[] = {"More",     "Favorites", "Featured",  "Top Rated", "Recents",
                                         "Contacts", "History",   "Bookmarks", "Search"};
    return titles[static_cast<int>(item)];
}

}  // namespace

TabBarItem::TabBarItem(std::optional<std::string> title, std::optional<Image> image,
                       std::optional<Image> selectedImage)
    : selectedImage_(std::move(selectedImage)) {
    setTitle(std::move(title));
    setImage(std::move(image));
}

std::shared_ptr<TabBarItem> TabBarItem::create(std::optional<std::string> title, std::optional<Image> image,
                                               std::optional<Image> selectedImage, long tag) {
    auto item = std::make_shared<TabBarItem>(std::move(title), std::move(image), std::move(selectedImage));
    item->setTag(tag);
    return item;
}

std::shared_ptr<TabBarItem> TabBarItem::withSystemItem(TabBarSystemItem systemItem, long tag) {
    auto item = std::make_shared<TabBarItem>();
    item->systemItem_ = systemItem;
    // A system item gets only a title from the table; its image and selected image stay empty.
    item->setTitle(systemTitle(systemItem));
    item->setTag(tag);
    return item;
}

}  // namespace platform
