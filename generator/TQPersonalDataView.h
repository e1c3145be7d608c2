#pragma once

#include <memory>

#include "generator/TQPageView.h"
#include "generator/TQPersonalDataViewDelegate.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

namespace platform {
class Label;
class PickerView;
class SegmentedControl;
}  // namespace platform

// The fitness test's page of gender and age; continuing stores both in the group defaults
// ("userGender": "male" or "female", "userAge": years).
class TQPersonalDataView : public TQPageView,
                           public platform::PickerViewDataSource,
                           public platform::PickerViewDelegate {
public:
    static constexpr long kYoungestAge = 14;
    static constexpr long kOldestAge = 99;
    static constexpr long kPreselectedAge = 30;

    static std::shared_ptr<TQPersonalDataView> create(platform::Rect frame);
    explicit TQPersonalDataView(platform::Rect frame) : TQPageView(frame) {}
    std::string typeName() const override { return "TQPersonalDataView"; }

    std::shared_ptr<platform::SegmentedControl> genderControl;
    // Names what the wheel under it asks for.
    std::shared_ptr<platform::Label> ageLabel;
    std::shared_ptr<platform::PickerView> agePicker;
    std::weak_ptr<TQPersonalDataViewDelegate> delegate;

    long numberOfComponents(platform::PickerView&) override { return 1; }
    long numberOfRowsInComponent(platform::PickerView&, long) override;
    std::optional<std::string> titleForRow(platform::PickerView&, long row, long) override;

protected:
    void continuePressed() override;
    void layoutContent() override;
};
