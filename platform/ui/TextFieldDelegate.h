#pragma once

#include <string>

#include "platform/ui/TextRange.h"

namespace platform {

class TextField;

// Optional hooks of a text field's delegate.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool shouldBeginEditing(TextField&) { return true; }
    virtual void didBeginEditing(TextField&) {}
    virtual bool shouldEndEditing(TextField&) { return true; }
    virtual void didEndEditing(TextField&) {}
    // The user replaces the range with the text (typing, deleting, pasting); false refuses it.
    virtual bool shouldChangeCharacters(TextField&, TextRange, const std::string& /*replacement*/) {
        return true;
    }
    virtual bool shouldClear(TextField&) { return true; }
    virtual bool shouldReturn(TextField&) { return true; }
};

}  // namespace platform
