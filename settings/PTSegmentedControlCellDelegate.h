#pragma once

class PTSegmentedControlCell;

// Told when the person picks a segment of a PTSegmentedControlCell.
class PTSegmentedControlCellDelegate {
public:
    virtual ~PTSegmentedControlCellDelegate() = default;
    virtual void segmentedControlCellValueDidChange(PTSegmentedControlCell&) {}
};
