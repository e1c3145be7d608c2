/*
 * Implements a scrolling table that asks a data source for sections, rows, titles and cells, and a
 * delegate for heights, section views and selection decisions. rebuildModel() caches each
 * section's geometry. layoutSubviews() places the background, table header and footer, keeps cells
 * only for rows near the visible area and sends the rest to per-identifier reuse pools, then
 * places section views. Batched changes gather in a pending TableUpdate between beginUpdates and
 * endUpdates; apply() then checks them, remaps the visible cells and selections, and relays out.
 * User gesture entry points go through delegate checks, and snapshot() writes the table's state
 * and recorded animations as JSON.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/foundation/Bundle.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TableViewHeaderFooterView.h"

namespace platform {

namespace {

// Automatic breaks out to the final return, which also covers any value the switch does not name.
const char* animationName(TableViewRowAnimation animation) {
    switch (animation) {
        case TableViewRowAnimation::Fade:
            return "fade";
        case TableViewRowAnimation::Right:
            return "right";
        case TableViewRowAnimation::Left:
            return "left";
        case TableViewRowAnimation::Top:
            return "top";
        case TableViewRowAnimation::Bottom:
            return "bottom";
        case TableViewRowAnimation::None:
            return "none";
        case TableViewRowAnimation::Middle:
            return "middle";
        case TableViewRowAnimation::Automatic:
            break;
    }
    return "automatic";
}

// Insert shares the final return with any value the switch does not name.
const char* editingStyleName(TableViewCellEditingStyle style) {
    switch (style) {
        case TableViewCellEditingStyle::None:
            return "none";
        case TableViewCellEditingStyle::Delete:
            return "delete";
        case TableViewCellEditingStyle::Insert:
            break;
    }
    return "insert";
}

// Any style other than Normal is reported as destructive.
const char* rowActionStyleName(TableViewRowActionStyle style) {
    return style == TableViewRowActionStyle::Normal ? "normal" : "destructive";
}

// Runs on every layout pass, and adds the child only when it is not already a direct subview of
// parent.
void keepIn(View& parent, const std::shared_ptr<View>& child) {
    if (child->superview().get() != &parent) {
        parent.addSubview(child);
    }
}

}  // namespace

// Grouped tables get a light gray background and plain ones get white.
TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    assertMainThread();
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(0.94, 0.94, 0.96) : Color::white(1));
}

TableView::~TableView() = default;

std::shared_ptr<TableView> TableView::create(Rect frame, TableViewStyle style) {
    return std::make_shared<TableView>(frame, style);
}

// Replacing the data source discards all cells, selections and pending changes through
// reloadData().
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

// The delegate is kept twice: as the table delegate for heights, section views and selection, and
// in the scroll view base for its own callbacks. Because heights and section views come from it,
// the table also reloads.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
    reloadData();
}

// Invalidates the model, because row tops use this height for every row the delegate gives no
// height for.
void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    modelValid_ = false;
    setNeedsLayout();
}

// The old view is detached at once. The new one is inserted at the back on the next layout pass.
void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    setNeedsLayout();
}

// Only the view's current frame height is used; layout resets its origin and width to the table's.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) {
        tableHeaderView_->removeFromSuperview();
    }
    tableHeaderView_ = std::move(view);
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) {
        tableFooterView_->removeFromSuperview();
    }
    tableFooterView_ = std::move(view);
    setNeedsLayout();
}

// Closes any open swipe before switching modes. Each visible cell updates, and its reorder control
// is worked out again because that depends on editing_.
void TableView::setEditing(bool editing, bool animated) {
    endSwipe();
    editing_ = editing;
    for (auto& [path, cell] : visible_) {
        cell->setEditing(editing, animated);
        showReorderControlWhereMovable(*cell, path);
    }
    setNeedsLayout();
}

void TableView::registerCell(const std::string& identifier,
                             std::function<std::shared_ptr<TableViewCell>()> factory) {
    factories_[identifier] = std::move(factory);
}

// Returns null when the pool for the identifier is empty or missing. A pooled cell is deselected
// without animation and told to prepare for reuse before it is handed out.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto found = reusePool_.find(identifier);
    if (found == reusePool_.end() || found->second.empty()) {
        return nullptr;
    }
    auto cell = found->second.back();
    found->second.pop_back();
    cell->setSelected(false, false);
    cell->prepareForReuse();
    return cell;
}

// Falls back to the factory registered for the identifier, and throws std::logic_error when there
// is neither a pooled cell nor a factory.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier,
                                                              const IndexPath&) {
    if (auto cell = dequeueReusableCell(identifier)) {
        return cell;
    }
    auto factory = factories_.find(identifier);
    if (factory == factories_.end()) {
        throw std::logic_error("no cell registered for the identifier \"" + identifier + "\"");
    }
    return factory->second();
}

// Brings the model and the cells up to date so that queries like visibleCells see the current
// content rather than the last layout pass.
void TableView::forceLayout() {
    ensureModel();
    if (needsLayout()) {
        layoutIfNeeded();
    }
}

// Null for rows outside the laid-out window, even when the index path is valid.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    forceLayout();
    auto found = visible_.find(indexPath);
    return found == visible_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    forceLayout();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : visible_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    forceLayout();
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : visible_) {
        paths.push_back(path);
    }
    return paths;
}

// A linear search over the visible cells that forces no layout; a cell that is not currently shown
// gives nullopt.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, shown] : visible_) {
        if (shown.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(long section) {
    forceLayout();
    auto found = headerViews_.find(section);
    return found == headerViews_.end() ? nullptr : found->second;
}

void TableView::ensureModel() {
    if (!modelValid_) {
        rebuildModel();
    }
}

// The model is marked valid before any callback, so a data source or delegate that queries the
// table during the rebuild does not start another rebuild.
void TableView::rebuildModel() {
    modelValid_ = true;
    auto source = dataSource();
    auto delegate = tableDelegate();
    // Negative counts from the data source become 0, and a missing data source gives no sections.
    long count = source ? std::max(0L, source->numberOfSections(*this)) : 0;
    sections_.assign(std::size_t(count), Section{});
    // Section tops are measured from the end of the table header view; callers add that height
    // themselves.
    double y = 0;
    bool grouped = style_ == TableViewStyle::Grouped;
    for (long index = 0; index < count; ++index) {
        Section& section = sections_[std::size_t(index)];
        section.top = y;
        section.rows = std::max(0L, source->numberOfRowsInSection(*this, index));
        section.headerTitle = source->titleForHeaderInSection(*this, index);
        section.footerTitle = source->titleForFooterInSection(*this, index);
        std::optional<double> header =
            delegate ? delegate->heightForHeaderInSection(*this, index) : std::nullopt;
        std::optional<double> footer =
            delegate ? delegate->heightForFooterInSection(*this, index) : std::nullopt;
        // Unless the delegate says: 28 with a title in plain tables (else 0); 38 with a title in
        // grouped ones (else 18).
        section.headerHeight =
            std::max(0.0, header.value_or(section.headerTitle ? (grouped ? 38 : 28) : (grouped ? 18 : 0)));
        section.footerHeight =
            std::max(0.0, footer.value_or(section.footerTitle ? (grouped ? 38 : 28) : (grouped ? 18 : 0)));
        // rowTops holds each row's top relative to the section's first row. Example: three rows at
        // the default 44, with the delegate giving 60 for row 1, give tops 0, 44 and 104 and a
        // rowsHeight of 148.
        section.rowTops.resize(std::size_t(section.rows));
        double rowY = 0;
        for (long row = 0; row < section.rows; ++row) {
            section.rowTops[std::size_t(row)] = rowY;
            std::optional<double> height =
                delegate ? delegate->heightForRowAtIndexPath(*this, IndexPath{index, row}) : std::nullopt;
            rowY += std::max(0.0, height.value_or(rowHeight_));
        }
        section.rowsHeight = rowY;
        y += section.headerHeight + section.rowsHeight + section.footerHeight;
    }
}

// Adds the table header view's height, the bottom of the last section and the table footer view's
// height.
double TableView::contentHeight() const {
    double height = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (!sections_.empty()) {
        const Section& last = sections_.back();
        height += last.top + last.headerHeight + last.rowsHeight + last.footerHeight;
    }
    return height + (tableFooterView_ ? tableFooterView_->frame().height() : 0);
}

// apply() calls this before and after rebuilding the model to give resolve() both row-count lists.
std::vector<long> TableView::rowCounts() const {
    std::vector<long> counts;
    for (const Section& section : sections_) {
        counts.push_back(section.rows);
    }
    return counts;
}

bool TableView::isValid(const IndexPath& indexPath) {
    ensureModel();
    return indexPath.section >= 0 && indexPath.section < long(sections_.size()) && indexPath.row >= 0 &&
           indexPath.row < sections_[std::size_t(indexPath.section)].rows;
}

long TableView::numberOfSections() {
    ensureModel();
    return long(sections_.size());
}

long TableView::numberOfRowsInSection(long section) {
    ensureModel();
    return section >= 0 && section < long(sections_.size()) ? sections_[std::size_t(section)].rows : 0;
}

// An invalid path gives an empty rect. A row's height is the next row's top minus its own, or
// rowsHeight minus its top for the last row in the section.
Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
    if (!isValid(indexPath)) {
        return Rect{};
    }
    const Section& section = sections_[std::size_t(indexPath.section)];
    double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    std::size_t row = std::size_t(indexPath.row);
    double top = section.rowTops[row];
    double bottom = row + 1 < section.rowTops.size() ? section.rowTops[row + 1] : section.rowsHeight;
    return Rect::make(0, offset + section.top + section.headerHeight + top, bounds().width(), bottom - top);
}

Rect TableView::rectForSection(long section) {
    ensureModel();
    if (section < 0 || section >= long(sections_.size())) {
        return Rect{};
    }
    const Section& entry = sections_[std::size_t(section)];
    double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    return Rect::make(0, offset + entry.top, bounds().width(),
                      entry.headerHeight + entry.rowsHeight + entry.footerHeight);
}

Rect TableView::rectForHeaderInSection(long section) {
    Rect whole = rectForSection(section);
    // Uses the section rect's origin and width, with the section's header height as the rect's
    // height.
    return Rect{whole.origin,
                Size{whole.width(), sections_.empty() ? 0 : sections_[std::size_t(section)].headerHeight}};
}

// The footer sits at the bottom of the section's rect; an empty rect, as for an out-of-range
// section, is returned unchanged.
Rect TableView::rectForFooterInSection(long section) {
    Rect whole = rectForSection(section);
    if (whole.height() == 0) {
        return whole;
    }
    double height = sections_[std::size_t(section)].footerHeight;
    return Rect::make(0, whole.maxY() - height, whole.width(), height);
}

// Points in a section header or footer, above the rows, or below the last section give nullopt.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureModel();
    double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (long index = 0; index < long(sections_.size()); ++index) {
        const Section& section = sections_[std::size_t(index)];
        double rowsTop = offset + section.top + section.headerHeight;
        if (point.y < rowsTop || point.y >= rowsTop + section.rowsHeight) {
            continue;
        }
        // upper_bound finds the first row that starts after the point, and the row before it holds
        // the point. Example: tops 0, 44, 104 and a point 50 below the rows' top land on index 2,
        // so the row is 1.
        auto after = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y - rowsTop);
        return IndexPath{index, long(after - section.rowTops.begin()) - 1};
    }
    return std::nullopt;
}

// Returns every row that overlaps the range from top to bottom, section by section, in order.
std::vector<IndexPath> TableView::rowsInRange(double top, double bottom) const {
    std::vector<IndexPath> rows;
    double offset = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (long index = 0; index < long(sections_.size()); ++index) {
        const Section& section = sections_[std::size_t(index)];
        double rowsTop = offset + section.top + section.headerHeight;
        if (rowsTop >= bottom || rowsTop + section.rowsHeight <= top) {
            continue;
        }
        // Starts at the row that holds top (or row 0 when top is above the rows) and continues
        // while each row starts above bottom.
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top - rowsTop);
        long row = std::max(0L, long(first - section.rowTops.begin()) - 1);
        for (; row < section.rows && rowsTop + section.rowTops[std::size_t(row)] < bottom; ++row) {
            rows.push_back(IndexPath{index, row});
        }
    }
    return rows;
}

// A cell without a reuse identifier is only detached, not pooled, so it is dropped once nothing
// else holds it.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) {
        reusePool_[cell->reuseIdentifier()].push_back(cell);
    }
}

// The reorder control shows only in editing mode, and only for rows the data source lets move.
void TableView::showReorderControlWhereMovable(TableViewCell& cell, const IndexPath& indexPath) {
    auto source = dataSource();
    cell.setShowsReorderControl(editing_ && source && source->canMoveRowAtIndexPath(*this, indexPath));
}

// Throws std::logic_error when the data source returns no cell. This only works for a table owned
// by a shared_ptr, as create() makes it, because of shared_from_this. The cell is synced to the
// table's editing and selection state without animation, framed, and shown to the delegate's
// willDisplayCell before it is added as a subview.
std::shared_ptr<TableViewCell> TableView::requestCell(const IndexPath& indexPath) {
    auto source = dataSource();
    auto cell = source->cellForRowAtIndexPath(*this, indexPath);
    if (!cell) {
        throw std::logic_error("the table's data source gave no cell for row " +
                               std::to_string(indexPath.row) + " of section " +
                               std::to_string(indexPath.section));
    }
    cell->setTableView(std::static_pointer_cast<TableView>(shared_from_this()));
    if (cell->isEditing() != editing_) {
        cell->setEditing(editing_, false);
    }
    showReorderControlWhereMovable(*cell, indexPath);
    cell->setSelected(selected_.count(indexPath) > 0, false);
    cell->setFrame(rectForRowAtIndexPath(indexPath));
    // What the data source put into the cell (a longer detail text) is laid out anew.
    cell->setNeedsLayout();
    if (auto delegate = tableDelegate()) {
        delegate->willDisplayCell(*this, *cell, indexPath);
    }
    keepIn(*this, cell);
    return cell;
}

// A pending reload sends every visible cell to its pool and discards all section views, so the
// rows laid out below are asked for again from the data source.
void TableView::layoutSubviews() {
    ensureModel();
    if (needsReload_) {
        needsReload_ = false;
        for (auto& [path, cell] : visible_) {
            recycle(cell);
        }
        visible_.clear();
        for (auto* views : {&headerViews_, &footerViews_}) {
            for (auto& [section, view] : *views) {
                view->removeFromSuperview();
            }
            views->clear();
        }
    }
    // The content size comes first because the footer view is placed at the end of
    // contentHeight().
    setContentSize(Size{bounds().width(), contentHeight()});
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        if (backgroundView_->superview().get() != this) {
            // Inserted at index 0 so it stays behind the header, cells and section views.
            insertSubview(backgroundView_, 0);
        }
    }
    if (tableHeaderView_) {
        tableHeaderView_->setFrame(Rect::make(0, 0, bounds().width(), tableHeaderView_->frame().height()));
        keepIn(*this, tableHeaderView_);
    }
    if (tableFooterView_) {
        double height = tableFooterView_->frame().height();
        tableFooterView_->setFrame(Rect::make(0, contentHeight() - height, bounds().width(), height));
        keepIn(*this, tableFooterView_);
    }
    // Without a data source, no cells or section views are laid out.
    if (dataSource()) {
        layoutCells();
    }
}

// The window reaches visibilityMargin beyond the bounds on both sides. Cells that left it are
// recycled before new rows are requested, so requestCell's data source can dequeue them in the
// same pass.
void TableView::layoutCells() {
    double top = contentOffset().y - visibilityMargin;
    double bottom = contentOffset().y + bounds().height() + visibilityMargin;
    std::vector<IndexPath> wanted = rowsInRange(top, bottom);
    std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wantedSet.count(it->first)) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& path : wanted) {
        auto found = visible_.find(path);
        if (found != visible_.end()) {
            // A row that is already shown is only moved, never asked for again.
            found->second->setFrame(rectForRowAtIndexPath(path));
            continue;
        }
        visible_[path] = requestCell(path);
    }
    // A section is kept for header and footer views when any part of its rect, header and footer
    // included, overlaps the window.
    std::set<long> sections;
    for (long index = 0; index < long(sections_.size()); ++index) {
        Rect rect = rectForSection(index);
        if (rect.minY() < bottom && rect.maxY() > top) {
            sections.insert(index);
        }
    }
    layoutSectionViews(sections);
}

// The delegate's view wins; otherwise a default view is built from the title. With neither, the
// result is null and the section gets no view.
std::shared_ptr<View> TableView::makeSectionView(long section, bool header) {
    auto delegate = tableDelegate();
    std::shared_ptr<View> view = delegate ? (header ? delegate->viewForHeaderInSection(*this, section)
                                                    : delegate->viewForFooterInSection(*this, section))
                                          : nullptr;
    const Section& entry = sections_[std::size_t(section)];
    const std::optional<std::string>& title = header ? entry.headerTitle : entry.footerTitle;
    if (!view && title) {
        view = std::make_shared<TableViewHeaderFooterView>(*title, style_ == TableViewStyle::Grouped, header);
    }
    return view;
}

// Headers are processed first and footers second, in both cases dropping cached views of sections
// that left the window. A zero-height header or footer rect gets no view.
void TableView::layoutSectionViews(const std::set<long>& sections) {
    for (bool header : {true, false}) {
        auto& cache = header ? headerViews_ : footerViews_;
        for (auto it = cache.begin(); it != cache.end();) {
            if (!sections.count(it->first)) {
                it->second->removeFromSuperview();
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
        for (long section : sections) {
            Rect rect = header ? rectForHeaderInSection(section) : rectForFooterInSection(section);
            if (rect.height() <= 0) {
                continue;
            }
            auto found = cache.find(section);
            if (found == cache.end()) {
                auto view = makeSectionView(section, header);
                if (!view) {
                    continue;
                }
                found = cache.emplace(section, view).first;
            }
            // A plain table's header sticks to the top edge: it follows contentOffset but stays
            // between its own place and the point where it meets the section's bottom. Example:
            // the header sits at 100 with height 28 and the section ends at 400; at offset 250 it
            // sits at 250, and at offset 390 it sits at 372.
            if (header && style_ == TableViewStyle::Plain) {
                Rect whole = rectForSection(section);
                double y = std::max(rect.minY(), std::min(contentOffset().y, whole.maxY() - rect.height()));
                rect.origin.y = y;
            }
            found->second->setFrame(rect);
            if (found->second->superview().get() != this) {
                addSubview(found->second);
            } else {
                // Raising the view keeps headers and footers above the cells, which a pinned
                // header overlaps.
                bringSubviewToFront(found->second);
            }
        }
    }
}

// Clears the selection, the swipe state and any pending batch. Nothing is rebuilt until the next
// layout pass or query.
void TableView::reloadData() {
    modelValid_ = false;
    needsReload_ = true;
    selected_.clear();
    swipedRow_.reset();
    pendingUpdate_ = TableUpdate{};
    setNeedsLayout();
}

// animations_ logs each change call for snapshot(), which empties it after writing.
void TableView::record(const char* kind, const std::vector<IndexPath>& rows,
                       TableViewRowAnimation animation) {
    nlohmann::json paths = nlohmann::json::array();
    for (const IndexPath& row : rows) {
        paths.push_back(row.toJson());
    }
    animations_.push_back(
        {{"kind", kind}, {"rows", std::move(paths)}, {"animation", animationName(animation)}});
}

void TableView::record(const char* kind, const std::set<long>& sections, TableViewRowAnimation animation) {
    animations_.push_back({{"kind", kind}, {"sections", sections}, {"animation", animationName(animation)}});
}

// Applies each item to the pending batch through the given TableUpdate member. Wrapping the call
// in beginUpdates/endUpdates applies it at once outside a batch; inside an outer beginUpdates it
// waits for the outermost endUpdates.
template <typename Items, typename Step>
void TableView::updateEach(const char* kind, const Items& items, TableViewRowAnimation animation, Step step) {
    beginUpdates();
    for (const auto& item : items) {
        (pendingUpdate_.*step)(item);
    }
    record(kind, items, animation);
    endUpdates();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    updateEach("reloadRows", indexPaths, animation, &TableUpdate::reloadRow);
}

void TableView::reloadSections(const std::set<long>& sections, TableViewRowAnimation animation) {
    updateEach("reloadSections", sections, animation, &TableUpdate::reloadSection);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    updateEach("insertRows", indexPaths, animation, &TableUpdate::insertRow);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    updateEach("deleteRows", indexPaths, animation, &TableUpdate::deleteRow);
}

void TableView::insertSections(const std::set<long>& sections, TableViewRowAnimation animation) {
    updateEach("insertSections", sections, animation, &TableUpdate::insertSection);
}

void TableView::deleteSections(const std::set<long>& sections, TableViewRowAnimation animation) {
    updateEach("deleteSections", sections, animation, &TableUpdate::deleteSection);
}

// Records the move as a two-element row list, from and then to, with automatic animation.
void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
    beginUpdates();
    pendingUpdate_.moveRow(from, to);
    record("moveRow", std::vector<IndexPath>{from, to}, TableViewRowAnimation::Automatic);
    endUpdates();
}

void TableView::beginUpdates() {
    ++updateDepth_;
}

void TableView::endUpdates() {
    // An unmatched endUpdates does nothing, and only the call that brings the depth to 0 applies
    // the batch.
    if (updateDepth_ == 0 || --updateDepth_ > 0) {
        return;
    }
    // The pending batch is reset before apply(), so apply() always starts with an empty pending
    // batch.
    TableUpdate update = std::move(pendingUpdate_);
    pendingUpdate_ = TableUpdate{};
    apply(update);
}

void TableView::apply(TableUpdate& update) {
    assertMainThread();
    if (update.empty()) {
        return;
    }
    // With no built model or a reload still pending, there are no trustworthy cells to carry over,
    // so the table is only marked for a full rebuild.
    if (!modelValid_ || needsReload_) {
        modelValid_ = false;
        setNeedsLayout();
        return;
    }
    std::vector<long> before = rowCounts();
    rebuildModel();
    // When the counts do not match, the table falls back to a full reload before the error reaches
    // the caller, so its state stays consistent with the data source.
    try {
        update.resolve(before, rowCounts());
    } catch (const std::logic_error&) {
        reloadData();
        throw;
    }
    // Surviving cells are keyed by their new index paths. Cells of deleted or reloaded rows are
    // recycled, so layout asks for those rows again.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    for (auto& [path, cell] : visible_) {
        std::optional<IndexPath> target = update.isReloaded(path) ? std::nullopt : update.map(path);
        if (target) {
            moved[*target] = cell;
        } else {
            recycle(cell);
        }
    }
    visible_ = std::move(moved);
    // Selection follows each row to its new place; deleted or reloaded rows lose theirs.
    std::set<IndexPath> selected;
    for (const IndexPath& path : selected_) {
        if (auto target = update.map(path); target && !update.isReloaded(path)) {
            selected.insert(*target);
        }
    }
    selected_ = std::move(selected);
    // The swipe state is cleared directly, without the delegate's end-editing callback that
    // endSwipe() sends.
    swipedRow_.reset();
    // All section views are discarded because section numbers may have shifted; layout builds them
    // again.
    for (auto* views : {&headerViews_, &footerViews_}) {
        for (auto& [section, view] : *views) {
            view->removeFromSuperview();
        }
        views->clear();
    }
    setNeedsLayout();
}

// Deselects every row first, iterating a copy because deselecting erases from selected_. An empty
// or invalid path leaves nothing selected. No delegate selection callbacks are made here.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     TableViewScrollPosition position) {
    for (const IndexPath& path : std::set<IndexPath>(selected_)) {
        deselectRowAtIndexPath(path, animated);
    }
    if (!indexPath || !isValid(*indexPath)) {
        return;
    }
    selected_.insert(*indexPath);
    if (auto cell = visible_.count(*indexPath) ? visible_[*indexPath] : nullptr) {
        cell->setSelected(true, animated);
    }
    if (position != TableViewScrollPosition::None) {
        scrollToRowAtIndexPath(*indexPath, position, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    selected_.erase(indexPath);
    auto found = visible_.find(indexPath);
    if (found != visible_.end()) {
        found->second->setSelected(false, animated);
    }
}

// Returns the first path in the set's order when several rows are selected.
std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    return selected_.empty() ? std::nullopt : std::optional<IndexPath>(*selected_.begin());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return std::vector<IndexPath>(selected_.begin(), selected_.end());
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                       bool animated) {
    // A reload only marks the table: its content size is the one laid out before it until then.
    forceLayout();
    if (!isValid(indexPath)) {
        return;
    }
    Rect row = rectForRowAtIndexPath(indexPath);
    // A plain table pins the section's header at its top edge; the row shows below it.
    const double highest =
        row.minY() -
        (style_ == TableViewStyle::Plain ? sections_[std::size_t(indexPath.section)].headerHeight : 0);
    double height = bounds().height();
    double y = contentOffset().y;
    // Example, with that row and a 300-point viewport: Top gives 472, Middle gives 522-150=372,
    // and Bottom gives 544-300=244. None moves only as far as needed to bring the row fully into
    // view.
    switch (position) {
        case TableViewScrollPosition::Top:
            y = highest;
            break;
        case TableViewScrollPosition::Middle:
            y = row.minY() + row.height() / 2 - height / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = row.maxY() - height;
            break;
        case TableViewScrollPosition::None:
            if (highest < y) {
                y = highest;
            } else if (row.maxY() > y + height) {
                y = row.maxY() - height;
            }
            break;
    }
    // Taking the minimum with highest keeps the row's top from scrolling above the pinned header,
    // which matters when the row is taller than the viewport.
    setContentOffset(clampedOffset(Point{contentOffset().x, std::min(y, highest)}), animated);
}

// Returns true when the tap is used, even if the delegate cancels the selection. An open swipe
// takes the tap and only closes. The delegate can veto the highlight (false), redirect or cancel
// through willSelect, and redirect or skip each deselection through willDeselect. keepAlive holds
// the table while delegate callbacks run.
bool TableView::userSelectRow(const IndexPath& indexPath) {
    if (!isValid(indexPath) || (editing_ && !allowsSelectionDuringEditing_)) {
        return false;
    }
    auto keepAlive = shared_from_this();
    if (swipedRow_) {
        endSwipe();
        return true;
    }
    auto delegate = tableDelegate();
    if (delegate && !delegate->shouldHighlightRowAtIndexPath(*this, indexPath)) {
        return false;
    }
    std::optional<IndexPath> target =
        delegate ? delegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !isValid(*target)) {
        return true;
    }
    for (const IndexPath& previous : std::set<IndexPath>(selected_)) {
        if (previous == *target) {
            continue;
        }
        std::optional<IndexPath> deselected =
            delegate ? delegate->willDeselectRowAtIndexPath(*this, previous) : previous;
        if (deselected) {
            deselectRowAtIndexPath(*deselected, false);
            if (delegate) {
                delegate->didDeselectRowAtIndexPath(*this, *deselected);
            }
        }
    }
    selected_.insert(*target);
    if (auto found = visible_.find(*target); found != visible_.end()) {
        found->second->setSelected(true, false);
    }
    if (delegate) {
        delegate->didSelectRowAtIndexPath(*this, *target);
    }
    return true;
}

bool TableView::userTapAccessory(const IndexPath& indexPath) {
    if (!isValid(indexPath)) {
        return false;
    }
    auto keepAlive = shared_from_this();
    if (auto delegate = tableDelegate()) {
        delegate->accessoryButtonTappedForRowWithIndexPath(*this, indexPath);
    }
    return true;
}

// The requested style must equal the style the delegate offers, which is Delete when there is no
// delegate. Outside editing mode only Delete is accepted, as with swipe-to-delete. The swipe
// closes before the data source commits.
bool TableView::userCommitEditingStyle(const IndexPath& indexPath, TableViewCellEditingStyle style) {
    auto source = dataSource();
    if (!source || !isValid(indexPath) || style == TableViewCellEditingStyle::None ||
        !source->canEditRowAtIndexPath(*this, indexPath)) {
        return false;
    }
    auto delegate = tableDelegate();
    TableViewCellEditingStyle offered = delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath)
                                                 : TableViewCellEditingStyle::Delete;
    if (offered != style || (!editing_ && style != TableViewCellEditingStyle::Delete)) {
        return false;
    }
    auto keepAlive = shared_from_this();
    endSwipe();
    source->commitEditingStyle(*this, style, indexPath);
    return true;
}

bool TableView::userMoveRow(const IndexPath& from, const IndexPath& proposed) {
    auto source = dataSource();
    if (!source || !editing_ || !isValid(from) || !source->canMoveRowAtIndexPath(*this, from)) {
        return false;
    }
    auto keepAlive = shared_from_this();
    // Clamps the section into range and the row into the target section's row count, counting one
    // row fewer in the origin section because the moving row leaves it. Example: in a 5-row origin
    // section, a proposed row 9 becomes 4; in another 5-row section it becomes 5, which appends
    // the row.
    auto clamp = [this, &from](IndexPath path) {
        path.section = std::clamp(path.section, 0L, long(sections_.size()) - 1);
        long rows = sections_[std::size_t(path.section)].rows - (path.section == from.section ? 1 : 0);
        path.row = std::clamp(path.row, 0L, std::max(0L, rows));
        return path;
    };
    IndexPath target = clamp(proposed);
    if (auto delegate = tableDelegate()) {
        // The delegate's retarget is clamped again, so it cannot name a row outside the table.
        target = clamp(delegate->targetIndexPathForMoveFromRowAtIndexPath(*this, from, target));
    }
    if (target == from) {
        return true;
    }
    // The data source moves its data first. Applying a single-move batch then shifts the visible
    // cells without asking for them again, and resolve() checks the new counts.
    source->moveRowAtIndexPath(*this, from, target);
    TableUpdate update;
    update.moveRow(from, target);
    apply(update);
    return true;
}

// Uses the delegate's actions when it gives any. Otherwise, when the editing style is Delete, it
// gives one destructive action that commits a delete; in every other case it returns no actions.
// The action holds the table only weakly and does nothing when the table or the data source is
// gone.
std::vector<std::shared_ptr<TableViewRowAction>> TableView::swipeActionsForRow(const IndexPath& indexPath) {
    auto source = dataSource();
    if (!source || !isValid(indexPath) || !source->canEditRowAtIndexPath(*this, indexPath)) {
        return {};
    }
    auto delegate = tableDelegate();
    std::vector<std::shared_ptr<TableViewRowAction>> actions =
        delegate ? delegate->editActionsForRowAtIndexPath(*this, indexPath)
                 : std::vector<std::shared_ptr<TableViewRowAction>>{};
    TableViewCellEditingStyle style = delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath)
                                               : TableViewCellEditingStyle::Delete;
    if (actions.empty() && style == TableViewCellEditingStyle::Delete) {
        std::weak_ptr<View> weak = shared_from_this();
        actions.push_back(TableViewRowAction::create(
            TableViewRowActionStyle::Destructive, deleteConfirmationTitle(indexPath),
            [weak](TableViewRowAction&, const IndexPath& path) {
                auto self = std::static_pointer_cast<TableView>(weak.lock());
                if (auto source = self ? self->dataSource() : nullptr) {
                    source->commitEditingStyle(*self, TableViewCellEditingStyle::Delete, path);
                }
            }));
    }
    return actions;
}

// Falls back to the localized system "Delete" title when there is no delegate or no title from it.
std::string TableView::deleteConfirmationTitle(const IndexPath& indexPath) {
    auto delegate = tableDelegate();
    std::optional<std::string> title =
        delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath)
                 : std::nullopt;
    return title ? *title : LocalizedSystem("Delete");
}

// Refused in editing mode and for rows without actions. Swiping another row ends the earlier
// swipe, with its end callback, before willBegin is sent for the new one. Swiping the open row
// again sends willBegin again.
bool TableView::userSwipeRow(const IndexPath& indexPath) {
    if (editing_ || swipeActionsForRow(indexPath).empty()) {
        return false;
    }
    auto keepAlive = shared_from_this();
    if (swipedRow_ && *swipedRow_ != indexPath) {
        endSwipe();
    }
    if (auto delegate = tableDelegate()) {
        delegate->willBeginEditingRowAtIndexPath(*this, indexPath);
    }
    swipedRow_ = indexPath;
    return true;
}

// The actions are fetched fresh, and an out-of-range index returns false. The swipe is closed
// before the action runs, so the action sees no open row.
bool TableView::userTapSwipeButton(const IndexPath& indexPath, std::size_t index) {
    if (editing_) {
        return false;
    }
    auto actions = swipeActionsForRow(indexPath);
    if (index >= actions.size()) {
        return false;
    }
    auto keepAlive = shared_from_this();
    endSwipe();
    actions[index]->perform(indexPath);
    return true;
}

// Any tap while a row is swiped only closes the swipe; the point is not used.
bool TableView::handleTap(Point) {
    if (!swipedRow_) {
        return false;
    }
    auto keepAlive = shared_from_this();
    endSwipe();
    return true;
}

void TableView::endSwipe() {
    if (!swipedRow_) {
        return;
    }
    // swipedRow_ is cleared before the callback, so the delegate sees no open row and a nested
    // endSwipe does nothing.
    IndexPath row = *swipedRow_;
    swipedRow_.reset();
    if (auto delegate = tableDelegate()) {
        delegate->didEndEditingRowAtIndexPath(*this, row);
    }
}

// Forces the model but not layout. The recorded animations are moved into the node and then
// cleared, so each snapshot reports only the changes since the previous one.
void TableView::snapshot(nlohmann::json& node) {
    ScrollView::snapshot(node);
    ensureModel();
    node["style"] = style_ == TableViewStyle::Grouped ? "grouped" : "plain";
    nlohmann::json sections = nlohmann::json::array();
    for (const Section& section : sections_) {
        nlohmann::json entry = {{"rows", section.rows}};
        if (section.headerTitle) {
            entry["headerTitle"] = *section.headerTitle;
        }
        if (section.footerTitle) {
            entry["footerTitle"] = *section.footerTitle;
        }
        sections.push_back(std::move(entry));
    }
    node["sections"] = std::move(sections);
    if (auto source = dataSource()) {
        if (auto titles = source->sectionIndexTitles(*this); !titles.empty()) {
            node["sectionIndexTitles"] = titles;
        }
    }
    node["editing"] = editing_;
    // Any separator style other than None is reported as "singleLine".
    node["separatorStyle"] = separatorStyle_ == TableViewSeparatorStyle::None ? "none" : "singleLine";
    nlohmann::json selected = nlohmann::json::array();
    for (const IndexPath& path : selected_) {
        selected.push_back(path.toJson());
    }
    node["selectedRows"] = std::move(selected);
    if (!animations_.empty()) {
        node["animations"] = std::move(animations_);
        animations_.clear();
    }
}

// Writes every subview's tree. Cells shown for a row get their index path. In editing mode they
// also get their editing style, which is None when the data source refuses editing, plus the
// delete title for Delete rows. The swiped row lists its actions, and header and footer views are
// tagged with their section and role.
void TableView::snapshotChildren(nlohmann::json& children) {
    auto source = dataSource();
    auto delegate = tableDelegate();
    for (const auto& child : subviews()) {
        nlohmann::json node = child->snapshotTree();
        auto cell = std::dynamic_pointer_cast<TableViewCell>(child);
        std::optional<IndexPath> path = cell ? indexPathForCell(*cell) : std::nullopt;
        if (path) {
            node["indexPath"] = path->toJson();
            if (editing_ && source) {
                bool editable = source->canEditRowAtIndexPath(*this, *path);
                TableViewCellEditingStyle style = !editable ? TableViewCellEditingStyle::None
                                                  : delegate
                                                      ? delegate->editingStyleForRowAtIndexPath(*this, *path)
                                                      : TableViewCellEditingStyle::Delete;
                node["editingStyle"] = editingStyleName(style);
                if (style == TableViewCellEditingStyle::Delete) {
                    node["deleteTitle"] = deleteConfirmationTitle(*path);
                }
            }
            if (swipedRow_ == path) {
                nlohmann::json actions = nlohmann::json::array();
                for (auto& action : swipeActionsForRow(*path)) {
                    nlohmann::json entry = {{"title", action->title()},
                                            {"style", rowActionStyleName(action->style())}};
                    if (action->backgroundColor()) {
                        entry["backgroundColor"] = SnapshotFormat::color(*action->backgroundColor());
                    }
                    actions.push_back(std::move(entry));
                }
                node["swipeActions"] = std::move(actions);
            }
        }
        for (bool header : {true, false}) {
            // A linear scan of the cached section views finds which section and role, if any, this
            // child stands for.
            for (const auto& [section, view] : header ? headerViews_ : footerViews_) {
                if (view == child) {
                    node["section"] = section;
                    node["sectionRole"] = header ? "header" : "footer";
                }
            }
        }
        children.push_back(std::move(node));
    }
}

}  // namespace platform
