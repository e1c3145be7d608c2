#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

// A view whose background is a picture repeated from its top-left corner, over its background
// colour: the layer's form of a pattern colour.
class PatternView : public View {
public:
    explicit PatternView(Rect frame = {});
    static std::shared_ptr<PatternView> create(Rect frame = {});
    std::string typeName() const override { return "PatternView"; }

    const std::optional<Image>& patternImage() const { return patternImage_; }
    void setPatternImage(std::optional<Image> image) { patternImage_ = std::move(image); }

    void snapshot(nlohmann::json& node) override;
    void renderContent(Canvas& canvas) override;

private:
    std::optional<Image> patternImage_;
};

}  // namespace platform
