#include "platform/ui/SegmentedControl.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ui/SnapshotFormat.h"

namespace platform {

SegmentedControl::SegmentedControl(std::vector<std::string> titles)
    : Control(Rect::make(0, 0, 60.0 * double(std::max<std::size_t>(titles.size(), 1)), 29)) {
    for (auto& title : titles) {
        segments_.push_back(Segment{std::move(title), std::nullopt, true});
    }
}

std::shared_ptr<SegmentedControl> SegmentedControl::create(std::vector<std::string> titles) {
    return std::make_shared<SegmentedControl>(std::move(titles));
}

void SegmentedControl::insertSegment(std::string title, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + long(index), Segment{std::move(title), std::nullopt, true});
    if (selected_ >= long(index)) {
        ++selected_;
    }
}

void SegmentedControl::insertSegment(Image image, std::size_t index, bool) {
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + long(index), Segment{std::nullopt, std::move(image), true});
    if (selected_ >= long(index)) {
        ++selected_;
    }
}

void SegmentedControl::removeSegment(std::size_t index, bool) {
    if (index >= segments_.size()) {
        return;
    }
    segments_.erase(segments_.begin() + long(index));
    if (selected_ == long(index)) {
        selected_ = noSegment;
    } else if (selected_ > long(index)) {
        --selected_;
    }
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = noSegment;
}

void SegmentedControl::setTitle(std::string title, std::size_t index) {
    if (index < segments_.size()) {
        segments_[index].title = std::move(title);
        segments_[index].image.reset();
    }
}

std::optional<std::string> SegmentedControl::titleForSegment(std::size_t index) const {
    return index < segments_.size() ? segments_[index].title : std::nullopt;
}

void SegmentedControl::setImage(std::optional<Image> image, std::size_t index) {
    if (index < segments_.size()) {
        segments_[index].image = std::move(image);
        segments_[index].title.reset();
    }
}

void SegmentedControl::setEnabled(bool enabled, std::size_t index) {
    if (index < segments_.size()) {
        segments_[index].enabled = enabled;
    }
}

bool SegmentedControl::isEnabledForSegment(std::size_t index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
    selected_ = index >= 0 && index < long(segments_.size()) ? index : noSegment;
}

bool SegmentedControl::userSelect(long index) {
    if (!isEnabled() || index < 0 || index >= long(segments_.size()) ||
        !segments_[std::size_t(index)].enabled) {
        return false;
    }
    bool changed = selected_ != index;
    selected_ = index;
    if (changed || momentary_) {
        sendActions(ControlEvent::ValueChanged);
    }
    if (momentary_) {
        selected_ = noSegment;
    }
    return true;
}

bool SegmentedControl::handleTap(Point location) {
    if (segments_.empty() || bounds().width() <= 0) {
        return false;
    }
    double segmentWidth = bounds().width() / double(segments_.size());
    long index = std::clamp(long(location.x / segmentWidth), 0L, long(segments_.size()) - 1);
    return userSelect(index);
}

void SegmentedControl::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    nlohmann::json segments = nlohmann::json::array();
    for (const Segment& segment : segments_) {
        nlohmann::json entry = {{"enabled", segment.enabled}};
        if (segment.title) {
            entry["title"] = *segment.title;
        }
        if (segment.image) {
            entry["image"] = SnapshotFormat::image(*segment.image);
        }
        segments.push_back(std::move(entry));
    }
    node["segments"] = std::move(segments);
    node["selectedSegmentIndex"] = selected_;
    node["tintColor"] = SnapshotFormat::color(tintColor());
    if (titleFont_) {
        node["font"] = SnapshotFormat::font(*titleFont_);
    }
}

}  // namespace platform
