#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableUpdate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace platform {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewSeparatorStyle { None, SingleLine };

// A scrolling list of sections and rows. It asks its data source for cells only for the rows in
// the visible range (plus visibilityMargin above and below) and reuses cells that left it by
// their identifier; the heights of all rows give the content size.
class TableView : public ScrollView {
public:
    static constexpr double defaultRowHeight = 44;
    static constexpr double visibilityMargin = 88;

    TableView(Rect frame, TableViewStyle style);
    ~TableView() override;
    static std::shared_ptr<TableView> create(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    std::string typeName() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    void setSeparatorStyle(TableViewSeparatorStyle style) { separatorStyle_ = style; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    void setTableFooterView(std::shared_ptr<View> view);

    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Cells.
    void registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // Always a cell: a reused one or one made by the registered factory.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier,
                                                       const IndexPath& indexPath);
    // Only cells in the visible range; null for others.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<View> headerViewForSection(long section);

    // Geometry in content coordinates.
    long numberOfSections();
    long numberOfRowsInSection(long section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForSection(long section);
    Rect rectForHeaderInSection(long section);
    Rect rectForFooterInSection(long section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);

    // Changes. Outside beginUpdates/endUpdates each call is its own batch.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadSections(const std::set<long>& sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::set<long>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::set<long>& sections, TableViewRowAnimation animation);
    void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
    void beginUpdates();
    void endUpdates();

    // Selection and scrolling (no delegate calls).
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // What a user does; each returns false when the table refuses it.
    bool userSelectRow(const IndexPath& indexPath);
    bool userTapAccessory(const IndexPath& indexPath);
    bool userCommitEditingStyle(const IndexPath& indexPath, TableViewCellEditingStyle style);
    bool userMoveRow(const IndexPath& from, const IndexPath& proposed);
    // Reveals the row's swipe buttons.
    bool userSwipeRow(const IndexPath& indexPath);
    bool userTapSwipeButton(const IndexPath& indexPath, std::size_t index);
    std::vector<std::shared_ptr<TableViewRowAction>> swipeActionsForRow(const IndexPath& indexPath);
    // A tap on the table outside a row's buttons closes the row swiped open.
    bool handleTap(Point location) override;

    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

protected:
    void snapshotChildren(nlohmann::json& children) override;

private:
    struct Section {
        long rows = 0;
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        std::vector<double> rowTops;  // relative to the end of the header
        double rowsHeight = 0;
    };

    void ensureModel();
    void rebuildModel();
    double contentHeight() const;
    std::vector<long> rowCounts() const;
    bool isValid(const IndexPath& indexPath);
    std::vector<IndexPath> rowsInRange(double top, double bottom) const;
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    std::shared_ptr<TableViewCell> requestCell(const IndexPath& indexPath);
    // A row the data source lets move shows the reorder handle while the table edits.
    void showReorderControlWhereMovable(TableViewCell& cell, const IndexPath& indexPath);
    void layoutCells();
    void layoutSectionViews(const std::set<long>& sections);
    std::shared_ptr<View> makeSectionView(long section, bool header);
    void record(const char* kind, const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void record(const char* kind, const std::set<long>& sections, TableViewRowAnimation animation);
    // One batch that passes each of the items to the pending update and records the animation.
    template <typename Items, typename Step>
    void updateEach(const char* kind, const Items& items, TableViewRowAnimation animation, Step step);
    void apply(TableUpdate& update);
    void endSwipe();
    std::string deleteConfirmationTitle(const IndexPath& indexPath);
    void forceLayout();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = defaultRowHeight;
    TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::SingleLine;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::vector<Section> sections_;
    bool modelValid_ = false;
    bool needsReload_ = true;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
    std::map<long, std::shared_ptr<View>> headerViews_;
    std::map<long, std::shared_ptr<View>> footerViews_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> swipedRow_;
    int updateDepth_ = 0;
    TableUpdate pendingUpdate_;
    std::vector<nlohmann::json> animations_;
};

}  // namespace platform
