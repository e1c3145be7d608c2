#pragma once

#include <string>

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextRange.h"

namespace platform {

class TextView;

// Optional hooks of a text view's delegate (also its scroll view's delegate).
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldBeginEditing(TextView&) { return true; }
    virtual void didBeginEditing(TextView&) {}
    virtual bool shouldEndEditing(TextView&) { return true; }
    virtual void didEndEditing(TextView&) {}
    virtual bool shouldChangeText(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual void didChange(TextView&) {}
};

}  // namespace platform
