#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}

// The cell of one logged set: the set line, the note, the time since the previous set, the
// calories, and a strip that marks a superset.
class AddLogTableViewCell : public platform::TableViewCell {
public:
    explicit AddLogTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<AddLogTableViewCell> create(const std::string& reuseIdentifier);
    std::string typeName() const override { return "AddLogTableViewCell"; }
    void layoutSubviews() override;

    std::shared_ptr<platform::Label> labelSets;
    std::shared_ptr<platform::Label> labelNotes;
    std::shared_ptr<platform::Label> labelTime;
    std::shared_ptr<platform::Label> labelCalories;
    std::shared_ptr<platform::View> supersetView;

private:
    void configure();
};
