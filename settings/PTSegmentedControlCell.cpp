/*
 * Builds a table cell whose accessory is a segmented control and reports the control's value
 * changes to a weak delegate. The control is made and wired only in create, so a cell built with
 * the bare constructor has no control, and setting items on it would use a null pointer.
 */
#include "settings/PTSegmentedControlCell.h"

PTSegmentedControlCell::PTSegmentedControlCell(platform::TableViewCellStyle style,
                                               std::string reuseIdentifier)
    : platform::TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<PTSegmentedControlCell> PTSegmentedControlCell::create(platform::TableViewCellStyle style,
                                                                       std::string reuseIdentifier) {
    auto cell = std::make_shared<PTSegmentedControlCell>(style, std::move(reuseIdentifier));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->segmentedControl_ = platform::SegmentedControl::create();
    // The action holds the cell weakly, so the cell, its control and the control's action form no
    // ownership cycle.
    cell->segmentedControl_->addAction(platform::ControlEvent::ValueChanged,
                                       [weak = std::weak_ptr<PTSegmentedControlCell>(cell)] {
                                           if (auto self = weak.lock()) {
                                               self->segmentedControlValueDidChange();
                                           }
                                       });
    cell->setAccessoryView(cell->segmentedControl_);
    return cell;
}

void PTSegmentedControlCell::setSegmentedControlItems(std::vector<std::string> items) {
    items_ = std::move(items);
    segmentedControl_->removeAllSegments();
    for (std::size_t index = 0; index < items_.size(); ++index) {
        segmentedControl_->insertSegment(items_[index], index, false);
    }
    // Index -1 leaves no segment selected after the rebuild.
    segmentedControl_->setSelectedSegmentIndex(-1);
    segmentedControl_->sizeToFit();
}

void PTSegmentedControlCell::segmentedControlValueDidChange() {
    // With no live delegate, the change is dropped.
    if (auto listener = delegate.lock()) {
        listener->segmentedControlCellValueDidChange(*this);
    }
}
