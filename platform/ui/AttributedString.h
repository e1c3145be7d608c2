#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

namespace platform {

// Text in runs of attributes; a run may instead hold an inline picture (an attachment).
class AttributedString {
public:
    struct Run {
        std::string text;
        std::optional<Font> font;
        std::optional<Color> color;
        std::optional<Color> backgroundColor;
        double baselineOffset = 0;
        bool underline = false;
        std::optional<Image> attachment;
        Rect attachmentBounds;  // origin.y below 0 moves the picture below the baseline
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, std::optional<Font> font = std::nullopt,
                              std::optional<Color> color = std::nullopt);

    void append(std::string text, std::optional<Font> font = std::nullopt,
                std::optional<Color> color = std::nullopt);
    void appendAttachment(Image image, Rect bounds);
    void append(const AttributedString& other);
    void appendRun(Run run) { runs_.push_back(std::move(run)); }

    const std::vector<Run>& runs() const { return runs_; }
    // The text; each attachment counts as the object replacement character U+FFFC.
    std::string string() const;
    bool empty() const { return runs_.empty(); }
    nlohmann::json snapshot() const;
    bool operator==(const AttributedString& other) const;

private:
    std::vector<Run> runs_;
};

}  // namespace platform
