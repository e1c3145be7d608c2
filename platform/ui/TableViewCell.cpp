/*
 * Builds, lays out and snapshots one table row view. The constructor makes a content view, a text
 * label and, for every style but Default, a detail label styled for that cell style. The setters
 * for accessory, background, editing and reorder state only store the value and ask for layout.
 * layoutSubviews then splits the width into an editing inset on the left, the accessory and
 * reorder strip on the right and the content view between, then places the image and the labels by
 * style. Taps go back to the owning table through the row it finds for this cell.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TableView.h"

namespace platform {

namespace {

constexpr double margin = 15;
constexpr double editingControlWidth = 38;
constexpr double reorderControlWidth = 38;
constexpr double value2TitleWidth = 91;

// Every case returns a name except DetailButton, which breaks to the final return. That return
// also covers any value outside the listed enumerators.
const char* accessoryName(TableViewCellAccessoryType type) {
    switch (type) {
        case TableViewCellAccessoryType::None:
            return "none";
        case TableViewCellAccessoryType::DisclosureIndicator:
            return "disclosureIndicator";
        case TableViewCellAccessoryType::DetailDisclosureButton:
            return "detailDisclosureButton";
        case TableViewCellAccessoryType::Checkmark:
            return "checkmark";
        case TableViewCellAccessoryType::DetailButton:
            break;
    }
    return "detailButton";
}

const char* styleName(TableViewCellStyle style) {
    switch (style) {
        case TableViewCellStyle::Default:
            return "default";
        case TableViewCellStyle::Value1:
            return "value1";
        case TableViewCellStyle::Value2:
            return "value2";
        case TableViewCellStyle::Subtitle:
            break;
    }
    return "subtitle";
}

const char* selectionName(TableViewCellSelectionStyle style) {
    switch (style) {
        case TableViewCellSelectionStyle::None:
            return "none";
        case TableViewCellSelectionStyle::Blue:
            return "blue";
        case TableViewCellSelectionStyle::Gray:
            return "gray";
        case TableViewCellSelectionStyle::Default:
            break;
    }
    return "default";
}

// Width kept free on the right for a built-in accessory. None gives 0, so the content view reaches
// the edge. DetailButton, and any unlisted value, falls through to 48.
double widthOfAccessoryType(TableViewCellAccessoryType type) {
    switch (type) {
        case TableViewCellAccessoryType::None:
            return 0;
        case TableViewCellAccessoryType::DisclosureIndicator:
        case TableViewCellAccessoryType::Checkmark:
            return 33;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            return 67;
        case TableViewCellAccessoryType::DetailButton:
            break;
    }
    return 48;
}

// The height of the label's lines wrapped at the width (one line unless it takes several).
double textHeight(const Label& label, double width) {
    // The 1e6 height leaves the height effectively unbounded, so only the width wraps the text.
    // ceil rounds a fractional height up, so 17.3 becomes 18.
    return std::ceil(label.sizeThatFits(Size{width, 1e6}).height);
}

// Adds the child only when it is not already under this parent, so each layout pass can call this
// without adding a placed view again.
void keepInCell(View& parent, const std::shared_ptr<View>& child) {
    if (child->superview().get() != &parent) {
        parent.addSubview(child);
    }
}

}  // namespace

// One shared Appearance, built on first use. The constructor reads it only once, so a change
// affects only cells created afterwards.
TableViewCell::Appearance& TableViewCell::appearance() {
    static Appearance shared;
    return shared;
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect::make(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    // With no appearance colour set, the background falls back to white.
    setBackgroundColor(appearance().backgroundColor.value_or(Color::white(1)));
    if (appearance().tintColor) {
        setTintColor(appearance().tintColor);
    }
    // Starts at the cell's initial 320x44 bounds; layoutSubviews resizes it.
    contentView_ = View::create(bounds());
    contentView_->setAccessibilityIdentifier("contentView");
    textLabel_ = Label::create();
    // Default cells keep a null detailTextLabel_. Later uses either check it or run only for the
    // other styles.
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = Label::create();
    }
    switch (style) {
        case TableViewCellStyle::Subtitle:
            detailTextLabel_->setFont(Font{"HelveticaNeue", 12});
            break;
        case TableViewCellStyle::Value1:
            detailTextLabel_->setTextColor(Color::gray());
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            textLabel_->setFont(Font{"HelveticaNeue-Bold", 12});
            textLabel_->setTextColor(Color::rgb(0.32, 0.4, 0.57));
            textLabel_->setTextAlignment(TextAlignment::Right);
            detailTextLabel_->setFont(Font{"HelveticaNeue-Bold", 15});
            break;
        case TableViewCellStyle::Default:
            break;
    }
}

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
}

// Created lazily. The layout request lets the next pass add and place it.
std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    accessoryView_ = std::move(view);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    backgroundView_ = std::move(view);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

void TableViewCell::setShowsReorderControl(bool shows) {
    showsReorderControl_ = shows;
    setNeedsLayout();
}

// Width used on the right in the current mode. A custom view takes its own width plus margin, so a
// 30-wide view gives 45. Otherwise the built-in type's width is used.
double TableViewCell::accessoryWidth() const {
    const auto& view = editing_ ? editingAccessoryView_ : accessoryView_;
    if (view) {
        return view->frame().width() + margin;
    }
    return widthOfAccessoryType(editing_ ? editingAccessoryType_ : accessoryType_);
}

bool TableViewCell::handleTap(Point location) {
    auto table = tableView();
    if (!table) {
        return false;
    }
    // A cell the table cannot map to a row refuses the tap.
    auto indexPath = table->indexPathForCell(*this);
    if (!indexPath) {
        return false;
    }
    TableViewCellAccessoryType type = editing_ ? editingAccessoryType_ : accessoryType_;
    bool hasDetailButton = type == TableViewCellAccessoryType::DetailDisclosureButton ||
                           type == TableViewCellAccessoryType::DetailButton;
    // The detail button counts as hit when x is at or past the left edge of accessoryFrame_, as
    // set by the last layout. Any other tap selects the row, and the table's answer is returned.
    if (hasDetailButton && location.x >= accessoryFrame_.minX()) {
        // An accessory tap always reports handled, whatever userTapAccessory decides.
        table->userTapAccessory(*indexPath);
        return true;
    }
    return table->userSelectRow(*indexPath);
}

void TableViewCell::layoutSubviews() {
    Rect whole = bounds();
    if (backgroundView_) {
        backgroundView_->setFrame(whole);
        if (backgroundView_->superview().get() != this) {
            // Index 0 keeps the background behind the content view and the accessory.
            insertSubview(backgroundView_, 0);
        }
    }
    double left = editing_ ? editingControlWidth : 0;
    // For example, a 320-wide cell that is editing, with a reorder handle and a disclosure
    // indicator, gets left 38 and right 33+38=71. That leaves a content width of 211.
    double right = accessoryWidth() + (editing_ && showsReorderControl_ ? reorderControlWidth : 0);
    contentView_->setFrame(Rect::make(left, 0, std::max(0.0, whole.width() - left - right), whole.height()));
    keepInCell(*this, contentView_);
    const auto& view = editing_ ? editingAccessoryView_ : accessoryView_;
    // When the view in use changes, such as on entering editing, the previous accessory view is
    // removed so only one is shown.
    if (shownAccessoryView_ && shownAccessoryView_ != view) {
        shownAccessoryView_->removeFromSuperview();
        shownAccessoryView_.reset();
    }
    // The accessory ends where the reorder strip begins, or at the cell edge when there is no
    // strip.
    double accessoryRight = whole.width() - (editing_ && showsReorderControl_ ? reorderControlWidth : 0);
    if (view) {
        Rect frame = view->frame();
        // Right-aligned with a margin gap and centred vertically. A 24-high view in a 44-high cell
        // gets y 10.
        view->setFrame(Rect::make(accessoryRight - margin - frame.width(),
                                  (whole.height() - frame.height()) / 2, frame.width(), frame.height()));
        keepInCell(*this, view);
        shownAccessoryView_ = view;
        accessoryFrame_ = view->frame();
    } else {
        double width = accessoryWidth();
        // A built-in accessory only has its frame recorded here. handleTap and snapshot read that
        // frame.
        accessoryFrame_ = Rect::make(accessoryRight - width, 0, width, whole.height());
    }
    Rect content = contentView_->bounds();
    // Each indentation level adds 10. At level 2 the text starts at 35.
    double textX = margin + double(indentationLevel_) * 10;
    if (imageView_ && imageView_->image()) {
        Size size = imageView_->image()->size();
        // An image taller than the content is scaled down with its aspect ratio kept. A 60x88
        // image in 44 of height becomes 30x44. Shorter images keep their size.
        if (size.height > content.height() && size.height > 0) {
            size = Size{size.width * content.height() / size.height, content.height()};
        }
        imageView_->setFrame(
            Rect::make(textX, (content.height() - size.height) / 2, size.width, size.height));
        keepInCell(*contentView_, imageView_);
        textX = imageView_->frame().maxX() + margin;
    } else if (imageView_) {
        // An image view whose image was cleared is taken out, and the text starts at the left
        // margin again.
        imageView_->removeFromSuperview();
    }
    layoutLabels(content, textX);
}

void TableViewCell::layoutLabels(Rect content, double textX) {
    // Space between the text start and the right margin, never negative.
    double available = std::max(0.0, content.width() - textX - margin);
    keepInCell(*contentView_, textLabel_);
    if (detailTextLabel_) {
        keepInCell(*contentView_, detailTextLabel_);
    }
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame(Rect::make(textX, 0, available, content.height()));
            break;
        case TableViewCellStyle::Subtitle: {
            // An empty detail takes no height. The title gets what is left and the pair is centred
            // vertically. With a content height of 44, a detail of 15 and a title of 20, top is
            // 4.5.
            double detailHeight = detailTextLabel_->text().empty()
                                      ? 0
                                      : std::min(content.height(), textHeight(*detailTextLabel_, available));
            double titleHeight =
                std::min(std::max(0.0, content.height() - detailHeight), textHeight(*textLabel_, available));
            double top = (content.height() - titleHeight - detailHeight) / 2;
            textLabel_->setFrame(Rect::make(textX, top, available, titleHeight));
            detailTextLabel_->setFrame(Rect::make(textX, top + titleHeight, available, detailHeight));
            break;
        }
        case TableViewCellStyle::Value1: {
            // The detail is sized to its text and capped at the available width. The 8-point gap
            // is kept only when the detail has width, and the title gets the rest.
            double detailWidth =
                std::min(available, std::ceil(detailTextLabel_->sizeThatFits(content.size).width));
            double textWidth = std::max(0.0, available - detailWidth - (detailWidth > 0 ? 8 : 0));
            textLabel_->setFrame(Rect::make(textX, 0, textWidth, content.height()));
            detailTextLabel_->setFrame(
                Rect::make(textX + available - detailWidth, 0, detailWidth, content.height()));
            break;
        }
        case TableViewCellStyle::Value2: {
            // The title is capped at 91 wide. The detail starts 6 past it and runs to the content
            // view's right margin.
            double titleWidth = std::min(available, value2TitleWidth);
            textLabel_->setFrame(Rect::make(textX, 0, titleWidth, content.height()));
            double detailX = textX + titleWidth + 6;
            detailTextLabel_->setFrame(
                Rect::make(detailX, 0, std::max(0.0, content.width() - detailX - margin), content.height()));
            break;
        }
    }
}

void TableViewCell::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["style"] = styleName(style_);
    node["reuseIdentifier"] = reuseIdentifier_;
    node["selected"] = selected_;
    node["editing"] = editing_;
    node["selectionStyle"] = selectionName(selectionStyle_);
    TableViewCellAccessoryType type = editing_ ? editingAccessoryType_ : accessoryType_;
    // Type and frame are written only for a built-in accessory with no custom accessory view
    // shown.
    if (type != TableViewCellAccessoryType::None && !shownAccessoryView_) {
        node["accessoryType"] = accessoryName(type);
        node["accessoryFrame"] = SnapshotFormat::rect(accessoryFrame_);
    }
    node["tintColor"] = SnapshotFormat::color(tintColor());
    // Written only when the layout also reserves the reorder strip.
    if (editing_ && showsReorderControl_) {
        node["showsReorderControl"] = true;
    }
}

}  // namespace platform
