#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

// A table cell whose labels stay transparent when selected and whose accessory sits further right.
class ClearLabelsCellView : public platform::TableViewCell {
public:
    using platform::TableViewCell::TableViewCell;
    static std::shared_ptr<ClearLabelsCellView> create(platform::TableViewCellStyle style,
                                                       std::string reuseIdentifier);

    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;

    std::weak_ptr<platform::TableView> myTableView;
};
