#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"

namespace platform {

class PickerView;
class View;

// Optional hooks of a picker's delegate: a row shows a view when viewForRow gives one, else its
// attributed title, else its title.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> titleForRow(PickerView&, long /*row*/, long /*component*/) {
        return std::nullopt;
    }
    virtual std::optional<AttributedString> attributedTitleForRow(PickerView&, long /*row*/,
                                                                  long /*component*/) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForRow(PickerView&, long /*row*/, long /*component*/,
                                             std::shared_ptr<View> /*reusingView*/) {
        return nullptr;
    }
    virtual std::optional<double> widthForComponent(PickerView&, long /*component*/) { return std::nullopt; }
    virtual std::optional<double> rowHeightForComponent(PickerView&, long /*component*/) {
        return std::nullopt;
    }
    virtual void didSelectRow(PickerView&, long /*row*/, long /*component*/) {}
};

}  // namespace platform
