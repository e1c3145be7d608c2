/*
 * Counts a picker asks its data source for: wheels, and rows in each wheel.
 */
#pragma once

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual long numberOfComponents(PickerView&) = 0;
    virtual long numberOfRowsInComponent(PickerView&, long component) = 0;
};

}  // namespace platform
