/*
 * Declares the hooks a search bar calls on its delegate. Each has a default: the should-hooks
 * answer true and the rest do nothing, so a delegate overrides only the hooks it needs.
 */
#pragma once

#include <string>

#include "platform/ui/TextRange.h"

namespace platform {

// A forward declaration is enough because every hook takes the bar by reference.
class SearchBar;

// Optional hooks of a search bar's delegate.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool shouldBeginEditing(SearchBar&) { return true; }
    virtual void textDidBeginEditing(SearchBar&) {}
    virtual bool shouldEndEditing(SearchBar&) { return true; }
    virtual void textDidEndEditing(SearchBar&) {}
    virtual bool shouldChangeText(SearchBar&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual void textDidChange(SearchBar&, const std::string& /*searchText*/) {}
    virtual void searchButtonClicked(SearchBar&) {}
    virtual void cancelButtonClicked(SearchBar&) {}
    virtual void selectedScopeButtonIndexDidChange(SearchBar&, long /*selectedScope*/) {}
};

}  // namespace platform
