#pragma once

#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

// A row of a table: a content view with a text label, a detail label (not in the default
// style) and an image view, laid out by the style; an accessory at the right.
class TableViewCell : public View {
public:
    struct Appearance {
        std::optional<Color> tintColor;
        std::optional<Color> backgroundColor;
    };
    static Appearance& appearance();

    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier);
    std::string typeName() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // Null in the default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    // The reorder handle at the right edge while editing; the content keeps clear of it.
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows);
    // Called before the table hands the cell out again for another row.
    virtual void prepareForReuse() {}

    std::shared_ptr<TableView> tableView() const { return tableView_.lock(); }

    bool handleTap(Point location) override;
    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    friend class TableView;
    void setTableView(std::weak_ptr<TableView> table) { tableView_ = std::move(table); }
    double accessoryWidth() const;
    void layoutLabels(Rect content, double textX);

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> editingAccessoryView_;
    std::shared_ptr<View> shownAccessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    bool showsReorderControl_ = false;
    std::shared_ptr<View> backgroundView_;
    long indentationLevel_ = 0;
    bool selected_ = false;
    bool editing_ = false;
    Rect accessoryFrame_;
    std::weak_ptr<TableView> tableView_;
};

}  // namespace platform
