/*
 * Finds the mode of a shared screen by reading the tag of the tab-bar item that owns its
 * container: the split view on a tablet, the navigation controller on a phone. A screen outside
 * such a container gives kNoTab.
 */
#include "exercises/KVCatalogueMode.h"

#include "platform/graphics/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarItem.h"

bool KVCatalogueMode::isTablet() {
    return platform::Device::current().idiom == platform::InterfaceIdiom::Pad;
}

long KVCatalogueMode::navigationTag(const platform::ViewController& controller) {
    auto navigation = controller.navigationController();
    return navigation ? navigation->tabBarItem()->tag() : kNoTab;
}

long KVCatalogueMode::splitViewTag(const platform::ViewController& controller) {
    auto split = controller.splitViewController();
    return split ? split->tabBarItem()->tag() : kNoTab;
}

long KVCatalogueMode::tag(const platform::ViewController& controller) {
    return isTablet() ? splitViewTag(controller) : navigationTag(controller);
}
