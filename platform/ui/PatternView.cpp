/*
 * A pattern view adds its picture to the snapshot when it has one and, when rendered, tiles the
 * picture across its bounds row by row from the top-left corner.
 */
#include "platform/ui/PatternView.h"

#include <nlohmann/json.hpp>

#include "platform/graphics/Canvas.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

PatternView::PatternView(Rect frame) : View(frame) {}

std::shared_ptr<PatternView> PatternView::create(Rect frame) {
    return std::make_shared<PatternView>(frame);
}

void PatternView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    if (patternImage_) {
        node["backgroundPattern"] = SnapshotFormat::image(*patternImage_);
    }
}

// The page repeats the picture itself; a rendered picture file gets every tile.
void PatternView::renderContent(Canvas& canvas) {
    if (!patternImage_) {
        return;
    }
    const Size tile = patternImage_->size();
    // A tile starts wherever x or y is still inside the bounds, so the last row and column may
    // reach past the edges.
    for (double y = 0; y < bounds().height(); y += tile.height) {
        for (double x = 0; x < bounds().width(); x += tile.width) {
            canvas.drawImage(*patternImage_, Rect{{x, y}, tile});
        }
    }
}

}  // namespace platform
