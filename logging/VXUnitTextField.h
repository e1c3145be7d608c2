#pragma once

#include <memory>
#include <string>

#include "core/CustomTextField.h"

// The weight and repetitions input of set logging: the bordered field with its text inset, whose
// edit menu refuses pasting and selecting.
class VXUnitTextField : public CustomTextField {
public:
    explicit VXUnitTextField(platform::Rect frame = {}) : CustomTextField(frame) {}
    static std::shared_ptr<VXUnitTextField> create(platform::Rect frame = {});
    std::string typeName() const override { return "VXUnitTextField"; }

    // "paste:", "select:" and "selectAll:" are refused; the field allows every other action.
    virtual bool canPerformAction(const std::string& action) const;
};
