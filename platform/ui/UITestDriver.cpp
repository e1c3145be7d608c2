/*
 * Implements test queries over a JSON snapshot of the window that the event dispatcher takes fresh
 * at each call. Test actions are sent as dispatcher events, and their result is remembered in
 * last_. The finders walk the visible nodes in pre-order, so a later match lies on top. Navigation
 * bars are left out of text matches and read separately through navigationTitle.
 */
#include "platform/ui/UITestDriver.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewRegistry.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Pre-order walk that skips a hidden node together with all of its descendants.
void visitVisible(const nlohmann::json& node, const std::function<void(const nlohmann::json&)>& visit) {
    if (node.value("hidden", false)) {
        return;
    }
    visit(node);
    if (auto children = node.find("children"); children != node.end()) {
        for (const auto& child : *children) {
            visitVisible(child, visit);
        }
    }
}

bool showsText(const nlohmann::json& node, const std::string& text) {
    // Only string values count, and they must equal the text exactly.
    for (const char* key : {"text", "title", "placeholder"}) {
        auto found = node.find(key);
        if (found != node.end() && found->is_string() && *found == text) {
            return true;
        }
    }
    return false;
}

}  // namespace

// One copy of the window is kept in window_ and the other is handed to the dispatcher.
UITestDriver::UITestDriver(std::shared_ptr<Window> window)
    : window_(window), dispatcher_(std::move(window)) {}

nlohmann::json UITestDriver::tree() {
    return dispatcher_.snapshot();
}

EventResult UITestDriver::apply(const Event& event) {
    last_ = dispatcher_.apply(event);
    return last_;
}

std::optional<nlohmann::json> UITestDriver::findText(const std::string& text) {
    std::optional<nlohmann::json> found;
    // Keeps overwriting found, so the last match in tree order wins.
    visitVisible(tree(), [&](const nlohmann::json& node) {
        if (showsText(node, text) && node["type"] != "NavigationBar") {
            found = node;
        }
    });
    return found;
}

std::vector<nlohmann::json> UITestDriver::findType(const std::string& type) {
    std::vector<nlohmann::json> found;
    visitVisible(tree(), [&](const nlohmann::json& node) {
        if (node["type"] == type) {
            found.push_back(node);
        }
    });
    return found;
}

std::optional<ViewId> UITestDriver::idOfText(const std::string& text) {
    auto node = findText(text);
    // Reads the id that the snapshot recorded for the found node.
    return node ? std::optional<ViewId>((*node)["id"].get<ViewId>()) : std::nullopt;
}

std::shared_ptr<View> UITestDriver::view(ViewId id) const {
    return ViewRegistry::find(id);
}

std::vector<std::string> UITestDriver::texts() {
    std::vector<std::string> result;
    visitVisible(tree(), [&](const nlohmann::json& node) {
        // Unlike in findText, placeholders are left out here, as are empty strings.
        for (const char* key : {"text", "title"}) {
            auto found = node.find(key);
            if (found != node.end() && found->is_string() && !found->get<std::string>().empty() &&
                node["type"] != "NavigationBar") {
                result.push_back(*found);
            }
        }
    });
    return result;
}

bool UITestDriver::shows(const std::string& text) {
    return findText(text).has_value();
}

std::string UITestDriver::navigationTitle() {
    auto bars = findType("NavigationBar");
    // The last bar is the topmost. The result is an empty string when there is no bar or the bar
    // has no title.
    return bars.empty() ? std::string() : bars.back().value("title", "");
}

bool UITestDriver::tap(ViewId id) {
    return apply(Event::of("tap", id)).accepted;
}

bool UITestDriver::tapText(const std::string& text) {
    auto id = idOfText(text);
    if (!id) {
        // No event is sent. last_ records the failure with the current tree so a test can report
        // it.
        last_ = EventResult{false, "no view shows \"" + text + "\"", tree()};
        return false;
    }
    return tap(*id);
}

bool UITestDriver::typeInto(ViewId id, const std::string& text) {
    Event event = Event::of("text", id);
    event.text = text;
    return apply(event).accepted;
}

bool UITestDriver::pressReturn(ViewId id) {
    return apply(Event::of("returnKey", id)).accepted;
}

bool UITestDriver::tapRow(ViewId tableId, long section, long row) {
    auto table = std::dynamic_pointer_cast<TableView>(view(tableId));
    if (!table) {
        return false;
    }
    // Scrolls without animation before asking for the cell. The result is false when the view is
    // not a table or no cell comes back.
    table->scrollToRowAtIndexPath(IndexPath{section, row}, TableViewScrollPosition::None, false);
    auto cell = table->cellForRowAtIndexPath(IndexPath{section, row});
    return cell && tap(cell->id());
}

bool UITestDriver::tapTab(long index) {
    Event event = Event::of("tab");
    event.index = index;
    return apply(event).accepted;
}

bool UITestDriver::back() {
    return apply(Event::of("back")).accepted;
}

bool UITestDriver::alertAction(long index) {
    Event event = Event::of("alertAction");
    event.index = index;
    return apply(event).accepted;
}

bool UITestDriver::alertActionTitled(const std::string& title) {
    auto alerts = findType("Alert");
    if (alerts.empty()) {
        return false;
    }
    const auto& actions = alerts.back()["actions"];
    for (std::size_t index = 0; index < actions.size(); ++index) {
        // The first action with that title in the topmost alert is chosen by its index.
        if (actions[index]["title"] == title) {
            return alertAction(long(index));
        }
    }
    return false;
}

}  // namespace platform
