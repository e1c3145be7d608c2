/*
 * Drives TableView through a Rows object that serves as both data source and delegate. Rows
 * records which rows it is asked for, how many cells it builds and which callbacks arrive. The
 * tests cover loading only rows near the view and reusing cells, batched inserts and deletes
 * checked against the data source counts, and swipe delete, moves and selection going through the
 * data source and delegate. They also cover the geometry of headers, scroll targets and cell
 * labels. What the table shows is read through visibleCells, rectForRowAtIndexPath and the JSON of
 * snapshotTree.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/ui/Label.h"
#include "support/TestEnvironment.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

// Rows named by their text; records which rows were asked for and how many cells were made.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // One empty section to begin with, so a table that loads before a test fills sections has no
    // rows.
    std::vector<std::vector<std::string>> sections{{}};
    // Every path passed to cellForRowAtIndexPath, in order. Tests clear it to see what a later
    // step asks for.
    std::vector<IndexPath> requested;
    // Delegate and commit events as text, in the order they arrive.
    std::vector<std::string> calls;
    // Counts only cells built because dequeueReusableCell gave none, so requests minus cellsMade
    // is the number of reused cells.
    int cellsMade = 0;
    // These fields are the answers to canMoveRowAtIndexPath and canEditRowAtIndexPath, the same
    // for every row.
    bool movable = false;
    bool editable = true;

    long numberOfSections(TableView&) override { return long(sections.size()); }
    long numberOfRowsInSection(TableView&, long section) override {
        return long(sections[std::size_t(section)].size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        requested.push_back(path);
        auto cell = table.dequeueReusableCell("Cell");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "Cell");
            ++cellsMade;
        }
        // The text is set on reused cells too, replacing the text of the row the cell showed
        // before.
        cell->textLabel()->setText(sections[std::size_t(path.section)][std::size_t(path.row)]);
        return cell;
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return movable; }
    // The row is removed before it is inserted, so to.row counts rows after the removal: moving
    // row 0 of {A, B, C} to row 2 leaves {B, C, A}.
    void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
        auto& source = sections[std::size_t(from.section)];
        std::string row = source[std::size_t(from.row)];
        source.erase(source.begin() + from.row);
        auto& target = sections[std::size_t(to.section)];
        target.insert(target.begin() + to.row, row);
    }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle style,
                            const IndexPath& path) override {
        calls.push_back(style == TableViewCellEditingStyle::Delete ? "commit delete" : "commit insert");
        if (style == TableViewCellEditingStyle::Delete) {
            auto& rows = sections[std::size_t(path.section)];
            // The model shrinks before deleteRowsAtIndexPaths, so the row count the table reads
            // back matches the delete.
            rows.erase(rows.begin() + path.row);
            table.deleteRowsAtIndexPaths({path}, TableViewRowAnimation::Fade);
        }
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
        calls.push_back("willSelect " + std::to_string(path.row));
        // Returning the path unchanged lets the selection go ahead on that row.
        return path;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
        calls.push_back("didSelect " + std::to_string(path.row));
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& path) override {
        calls.push_back("didDeselect " + std::to_string(path.row));
    }
};

// Rows titled "Row 0" up to "Row count-1", which tests compare against shownTexts.
std::vector<std::string> numbered(int count) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back("Row " + std::to_string(i));
    }
    return rows;
}

// Titles of the cells, in the order visibleCells returns them.
std::vector<std::string> shownTexts(TableView& table) {
    std::vector<std::string> texts;
    for (auto& cell : table.visibleCells()) {
        texts.push_back(cell->textLabel()->text());
    }
    return texts;
}

}  // namespace

class TableViewTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // The same Rows object is source and delegate, and its sections stay empty until a test
        // sets them.
        rows = std::make_shared<Rows>();
        table = TableView::create(Rect::make(0, 0, 320, 440));
        table->setDataSource(rows);
        table->setDelegate(rows);
    }

    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, AsksOnlyForVisibleRowsPlusMarginAndReusesCellsWhenScrolling) {
    rows->sections = {numbered(1000)};
    // 440 points of 44-point rows plus 88 points below: rows 0 to 11.
    ASSERT_EQ(table->indexPathsForVisibleRows().size(), 12u);
    EXPECT_EQ(rows->requested.front(), (IndexPath{0, 0}));
    EXPECT_EQ(rows->requested.back(), (IndexPath{0, 11}));
    // No height is supplied, so each of the 1000 rows is 44 points high: 1000 * 44 = 44000.
    EXPECT_EQ(table->contentSize().height, 44000);

    rows->requested.clear();
    // An offset of 22000 puts row 500 at the top. With two rows of margin on each side the range
    // is rows 498 to 511: fourteen rows, none of them loaded before.
    table->userScroll({0, 44 * 500});
    auto visible = table->indexPathsForVisibleRows();
    EXPECT_EQ(visible.front(), (IndexPath{0, 498}));
    EXPECT_EQ(visible.back(), (IndexPath{0, 511}));
    EXPECT_EQ(rows->requested.size(), 14u);
    // The twelve cells of rows 0 to 11 leave the range and are dequeued again, and two more are
    // built to reach fourteen.
    EXPECT_EQ(rows->cellsMade, 14) << "cells that left the range are reused";
    // Row 0 left the range, so the table holds no cell for it.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 500})->textLabel()->text(), "Row 500");
    // Row 500 spans 22000 to 22044 in content coordinates, so a point one below its top falls in
    // it.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 44 * 500 + 1}), (IndexPath{0, 500}));
}

TEST_F(TableViewTest, InsertAndDeleteKeepVisibleCellsAndSelectionOnTheirRows) {
    rows->sections = {numbered(5)};
    // Loads the cells of all five rows before the update.
    table->visibleCells();
    auto cellOfRow3 = table->cellForRowAtIndexPath({0, 3});
    table->selectRowAtIndexPath(IndexPath{0, 3}, false, TableViewScrollPosition::None);
    rows->requested.clear();

    // The model changes before the batch: Row 1 is removed and "New" is put first, giving New, Row
    // 0, Row 2, Row 3, Row 4.
    rows->sections[0].erase(rows->sections[0].begin() + 1);
    rows->sections[0].insert(rows->sections[0].begin(), "New");
    table->beginUpdates();
    // The delete names its row in the old order, and the insert names its row in the new order.
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Top);
    table->endUpdates();

    EXPECT_EQ(shownTexts(*table), (std::vector<std::string>{"New", "Row 0", "Row 2", "Row 3", "Row 4"}));
    EXPECT_EQ(rows->requested, (std::vector<IndexPath>{{0, 0}})) << "only the inserted row is asked for";
    // Old row 3 loses one row above it and gains one, so it is row 3 again and keeps its cell and
    // its selection.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), cellOfRow3);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    auto animations = table->snapshotTree()["animations"];
    ASSERT_EQ(animations.size(), 2u);
    // One animation entry per update call, in the order of the calls.
    EXPECT_EQ(animations[0]["kind"], "deleteRows");
    EXPECT_EQ(animations[0]["animation"], "fade");
    EXPECT_EQ(animations[1]["animation"], "top");
}

TEST_F(TableViewTest, AnUpdateThatDoesNotMatchTheDataSourceIsRefused) {
    rows->sections = {numbered(3)};
    table->visibleCells();
    rows->sections[0].pop_back();
    // Three rows plus one insert would make four, but the data source now reports two, so the
    // insert throws std::logic_error.
    EXPECT_THROW(table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade), std::logic_error);
    EXPECT_EQ(shownTexts(*table), (std::vector<std::string>{"Row 0", "Row 1"})) << "the table reloads";
}

TEST_F(TableViewTest, SwipeDeleteAndEditingMovesGoThroughTheDataSource) {
    rows->sections = {numbered(4)};
    table->visibleCells();
    EXPECT_TRUE(table->userSwipeRow({0, 1}));
    auto node = table->snapshotTree();
    bool shown = false;
    // The swiped row is the child of the tree that carries swipeActions, with its index path as a
    // JSON array of section and row.
    for (auto& child : node["children"]) {
        if (child.contains("swipeActions")) {
            EXPECT_EQ(child["indexPath"], nlohmann::json::array({0, 1}));
            EXPECT_EQ(child["swipeActions"][0]["title"], "Delete");
            shown = true;
        }
    }
    EXPECT_TRUE(shown);
    // Tapping button 0, Delete, reaches Rows::commitEditingStyle, which removes Row 1 from the
    // model and from the table.
    EXPECT_TRUE(table->userTapSwipeButton({0, 1}, 0));
    EXPECT_EQ(shownTexts(*table), (std::vector<std::string>{"Row 0", "Row 2", "Row 3"}));

    EXPECT_FALSE(table->userMoveRow({0, 0}, {0, 2})) << "moving needs editing and a movable row";
    rows->movable = true;
    table->setEditing(true);
    // Row 9 lies past the three rows; the expected order shows Row 0 placed last.
    EXPECT_TRUE(table->userMoveRow({0, 0}, {0, 9}));
    EXPECT_EQ(rows->sections[0], (std::vector<std::string>{"Row 2", "Row 3", "Row 0"}));
    EXPECT_EQ(shownTexts(*table), rows->sections[0]);
    // Rows would only record an insert commit; the table is expected to refuse it for this row.
    EXPECT_FALSE(table->userCommitEditingStyle({0, 0}, TableViewCellEditingStyle::Insert));
}

// A data source that does not say its rows can be edited is offered no Delete: no swipe button, no
// delete, no delete control while the table edits.
TEST_F(TableViewTest, ADataSourceThatEditsNothingIsOfferedNoDelete) {
    // Fixed leaves canEditRowAtIndexPath and numberOfSections to TableViewDataSource, and the test
    // expects that to offer no delete.
    struct Fixed : TableViewDataSource {
        long numberOfRowsInSection(TableView&, long) override { return 3; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override {
            return TableViewCell::create(TableViewCellStyle::Default, "Cell");
        }
    };
    auto fixed = std::make_shared<Fixed>();
    // Only the data source changes; the fixture's Rows stays the delegate.
    table->setDataSource(fixed);
    table->visibleCells();
    EXPECT_TRUE(table->swipeActionsForRow({0, 1}).empty());
    EXPECT_FALSE(table->userSwipeRow({0, 1}));
    EXPECT_FALSE(table->userCommitEditingStyle({0, 1}, TableViewCellEditingStyle::Delete));
    table->setEditing(true);
    for (const auto& child : table->snapshotTree()["children"]) {
        if (child.contains("indexPath")) {
            // value with an empty default makes a missing editingStyle fail as well.
            EXPECT_EQ(child.value("editingStyle", ""), "none");
        }
    }
}

// A scroll asked for right after a reload reaches rows the reload added: the table lays itself out
// before it measures how far it may scroll.
TEST_F(TableViewTest, AScrollToARowRightAfterAReloadReachesTheRowsItAdded) {
    struct Case {
        std::vector<std::vector<std::string>> reloaded;
        IndexPath row;
        TableViewScrollPosition position;
        double offset;
    };
    // Each case reloads from ten rows filling the 440 points. Eleven rows make 484 points, so row
    // 10 at the bottom needs 484 - 440 = 44. Fourteen rows end at 616 and row 13 lies below the
    // view, so None scrolls just enough: 616 - 440 = 176. Section 1 row 0 starts at 440, but 13
    // rows allow at most 572 - 440 = 132.
    const std::vector<Case> cases = {
        {{numbered(11)}, {0, 10}, TableViewScrollPosition::Bottom, 44},
        {{numbered(14)}, {0, 13}, TableViewScrollPosition::None, 176},
        {{numbered(10), numbered(3)}, {1, 0}, TableViewScrollPosition::Top, 132},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // Ten rows exactly fill the table at offset 0, giving ten cells and no margin rows below.
        rows->sections = {numbered(10)};
        table->reloadData();
        table->setContentOffset({0, 0});
        ASSERT_EQ(table->visibleCells().size(), 10u);
        rows->sections = c.reloaded;
        table->reloadData();
        table->scrollToRowAtIndexPath(c.row, c.position, true);
        EXPECT_EQ(table->contentOffset().y, c.offset);
        EXPECT_TRUE(table->cellForRowAtIndexPath(c.row)) << "the row is laid out where the table shows";
    }
}

// A plain table pins the header of the section at its top: a row scrolled to lies below it, as
// does a row scrolled up into view. A section without a header, and the headers of a grouped table
// (which scroll with their rows), take no room.
TEST_F(TableViewTest, ARowScrolledToLiesBelowItsPinnedHeader) {
    struct Days : Rows {
        // Section 0 has neither a title nor header height; every other section gets a 35-point
        // header titled with its number.
        std::optional<std::string> titleForHeaderInSection(TableView&, long section) override {
            return section == 0 ? std::nullopt : std::optional<std::string>("Day " + std::to_string(section));
        }
        std::optional<double> heightForHeaderInSection(TableView&, long section) override {
            return section == 0 ? 0.0 : 35.0;
        }
    };
    auto days = std::make_shared<Days>();
    // Section tops (plain): 0, 132, 387, 642; the rows of section 1 start at 167, of section 2 at 422.
    days->sections = {numbered(3), numbered(5), numbered(5), numbered(20)};
    struct Case {
        TableViewStyle style;
        double height;
        double startOffset;
        IndexPath row;
        TableViewScrollPosition position;
        double rowTopInView;
    };
    const auto plain = TableViewStyle::Plain;
    // {2, 0} at the top needs offset 422 - 35 = 387, so section 2's pinned header lies above it.
    // {0, 1} has no header, so its top is 0 in view. From 1000 or from 190, row {1, 1} at 211 is
    // above the view or under the header, and is brought to 35. From 132, {1, 2} at 255 is already
    // clear at 123 and stays. {3, 5} ends at 941, so Bottom gives 941 - 440 = 501 and 396 in view.
    const std::vector<Case> cases = {
        {plain, 440, 0, {2, 0}, TableViewScrollPosition::Top, 35},
        {plain, 440, 0, {2, 3}, TableViewScrollPosition::Top, 35},
        {plain, 440, 400, {0, 1}, TableViewScrollPosition::Top, 0},
        {TableViewStyle::Grouped, 440, 0, {2, 0}, TableViewScrollPosition::Top, 0},
        {plain, 440, 1000, {1, 1}, TableViewScrollPosition::None, 35},
        {plain, 440, 190, {1, 1}, TableViewScrollPosition::None, 35},
        {plain, 440, 132, {1, 2}, TableViewScrollPosition::None, 123},
        {plain, 440, 0, {3, 5}, TableViewScrollPosition::Bottom, 396},
        {plain, 440, 0, {2, 2}, TableViewScrollPosition::Middle, 198},
        {plain, 100, 0, {2, 2}, TableViewScrollPosition::Middle, 35},
        {plain, 60, 0, {2, 2}, TableViewScrollPosition::Bottom, 35},
    };
    // Middle puts row {2, 2}, at 510, with its middle at 220 of 440, so its top is at 198 in view.
    // In a view 100 or 60 high, the middle or bottom position would put it under the 35-point
    // header, so it lies at 35 instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row.section << "," << c.row.row << " from "
                                          << c.startOffset << " in " << c.height);
        auto scrolled = TableView::create(Rect::make(0, 0, 320, c.height), c.style);
        scrolled->setDataSource(days);
        scrolled->setDelegate(days);
        // Lays out before setting the start offset, so the offset is set on a table that has its
        // rows.
        scrolled->layoutIfNeeded();
        scrolled->setContentOffset({0, c.startOffset});
        scrolled->scrollToRowAtIndexPath(c.row, c.position, true);
        scrolled->layoutIfNeeded();
        const Rect row = scrolled->rectForRowAtIndexPath(c.row);
        EXPECT_EQ(row.minY() - scrolled->contentOffset().y, c.rowTopInView);
        if (auto header = scrolled->headerViewForSection(c.row.section)) {
            // Header and row frames are compared in the same coordinates, so the pinned header
            // must end at or above the row's top.
            EXPECT_LE(header->frame().maxY(), row.minY()) << "the header covers none of the row";
        }
    }
}

TEST_F(TableViewTest, UserSelectionDeselectsThePreviousRowAndRespectsEditing) {
    rows->sections = {numbered(3)};
    EXPECT_TRUE(table->userSelectRow({0, 0}));
    EXPECT_TRUE(table->userSelectRow({0, 2}));
    // willSelect for the new row comes before the old row is deselected, and didSelect comes last.
    EXPECT_EQ(rows->calls, (std::vector<std::string>{"willSelect 0", "didSelect 0", "willSelect 2",
                                                     "didDeselect 0", "didSelect 2"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    table->setEditing(true);
    // While the table edits, selection is refused until allowsSelectionDuringEditing is set.
    EXPECT_FALSE(table->userSelectRow({0, 1}));
    table->setAllowsSelectionDuringEditing(true);
    EXPECT_TRUE(table->userSelectRow({0, 1}));
}

TEST_F(TableViewTest, SectionsHeadersAndTableHeaderViewPlaceTheRows) {
    struct Titled : Rows {
        std::optional<std::string> titleForHeaderInSection(TableView&, long section) override {
            // Only section 0 has a title, so section 1 gets no header view.
            return section == 0 ? std::optional<std::string>("Biceps") : std::nullopt;
        }
        std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
            // Row 0 of each section is 25 points and row 1 is 55, so the rows of each section take
            // 80.
            return path.row == 0 ? 25.0 : 55.0;
        }
    };
    auto titled = std::make_shared<Titled>();
    titled->sections = {numbered(2), numbered(2)};
    table->setDataSource(titled);
    table->setDelegate(titled);
    auto header = View::create(Rect::make(0, 0, 0, 44));
    table->setTableHeaderView(header);
    // The 44-point table header comes first, then section 0's title header, 28 points high by
    // these rects.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect::make(0, 44 + 28, 320, 25));
    // Section 1 has no header, so its row 1 starts at 44 + 28 + 80 + 25 = 177.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}), Rect::make(0, 44 + 28 + 80 + 25, 320, 55));
    EXPECT_EQ(table->contentSize().height, 0) << "the size follows at layout";
    table->layoutIfNeeded();
    // 44 + 28 for the headers plus 80 for each section's rows gives 232.
    EXPECT_EQ(table->contentSize().height, 44 + 28 + 160);
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(table->headerViewForSection(1), nullptr);
}

namespace {

// One section of rows in a chosen cell style, with texts and a row height that can change.
class StyledRows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit StyledRows(TableViewCellStyle style) : style(style) {}

    long numberOfRowsInSection(TableView&, long) override { return long(titles.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCell("Cell");
        if (!cell) {
            cell = TableViewCell::create(style, "Cell");
        }
        // Zero lines lets the title wrap, as the subtitle test requires.
        cell->textLabel()->setNumberOfLines(0);
        cell->textLabel()->setText(titles[std::size_t(path.row)]);
        cell->detailTextLabel()->setText(details[std::size_t(path.row)]);
        return cell;
    }
    // The same height for every row, read from rowHeight whenever the table asks.
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override { return rowHeight; }

    TableViewCellStyle style;
    std::vector<std::string> titles;
    std::vector<std::string> details;
    double rowHeight = 44;
};

double neededWidth(const Label& label) {
    // A 1e6 by 1e6 box leaves the text unconstrained. The width is rounded up to whole points, the
    // size the laid-out detail frame is expected to have.
    return std::ceil(label.sizeThatFits(Size{1e6, 1e6}).width);
}

}  // namespace

// A value saved on another screen shows in full once the list is read again: the reused cell lays
// out the longer value, not the width of the one it showed before.
TEST_F(TableViewTest, AReloadedCellLaysOutTheValuesItNowShows) {
    auto values = std::make_shared<StyledRows>(TableViewCellStyle::Value1);
    values->titles = {"Weight", "Body Fat"};
    values->details = {"-", "-"};
    table->setDataSource(values);
    table->setDelegate(values);
    // The first layout sizes the detail labels for "-".
    table->layoutIfNeeded();

    values->details = {"80.5 Kg", "12.5%"};
    table->reloadData();
    // The reused cells must size their detail labels for the longer values, not keep the "-"
    // widths.
    table->layoutIfNeeded();

    for (long row = 0; row < 2; ++row) {
        const auto detail = table->cellForRowAtIndexPath({0, row})->detailTextLabel();
        EXPECT_EQ(detail->frame().width(), neededWidth(*detail)) << detail->text();
    }
}

// A title of any number of lines in a subtitle row gets the lines it needs above its detail; one
// longer than the row holds gets the room the detail leaves.
TEST_F(TableViewTest, SubtitleRowsGiveATitleOfSeveralLinesTheRoomItNeeds) {
    auto questions = std::make_shared<StyledRows>(TableViewCellStyle::Subtitle);
    questions->titles = {"Which equipment can you use for your workouts at home?", "Gender",
                         std::string(400, 'x')};
    questions->details = {"Dumbbells", "", "Free weights"};
    questions->rowHeight = 70;
    table->setDataSource(questions);
    table->setDelegate(questions);
    table->layoutIfNeeded();

    const auto twoLines = table->cellForRowAtIndexPath({0, 0});
    const Font titleFont = twoLines->textLabel()->font();
    const Font detailFont = twoLines->detailTextLabel()->font();
    // The first question wraps to two title lines at this width, and the height is rounded up to
    // whole points.
    EXPECT_EQ(twoLines->textLabel()->frame().height(), std::ceil(2 * titleFont.lineHeight()));
    EXPECT_EQ(twoLines->detailTextLabel()->frame().minY(), twoLines->textLabel()->frame().maxY());
    EXPECT_EQ(twoLines->detailTextLabel()->frame().height(), std::ceil(detailFont.lineHeight()));

    const auto titleOnly = table->cellForRowAtIndexPath({0, 1});
    EXPECT_EQ(titleOnly->textLabel()->frame().height(), std::ceil(titleFont.lineHeight()));
    const Rect titleFrame = titleOnly->textLabel()->frame();
    // Row 1 has an empty detail, so its one-line title is centred. Its top plus its bottom equal
    // 70 when its middle is at 35.
    EXPECT_EQ(titleFrame.minY() + titleFrame.maxY(), 70) << "in the middle of the row";

    const auto tooLong = table->cellForRowAtIndexPath({0, 2});
    EXPECT_EQ(tooLong->textLabel()->frame().minY(), 0);
    // The overlong title starts at the row top and the detail ends at the row bottom, so the title
    // keeps only the room between them.
    EXPECT_EQ(tooLong->detailTextLabel()->frame().maxY(), 70);
}

TEST_F(TableViewTest, TheContentKeepsClearOfTheReorderHandleExactlyWhereTheTreeShowsIt) {
    struct Case {
        bool movable;
        bool editing;
        bool handle;
    };
    // The handle is expected only for a movable row in an editing table. The three cases cover
    // both conditions, not movable, and not editing.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        rows = std::make_shared<Rows>();
        rows->sections = {numbered(2)};
        rows->movable = c.movable;
        // Each case builds a fresh table and Rows, so no editing state carries over; no delegate
        // is set here.
        table = TableView::create(Rect::make(0, 0, 320, 440));
        table->setDataSource(rows);
        table->setEditing(c.editing);
        table->visibleCells();
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath({0, 1});
        // The cell is laid out itself so that its content view frame is current.
        cell->layoutIfNeeded();
        const double contentRight = cell->contentView()->frame().maxX();
        const auto node = cell->snapshotTree();
        EXPECT_EQ(node.value("showsReorderControl", false), c.handle) << c.movable << c.editing;
        // The handle takes 38 points from the 320-point row width.
        EXPECT_DOUBLE_EQ(contentRight, c.handle ? 320 - 38 : 320) << c.movable << c.editing;
    }
    // These are the last case's Rows, already movable, in a table that is not editing. Switching
    // editing on afterwards must add the handle to the existing cell.
    rows->movable = true;
    table->setEditing(true);
    auto cell = table->cellForRowAtIndexPath({0, 0});
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->snapshotTree().value("showsReorderControl", false)) << "a table set to edit later";
    EXPECT_DOUBLE_EQ(cell->contentView()->frame().maxX(), 320 - 38);
}

// A list that holds less after a long scroll shows what it now holds: its offset comes back within
// the content before it chooses the cells, after a reload, a delete at its end or a taller table.
TEST_F(TableViewTest, AfterALongScrollTheRowsLeftAreInView) {
    struct Case {
        std::string what;
        std::function<void(Rows&, TableView&)> change;
        double offset;
        std::vector<IndexPath> firstAndLastShown;
    };
    const auto reloadWith = [](int count) {
        return [count](Rows& source, TableView& list) {
            source.sections = {numbered(count)};
            list.reloadData();
        };
    };
    const auto deleteLast = [](int count) {
        return [count](Rows& source, TableView& list) {
            std::vector<IndexPath> paths;
            // Paths of the last count rows of the 1000.
            for (int row = 1000 - count; row < 1000; ++row) {
                paths.push_back(IndexPath{0, row});
            }
            // The model shrinks first, so the delete matches the row count the table reads back.
            source.sections[0].resize(std::size_t(1000 - count));
            list.deleteRowsAtIndexPaths(paths, TableViewRowAnimation::Fade);
        };
    };
    // 1000 rows of 44 points in a table 440 high, scrolled to the last row: the offset is 43560.
    const std::vector<Case> cases = {
        {"a reload to fewer rows than fill the table", reloadWith(5), 0, {{0, 0}, {0, 4}}},
        {"a reload to none", reloadWith(0), 0, {}},
        {"a reload to rows beyond the table", reloadWith(30), 880, {{0, 18}, {0, 29}}},
        {"a reload to rows beyond the offset", reloadWith(1200), 43560, {{0, 988}, {0, 1001}}},
        {"a delete at the end", deleteLast(1), 43516, {{0, 987}, {0, 998}}},
        {"a delete of the rows in view", deleteLast(12), 43032, {{0, 976}, {0, 987}}},
        {"a taller table",
         [](Rows&, TableView& list) { list.setFrame(Rect::make(0, 0, 320, 880)); },
         43120,
         {{0, 978}, {0, 999}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from 1000 rows in a 440-point frame, so the taller-table case carries
        // nothing over.
        rows->sections = {numbered(1000)};
        table->setFrame(Rect::make(0, 0, 320, 440));
        table->reloadData();
        table->layoutIfNeeded();
        // Scrolling to 44000 is clamped to 44000 - 440 = 43560, with row 990 at the top.
        ASSERT_TRUE(table->userScroll({0, 44000}));
        ASSERT_EQ(table->contentOffset().y, 43560);
        c.change(*rows, *table);
        table->layoutIfNeeded();
        // The offset is clamped to content height minus table height, and not below 0. 30 rows
        // give 1320 - 440 = 880, 999 rows give 43956 - 440 = 43516 and 988 rows give 43472 - 440 =
        // 43032. An 880-point table gives 44000 - 880 = 43120, while 1200 rows leave 43560 within
        // the content.
        EXPECT_EQ(table->contentOffset().y, c.offset);
        // Up to two rows of margin lie on each side of the view. Offset 880 puts row 20 at the
        // top, giving 18 to 29, and 43560 with 1200 rows shows 988 to 1001.
        const auto shown = table->indexPathsForVisibleRows();
        if (c.firstAndLastShown.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front(), c.firstAndLastShown.front());
            EXPECT_EQ(shown.back(), c.firstAndLastShown.back());
        }
    }
}
