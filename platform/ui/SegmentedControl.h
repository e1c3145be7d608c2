#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace platform {

// A row of segments with titles or pictures; one is selected (or none: noSegment).
class SegmentedControl : public Control {
public:
    static constexpr long noSegment = -1;

    struct Appearance {
        std::optional<Color> selectedTitleColor;
    };
    static Appearance& appearance();

    explicit SegmentedControl(std::vector<std::string> titles = {});
    static std::shared_ptr<SegmentedControl> create(std::vector<std::string> titles = {});
    std::string typeName() const override { return "SegmentedControl"; }

    void insertSegment(std::string title, std::size_t index, bool animated = false);
    void insertSegment(Image image, std::size_t index, bool animated = false);
    void removeAllSegments();
    void setTitle(std::string title, std::size_t index);
    void setImage(std::optional<Image> image, std::size_t index);
    // A width above 0 fixes the segment's width and the control takes the width of its segments;
    // 0 lets the control size the segment from its content.
    void setWidth(double width, std::size_t index);
    void setEnabled(bool enabled, std::size_t index);
    using Control::setEnabled;

    long selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(long index);
    const std::optional<Font>& titleFont() const { return titleFont_; }
    void setTitleFont(std::optional<Font> font) { titleFont_ = std::move(font); }
    // The selected segment's title and picture, on the tint: the appearance's colour, else white.
    std::optional<Color> selectedTitleColor() const;

    // The user taps a segment: it becomes selected and ValueChanged is sent when the selection
    // changes; false for a disabled or missing segment.
    bool userSelect(long index);
    bool handleTap(Point location) override;
    // Fixed segments at their widths, the others as wide as the widest content among them.
    Size sizeThatFits(Size size) const override;
    void snapshot(nlohmann::json& node) override;

private:
    struct Segment {
        std::optional<std::string> title;
        std::optional<Image> image;
        bool enabled = true;
        double width = 0;
    };
    double contentWidth(const Segment& segment) const;
    // The widths the segments take in the bounds: fixed ones as set, the others share the rest.
    std::vector<double> segmentWidths() const;

    std::vector<Segment> segments_;
    long selected_ = noSegment;
    std::optional<Font> titleFont_;
};

}  // namespace platform
