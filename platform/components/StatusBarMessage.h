#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/components/StatusBarStyle.h"
#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

namespace platform {

class Label;
class Window;

// Brief messages over the status bar of the key window, in named styles that screens register.
// A message shown while another is on screen waits until those before it have gone. A text asked
// for again while it is on screen stays there for its whole time from the new asking (never less
// than the earlier asking left it); asked for again while it waits, it waits once, for the longer
// of the two times. The bar is one view per window, laid over everything else, and lets touches
// through; it leaves the window when it has nothing more to show.
class StatusBarMessage : public View {
public:
    static constexpr double defaultDuration = 1.0;
    static constexpr double animationDuration = 0.4;

    explicit StatusBarMessage(Rect frame = {});
    std::string typeName() const override { return "StatusBarMessage"; }

    // Registers the style under the name, in place of one registered before under it.
    static void registerStyle(const std::string& name, StatusBarStyle style);
    // The style registered under the name, else the default style.
    static StatusBarStyle style(const std::string& name);
    // Shows the text in the named style for the duration in seconds, after the messages already
    // waiting; the duration counts from the end of the caller's work. Without a key window nothing
    // is shown.
    static void show(const std::string& text, const std::string& styleName,
                     double duration = defaultDuration);
    // The window's bar, or null while it shows nothing.
    static std::shared_ptr<StatusBarMessage> barOf(const Window& window);

    // The text on screen, empty between two messages.
    std::string text() const;
    // The messages waiting after the one on screen.
    std::size_t pendingCount() const { return queue_.size(); }

    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    struct Message {
        std::string text;
        StatusBarStyle style;
        double duration = defaultDuration;
    };

    void enqueue(Message message);
    Message* waiting(const std::string& text);
    void showNext();
    // Hides the message on screen once the duration has passed after the caller's work, and not
    // before the time an earlier telling of it left nor the longest time asked for within that
    // work; a later telling voids the hide.
    void hideAfter(double duration);
    void hideCurrent();
    void didHide();
    Rect shownFrame() const;

    std::deque<Message> queue_;
    std::optional<Message> current_;
    // The message on screen is on its way out.
    bool leaving_ = false;
    // Counts the tellings of the messages on screen; a hide serves only the latest.
    unsigned long telling_ = 0;
    // When the message on screen is due to go.
    std::optional<Date> hideDue_;
    // The longest time asked for by the tellings whose work has not ended yet.
    double tellingDuration_ = 0;
    std::shared_ptr<Label> label_;
};

}  // namespace platform
