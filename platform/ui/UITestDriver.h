#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/EventDispatcher.h"

namespace platform {

class View;
class Window;

// Drives a window through the event interface the page uses: find views by the text they show
// or by type, tap, type, and read what the screen shows. Finders look at the visible tree and
// prefer what lies on top (later in the tree).
class UITestDriver {
public:
    explicit UITestDriver(std::shared_ptr<Window> window);

    nlohmann::json tree();
    EventResult apply(const Event& event);
    // The last result.
    const EventResult& lastResult() const { return last_; }

    // The topmost visible node showing the text (as text, title or placeholder).
    std::optional<nlohmann::json> findText(const std::string& text);
    std::vector<nlohmann::json> findType(const std::string& type);
    std::optional<ViewId> idOfText(const std::string& text);
    std::shared_ptr<View> view(ViewId id) const;
    // Every text the visible tree shows, in tree order.
    std::vector<std::string> texts();
    bool shows(const std::string& text);
    // The title of the topmost navigation bar.
    std::string navigationTitle();

    // Each answers whether the event was accepted.
    bool tap(ViewId id);
    bool tapText(const std::string& text);
    bool typeInto(ViewId id, const std::string& text);
    bool pressReturn(ViewId id);
    // Taps the row's cell, scrolling the table to it first.
    bool tapRow(ViewId table, long section, long row);
    bool tapTab(long index);
    bool back();
    bool alertAction(long index);
    // The action of the shown alert with that title.
    bool alertActionTitled(const std::string& title);

private:
    std::shared_ptr<Window> window_;
    EventDispatcher dispatcher_;
    EventResult last_;
};

}  // namespace platform
