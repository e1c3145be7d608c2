/*
 * A picker view loads its wheel and row counts lazily from its data source and keeps each wheel's
 * selection clamped to its rows; public queries first run loadIfNeeded, so the first use after a
 * new data source reloads everything. The snapshot asks the delegate for each row's view,
 * attributed title or title, flattens row views into text plus a look from their first label, and
 * keeps the shown views to offer back for reuse next time.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// Returns a shared empty array when a node has no children, so callers can loop without checking.
const nlohmann::json& childrenOf(const nlohmann::json& node) {
    static const nlohmann::json none = nlohmann::json::array();
    auto found = node.find("children");
    return found == node.end() ? none : *found;
}

// The texts a row view shows, its own first and then its subviews', as one line.
std::string shownText(const nlohmann::json& node) {
    std::string text;
    // Joins non-empty parts with single spaces: own text "Mon" and a subview title "1" read "Mon
    // 1".
    const auto append = [&text](const std::string& part) {
        if (!part.empty()) {
            text += (text.empty() ? "" : " ") + part;
        }
    };
    for (const char* key : {"text", "title"}) {
        if (auto found = node.find(key); found != node.end() && found->is_string()) {
            append(found->get<std::string>());
        }
    }
    for (const auto& child : childrenOf(node)) {
        append(shownText(child));
    }
    return text;
}

// A node counts as a label when it carries numberOfLines; the search is depth-first, the node
// itself before its children in order.
const nlohmann::json* firstLabel(const nlohmann::json& node) {
    if (node.contains("numberOfLines")) {
        return &node;
    }
    for (const auto& child : childrenOf(node)) {
        if (auto found = firstLabel(child)) {
            return found;
        }
    }
    return nullptr;
}

// What the page needs to draw a row view's text as the view does: its first label's font, colour
// and alignment, and the view's width, in whose middle the text stands.
nlohmann::json rowLook(const nlohmann::json& view) {
    nlohmann::json look = {{"width", view["frame"][2]}};
    if (auto label = firstLabel(view)) {
        for (const char* key : {"textColor", "textAlignment"}) {
            if (label->contains(key)) {
                look[key] = (*label)[key];
            }
        }
        if (label->contains("font")) {
            // Only the font's css entry is copied, not the whole font node.
            look["font"] = (*label)["font"]["css"];
        }
    }
    return look;
}

}  // namespace

// A zero size is replaced by 320 by 216 at the given origin; any other frame is kept.
PickerView::PickerView(Rect frame)
    : View(frame.size == Size{} ? Rect{frame.origin, Size{320, 216}} : frame) {}

std::shared_ptr<PickerView> PickerView::create(Rect frame) {
    return std::make_shared<PickerView>(frame);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Marks the counts stale, so the next query reloads from the new source.
    loaded_ = false;
}

void PickerView::loadIfNeeded() {
    if (!loaded_) {
        reloadAllComponents();
    }
}

void PickerView::reloadAllComponents() {
    loaded_ = true;
    auto source = dataSource();
    // A missing data source gives no wheels, and a negative count is treated as zero.
    long count = source ? std::max(0L, source->numberOfComponents(*this)) : 0;
    components_.resize(std::size_t(count));
    for (long index = 0; index < count; ++index) {
        loadComponent(index);
    }
}

void PickerView::loadComponent(long index) {
    auto source = dataSource();
    Component& component = components_[std::size_t(index)];
    component.rows = source ? std::max(0L, source->numberOfRowsInComponent(*this, index)) : 0;
    // The old selection is clamped to the new row count: selected 7 with 5 rows becomes 4, and
    // with 0 rows it becomes 0.
    component.selected = std::clamp(component.selected, 0L, std::max(0L, component.rows - 1));
}

long PickerView::numberOfComponents() {
    loadIfNeeded();
    return long(components_.size());
}

long PickerView::numberOfRowsInComponent(long component) {
    loadIfNeeded();
    return component >= 0 && component < long(components_.size()) ? components_[std::size_t(component)].rows
                                                                  : 0;
}

void PickerView::selectRow(long row, long component, bool) {
    loadIfNeeded();
    if (component < 0 || component >= long(components_.size())) {
        return;
    }
    Component& entry = components_[std::size_t(component)];
    // Rows beyond either end are clamped, not rejected; with 0 rows the selection stays 0.
    entry.selected = std::clamp(row, 0L, std::max(0L, entry.rows - 1));
}

long PickerView::selectedRowInComponent(long component) {
    loadIfNeeded();
    // A wheel with no rows reports -1 even though its stored selection is 0.
    if (component < 0 || component >= long(components_.size()) ||
        components_[std::size_t(component)].rows == 0) {
        return -1;
    }
    return components_[std::size_t(component)].selected;
}

std::shared_ptr<View> PickerView::viewForRow(long row, long component) {
    loadIfNeeded();
    if (component < 0 || component >= long(components_.size())) {
        return nullptr;
    }
    auto& views = components_[std::size_t(component)].rowViews;
    auto found = views.find(row);
    return found == views.end() ? nullptr : found->second;
}

bool PickerView::userSelectRow(long row, long component) {
    loadIfNeeded();
    // Unlike selectRow, an out-of-range row is refused here, so the delegate only hears of rows
    // that exist.
    if (component < 0 || component >= long(components_.size()) || row < 0 ||
        row >= components_[std::size_t(component)].rows) {
        return false;
    }
    // Keeps the picker alive through the delegate call; needs the picker to be owned by a
    // shared_ptr, as create gives.
    auto keepAlive = shared_from_this();
    selectRow(row, component);
    if (auto observer = delegate()) {
        observer->didSelectRow(*this, row, component);
    }
    return true;
}

// A row view is sent as its text and its look: the first row's look once for the wheel, another
// look with its row.
nlohmann::json PickerView::snapshotComponent(long index) {
    Component& component = components_[std::size_t(index)];
    auto observer = delegate();
    std::map<long, std::shared_ptr<View>> shownViews;
    nlohmann::json rows = nlohmann::json::array();
    std::optional<nlohmann::json> wheelLook;
    for (long row = 0; row < component.rows; ++row) {
        nlohmann::json entry = {{"row", row}};
        nlohmann::json look = nlohmann::json::object();
        if (observer) {
            // The view this row got in the previous snapshot, if any, is offered for reuse.
            auto reusable = component.rowViews.count(row) ? component.rowViews[row] : nullptr;
            if (auto view = observer->viewForRow(*this, row, index, reusable)) {
                shownViews[row] = view;
                const nlohmann::json tree = view->snapshotTree();
                entry["title"] = shownText(tree);
                look = rowLook(tree);
            } else if (auto attributed = observer->attributedTitleForRow(*this, row, index)) {
                entry["title"] = attributed->string();
                entry["runs"] = attributed->snapshot();
            } else if (auto title = observer->titleForRow(*this, row, index)) {
                entry["title"] = *title;
            }
        }
        // The first row's look becomes the wheel's; later rows carry a look only when theirs
        // differs, so with a title-only delegate every look is empty and none is sent.
        if (!wheelLook) {
            wheelLook = look;
        } else if (look != *wheelLook) {
            entry["look"] = std::move(look);
        }
        rows.push_back(std::move(entry));
    }
    // Replacing the map drops views of rows that got none this time, keeping only those shown now.
    component.rowViews = std::move(shownViews);
    nlohmann::json node = {
        {"numberOfRows", component.rows}, {"selectedRow", component.selected}, {"rows", rows}};
    // Left out when the look is empty or the wheel has no rows.
    if (wheelLook && !wheelLook->empty()) {
        node["rowLook"] = std::move(*wheelLook);
    }
    if (observer) {
        if (auto width = observer->widthForComponent(*this, index)) {
            node["width"] = *width;
        }
        if (auto height = observer->rowHeightForComponent(*this, index)) {
            node["rowHeight"] = *height;
        }
    }
    return node;
}

void PickerView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    loadIfNeeded();
    nlohmann::json components = nlohmann::json::array();
    for (long index = 0; index < long(components_.size()); ++index) {
        components.push_back(snapshotComponent(index));
    }
    node["components"] = std::move(components);
    node["showsSelectionIndicator"] = showsSelectionIndicator_;
    if (textColor_) {
        node["textColor"] = SnapshotFormat::color(*textColor_);
    }
}

}  // namespace platform
