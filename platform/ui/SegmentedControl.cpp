/*
 * Keeps an ordered list of segments, each with a title or a picture, an enabled flag and a width
 * where 0 means flexible, plus the selected index or noSegment. segmentWidths splits the current
 * bounds among the segments for taps and snapshots, while sizeThatFits measures content and
 * setWidth applies it to the frame. Only userSelect, reached directly or through handleTap, sends
 * ValueChanged; setSelectedSegmentIndex and the inserts move the selection silently. snapshot
 * writes segments, selection, colours and font into the view tree JSON.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// Space on either side of a segment's title or picture.
constexpr double kSegmentPadding = 8;
const Font kDefaultTitleFont{"HelveticaNeue", 13};

}  // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> titles)
    : Control(Rect::make(0, 0, 60.0 * double(std::max<std::size_t>(titles.size(), 1)), 29)) {
    for (auto& title : titles) {
        segments_.push_back(Segment{std::move(title), std::nullopt, true, 0});
    }
}

std::shared_ptr<SegmentedControl> SegmentedControl::create(std::vector<std::string> titles) {
    return std::make_shared<SegmentedControl>(std::move(titles));
}

void SegmentedControl::insertSegment(std::string title, std::size_t index, bool) {
    // An index past the end appends.
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + long(index), Segment{std::move(title), std::nullopt, true, 0});
    // A selection at or after the insertion point shifts by one, so the same segment stays
    // selected. noSegment (-1) never shifts because index is at least 0.
    if (selected_ >= long(index)) {
        ++selected_;
    }
}

void SegmentedControl::insertSegment(Image image, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + long(index), Segment{std::nullopt, std::move(image), true, 0});
    if (selected_ >= long(index)) {
        ++selected_;
    }
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = noSegment;
}

void SegmentedControl::setTitle(std::string title, std::size_t index) {
    // Out-of-range indexes are ignored. Setting a title drops the picture, and setImage below
    // drops the title.
    if (index < segments_.size()) {
        segments_[index].title = std::move(title);
        segments_[index].image.reset();
    }
}

void SegmentedControl::setImage(std::optional<Image> image, std::size_t index) {
    if (index < segments_.size()) {
        segments_[index].image = std::move(image);
        segments_[index].title.reset();
    }
}

void SegmentedControl::setWidth(double width, std::size_t index) {
    if (index >= segments_.size()) {
        return;
    }
    // Negative widths become 0, which makes the segment flexible.
    segments_[index].width = std::max(0.0, width);
    // The control keeps its height and takes the measured width, then asks its parent to lay out
    // again.
    setFrame(Rect{frame().origin, Size{sizeThatFits(bounds().size).width, frame().height()}});
    if (auto parent = superview()) {
        parent->setNeedsLayout();
    }
}

std::vector<double> SegmentedControl::segmentWidths() const {
    double fixed = 0;
    std::size_t flexible = 0;
    for (const Segment& segment : segments_) {
        fixed += segment.width;
        flexible += segment.width > 0 ? 0 : 1;
    }
    // For example, bounds of 300 with one fixed segment of 100 and two flexible ones give 100
    // each. If the fixed widths exceed the bounds, the flexible segments get 0.
    const double shared = flexible > 0 ? std::max(0.0, bounds().width() - fixed) / double(flexible) : 0;
    std::vector<double> widths;
    for (const Segment& segment : segments_) {
        widths.push_back(segment.width > 0 ? segment.width : shared);
    }
    return widths;
}

double SegmentedControl::contentWidth(const Segment& segment) const {
    double content = 0;
    if (segment.image) {
        content = segment.image->size().width;
    } else if (segment.title) {
        // Without a title font, titles are measured in the default font.
        content = TextMeasurer::sizeOfText(*segment.title, titleFont_.value_or(kDefaultTitleFont)).width;
    }
    // Padding is added on both sides and the result rounded up. For example, content 41.3 gives
    // ceil(57.3) = 58.
    return std::ceil(content + 2 * kSegmentPadding);
}

Size SegmentedControl::sizeThatFits(Size) const {
    double widest = 0;
    for (const Segment& segment : segments_) {
        // Only flexible segments count toward the widest content.
        if (segment.width <= 0) {
            widest = std::max(widest, contentWidth(segment));
        }
    }
    double width = 0;
    for (const Segment& segment : segments_) {
        width += segment.width > 0 ? segment.width : widest;
    }
    // For example, one fixed segment of 50 plus two flexible ones with widest content 70 gives
    // 190.
    return Size{width, bounds().height()};
}

void SegmentedControl::setEnabled(bool enabled, std::size_t index) {
    if (index < segments_.size()) {
        segments_[index].enabled = enabled;
    }
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
    // Any out-of-range index clears the selection.
    selected_ = index >= 0 && index < long(segments_.size()) ? index : noSegment;
}

bool SegmentedControl::userSelect(long index) {
    // A disabled control, an out-of-range index or a disabled segment is refused with no change.
    if (!isEnabled() || index < 0 || index >= long(segments_.size()) ||
        !segments_[std::size_t(index)].enabled) {
        return false;
    }
    // Reselecting the current segment returns true without sending.
    if (selected_ != index) {
        selected_ = index;
        sendActions(ControlEvent::ValueChanged);
    }
    return true;
}

bool SegmentedControl::handleTap(Point location) {
    // An empty or zero-width control ignores taps.
    if (segments_.empty() || bounds().width() <= 0) {
        return false;
    }
    long index = 0;
    double right = 0;
    // Walks the running right edges. For example, widths 100 and 100 with x = 150 give index 1.
    for (double width : segmentWidths()) {
        right += width;
        if (location.x < right) {
            break;
        }
        ++index;
    }
    // Taps at or past the last right edge clamp to the last segment.
    return userSelect(std::min(index, long(segments_.size()) - 1));
}

SegmentedControl::Appearance& SegmentedControl::appearance() {
    // One Appearance is shared by every control, so changing it affects them all.
    static Appearance shared;
    return shared;
}

std::optional<Color> SegmentedControl::selectedTitleColor() const {
    // Answers the shared appearance's value, or nullopt when it is unset.
    return appearance().selectedTitleColor;
}

void SegmentedControl::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    nlohmann::json segments = nlohmann::json::array();
    // Widths come from the current bounds, the same split handleTap uses.
    const std::vector<double> widths = segmentWidths();
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        const Segment& segment = segments_[index];
        nlohmann::json entry = {{"enabled", segment.enabled}, {"width", widths[index]}};
        if (segment.title) {
            entry["title"] = *segment.title;
        }
        if (segment.image) {
            entry["image"] = SnapshotFormat::image(*segment.image);
        }
        segments.push_back(std::move(entry));
    }
    node["segments"] = std::move(segments);
    // No selection is written as -1.
    node["selectedSegmentIndex"] = selected_;
    node["tintColor"] = SnapshotFormat::color(tintColor());
    // Keys for an unset colour or font are left out.
    if (auto color = selectedTitleColor()) {
        node["selectedTitleColor"] = SnapshotFormat::color(*color);
    }
    if (titleFont_) {
        node["font"] = SnapshotFormat::font(*titleFont_);
    }
}

}  // namespace platform
