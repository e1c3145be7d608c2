#pragma once

#include <memory>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

// A panel that slides up from the bottom of a view with a toolbar over a picker or a date picker,
// dimming the view behind it.
class PKHPickerContainerView : public platform::View {
public:
    PKHPickerContainerView(const std::shared_ptr<platform::View>& parentView, bool isDatePicker);
    // The panel, hidden below the parent; the caller adds it to the parent before showing it.
    static std::shared_ptr<PKHPickerContainerView> initWithinView(
        const std::shared_ptr<platform::View>& parentView, bool isDatePicker);
    std::string typeName() const override { return "PickerContainerView"; }

    void showPickerContainerView();
    void hidePickerContainerView();
    void setToolbarItems(std::vector<std::shared_ptr<platform::BarButtonItem>> items);

    std::weak_ptr<platform::View> parentView;
    platform::Rect OffScreen;
    platform::Rect OnScreen;
    std::shared_ptr<platform::Toolbar> toolbar;
    std::shared_ptr<platform::PickerView> pickerView;
    std::shared_ptr<platform::DatePicker> datePicker;
    std::shared_ptr<platform::View> dimView;
    std::shared_ptr<platform::BarButtonItem> doneButton;
    std::shared_ptr<platform::BarButtonItem> cancelButton;

private:
    void addPickerDecorations(platform::View& picker, double width);
};
