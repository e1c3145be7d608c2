/*
 * Builds the page's controls after the base page and feeds the age wheel from the fixed range
 * kYoungestAge to kOldestAge. On continue it writes gender and age as one SettingsChange, and only
 * a successful save moves the delegate on. Layout stacks the segmented control, the age label and
 * the wheel, and the wheel takes whatever height remains. create must have run before layout
 * places anything, because layoutContent returns early while genderControl is null.
 */
#include "generator/TQPersonalDataView.h"

#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/SettingsChange.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"

namespace {

constexpr double kAgeLabelTop = 44;
constexpr double kAgeLabelHeight = 24;

}  // namespace

std::shared_ptr<TQPersonalDataView> TQPersonalDataView::create(platform::Rect frame) {
    auto view = std::make_shared<TQPersonalDataView>(frame);
    view->buildPage();
    view->genderControl = platform::SegmentedControl::create(
        {platform::LocalizedUI("TQGenderMale", "Male"), platform::LocalizedUI("TQGenderFemale", "Female")});
    // Index 0 is the male segment; continuePressed reads only index 1 as female.
    view->genderControl->setSelectedSegmentIndex(0);
    view->addSubview(view->genderControl);
    view->ageLabel = platform::Label::create();
    view->ageLabel->setText(platform::LocalizedUI("TQAge", "Age"));
    view->ageLabel->setFont(KVStyle::regularFontWithSize(17, false));
    view->ageLabel->setTextColor(KVStyle::cellTextColor());
    view->ageLabel->setTextAlignment(platform::TextAlignment::Center);
    view->addSubview(view->ageLabel);
    view->agePicker = platform::PickerView::create();
    // The view serves as both data source and delegate of its own picker.
    view->agePicker->setDataSource(view);
    view->agePicker->setDelegate(view);
    view->addSubview(view->agePicker);
    // Rows count from kYoungestAge, so age 30 is row 30 − 14 = 16.
    view->agePicker->selectRow(kPreselectedAge - kYoungestAge, 0, false);
    return view;
}

long TQPersonalDataView::numberOfRowsInComponent(platform::PickerView&, long) {
    // Both ends are included: 99 − 14 + 1 = 86 rows.
    return kOldestAge - kYoungestAge + 1;
}

std::optional<std::string> TQPersonalDataView::titleForRow(platform::PickerView&, long row, long) {
    // Row 0 shows "14" and row 85 shows "99".
    return std::to_string(kYoungestAge + row);
}

void TQPersonalDataView::continuePressed() {
    auto& group = KVDefaults::group();
    SettingsChange change;
    // Any segment other than 1 is stored as "male". The age is the row plus 14, so row 16 stores
    // 30.
    change.set(group, "userGender", genderControl->selectedSegmentIndex() == 1 ? "female" : "male")
        .set(group, "userAge", kYoungestAge + agePicker->selectedRowInComponent(0));
    // On a failed save the page stays and the delegate is not told, so a later press can try
    // again.
    if (!change.save()) {
        return;
    }
    // delegate is weak, so a listener that is already gone is skipped without a call.
    if (auto listener = delegate.lock()) {
        listener->selectUnitViewDidSelectNext(*this);
    }
}

void TQPersonalDataView::layoutContent() {
    // Layout can run before create has added the controls. All three are set together in create,
    // so checking one is enough.
    if (!genderControl) {
        return;
    }
    const auto content = contentFrame();
    genderControl->setFrame(
        platform::Rect::make(content.origin.x, content.origin.y, content.width(), kControlHeight));
    ageLabel->setFrame(platform::Rect::make(content.origin.x, content.origin.y + kAgeLabelTop,
                                            content.width(), kAgeLabelHeight));
    const double pickerTop = kAgeLabelTop + kAgeLabelHeight;
    agePicker->setFrame(platform::Rect::make(content.origin.x, content.origin.y + pickerTop, content.width(),
                                             std::max(0.0, content.height() - pickerTop)));
}
