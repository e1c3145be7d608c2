#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Event.h"
#include "platform/ui/EventResult.h"

namespace platform {

class PreviewingContext;
class View;
class ViewController;
class Window;

// Applies user actions to a window as a touch or a keyboard would: checks that the target is in
// the current tree, visible, enabled, on screen and not covered by a modal layer or another
// view, performs the platform's reaction, runs the main loop until the work the reaction started
// has ended (other work in flight goes on) and answers the tree.
//
// Events: tap, doubleTap, longPress (commit: also pop the preview), commitPreview, dismissPreview, text,
// returnKey, endEditing, clear, switch, segment, pickerRow, date, slider, scroll, swipe (a
// gesture, direction "left"/"right"/"up"/"down"), swipeRow, swipeButton, delete, insert, move,
// pan, tab, back, alertAction, barButton.
class EventDispatcher {
public:
    static constexpr int idleIterations = 10000;
    // How many pages typing at once keep their keystrokes told apart.
    static constexpr std::size_t typistsKept = 16;

    explicit EventDispatcher(std::shared_ptr<Window> window);

    EventResult apply(const Event& event);
    // The window's tree after pending layout, with the number of the last keystroke taken from
    // each of the latest typists ("keystrokes": {typist: number}), whether the input took or
    // refused it.
    nlohmann::json snapshot();

private:
    using Handler = bool (EventDispatcher::*)(const Event&, std::string&);

    std::shared_ptr<View> findTarget(const Event& event, std::string& reason);
    bool checkReachable(const View& target, Point location, std::shared_ptr<View>& hit, std::string& reason);
    std::shared_ptr<View> touchTarget(const Event& event, Point& location, std::string& reason);
    bool deliverTap(const std::shared_ptr<View>& hit, Point windowPoint);

    bool tap(const Event& event, std::string& reason);
    bool doubleTap(const Event& event, std::string& reason);
    bool longPress(const Event& event, std::string& reason);
    bool commitPreview(const Event& event, std::string& reason);
    bool dismissPreview(const Event& event, std::string& reason);
    bool text(const Event& event, std::string& reason);
    bool returnKey(const Event& event, std::string& reason);
    bool endEditing(const Event& event, std::string& reason);
    bool clear(const Event& event, std::string& reason);
    bool switchValue(const Event& event, std::string& reason);
    bool segment(const Event& event, std::string& reason);
    bool pickerRow(const Event& event, std::string& reason);
    bool date(const Event& event, std::string& reason);
    bool slider(const Event& event, std::string& reason);
    bool scroll(const Event& event, std::string& reason);
    bool swipe(const Event& event, std::string& reason);
    bool pan(const Event& event, std::string& reason);
    bool swipeRow(const Event& event, std::string& reason);
    bool swipeButton(const Event& event, std::string& reason);
    bool deleteRow(const Event& event, std::string& reason);
    bool insertRow(const Event& event, std::string& reason);
    bool move(const Event& event, std::string& reason);
    bool tab(const Event& event, std::string& reason);
    bool back(const Event& event, std::string& reason);
    bool alertAction(const Event& event, std::string& reason);
    bool barButton(const Event& event, std::string& reason);

    std::shared_ptr<View> topmostOfType(const std::string& type,
                                        const std::function<bool(View&)>& accept = {}) const;
    bool tapView(const std::shared_ptr<View>& view, std::string& reason);
    void noteKeystrokeTaken(const Event& event);

    std::shared_ptr<Window> window_;
    std::map<std::string, Handler> handlers_;
    std::weak_ptr<PreviewingContext> previewContext_;
    std::shared_ptr<ViewController> preview_;
    // The latest typists first, each with the number of its last keystroke taken.
    std::vector<std::pair<std::string, long>> keystrokesTaken_;
};

}  // namespace platform
