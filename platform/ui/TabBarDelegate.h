/*
 * Lets a tab bar report a selected item; the default ignores it.
 */
#pragma once

namespace platform {

class TabBar;
class TabBarItem;

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    virtual void didSelectItem(TabBar&, TabBarItem&) {}
};

}  // namespace platform
