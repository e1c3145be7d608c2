#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ViewController;

enum class PreviewActionStyle { Default, Selected, Destructive };

// An action offered under a peek preview; its handler runs after the preview has closed and
// receives the previewed controller.
class PreviewAction {
public:
    using Handler = std::function<void(PreviewAction&, ViewController& previewViewController)>;

    PreviewAction(std::string title, PreviewActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<PreviewAction> create(std::string title, PreviewActionStyle style,
                                                 Handler handler) {
        return std::make_shared<PreviewAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return title_; }
    PreviewActionStyle style() const { return style_; }
    void perform(ViewController& previewViewController) {
        if (handler_) {
            handler_(*this, previewViewController);
        }
    }

private:
    std::string title_;
    PreviewActionStyle style_;
    Handler handler_;
};

}  // namespace platform
