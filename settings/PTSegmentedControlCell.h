#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableViewCell.h"
#include "settings/PTSegmentedControlCellDelegate.h"

// A table cell whose accessory is a segmented control; owners tell rows apart by the tag.
class PTSegmentedControlCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PTSegmentedControlCellReuseIdentifier";

    PTSegmentedControlCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<PTSegmentedControlCell> create(
        platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    std::string typeName() const override { return "PTSegmentedControlCell"; }

    std::weak_ptr<PTSegmentedControlCellDelegate> delegate;
    const std::shared_ptr<platform::SegmentedControl>& segmentedControl() const { return segmentedControl_; }
    const std::vector<std::string>& segmentedControlItems() const { return items_; }
    // Replaces every segment by one per title; none is selected afterwards.
    void setSegmentedControlItems(std::vector<std::string> items);

private:
    void segmentedControlValueDidChange();

    std::shared_ptr<platform::SegmentedControl> segmentedControl_;
    std::vector<std::string> items_;
};
