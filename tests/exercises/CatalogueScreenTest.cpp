/*
 * Shared fixture for the catalogue screen tests. It builds a fresh application with a delegate and
 * a key window, and puts the watch peer to sleep so that every statement handed to the watch
 * service stays in its pending list for the tests to read. Its helpers seed EXERCISE rows, put
 * controllers on screen as a tab's navigation stack, read a table's names, and replay the pending
 * statements on a vacuumed copy of the database. Helpers that change the screen end with settle(),
 * so later asserts see the finished state. TearDown undoes SetUp in roughly reverse order.
 */
#include "CatalogueScreenTest.h"

#include <algorithm>

#include "core/KVConnectivityService.h"
#include "core/KVStyle.h"
#include "core/SQLiteConnection.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

namespace {

// Builds an SQL literal from normalizeString's output. The tests rely on it doubling single
// quotes: insertExercise("O''Neil Press") stores O''Neil Press.
std::string quoted(const std::string& text) {
    return "'" + KVStyle::normalizeString(text) + "'";
}

// Gives "" both when the key is absent and when its value is not a string, so callers never have
// to handle a missing entry.
std::string textOf(const platform::Dictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? "" : found->second.stringValue().value_or("");
}

}  // namespace

void CatalogueScreenTest::SetUp() {
    // The database fixture comes first because the delegate created below opens the database.
    DatabaseTest::SetUp();
    // The session is reset before the peer is put to sleep, so nothing from an earlier test is
    // pending and every statement from now on waits.
    platform::WatchSession::defaultSession().reset();
    platform::WatchSession::defaultSession().peer().setAsleep(true);
    auto& application = platform::Application::shared();
    // The shared application is reset before the new delegate is set, so no controller from an
    // earlier test is left in the window.
    application.reset();
    delegate_ = std::make_shared<Kelvaro2AppDelegate>();
    application.setDelegate(delegate_);
    window_ = application.window();
    window_->makeKeyAndVisible();
    // The driver is built only once the window is key and visible, because it works on what that
    // window shows.
    driver_ = std::make_unique<platform::UITestDriver>(window_);
}

void CatalogueScreenTest::TearDown() {
    // The peer is woken and the queues are settled before the session is reset and the objects are
    // released, so work that is still queued runs while the window and delegate exist.
    platform::WatchSession::defaultSession().peer().setAsleep(false);
    settle();
    platform::WatchSession::defaultSession().reset();
    driver_.reset();
    window_.reset();
    platform::Application::shared().reset();
    delegate_.reset();
    DatabaseTest::TearDown();
}

// The secondary muscle, video, description and skill level are fixed placeholders. Only the texts
// passed in vary, and each goes through quoted().
void CatalogueScreenTest::insertExercise(const std::string& name, const std::string& musclegroup,
                                         const std::string& primaryMuscle, const std::string& id,
                                         const std::string& icon, const std::string& image) const {
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, secondary_muscle, icon, image, video, "
        "description, skill_level, id) VALUES (" +
        quoted(name) + ", " + quoted(musclegroup) + ", " + quoted(primaryMuscle) + ", 'SMMMMM', " +
        quoted(icon) + ", " + quoted(image) + ", 'video', 'description', 'skill', " + quoted(id) + ")");
}

std::shared_ptr<platform::NavigationController> CatalogueScreenTest::showStack(
    const std::vector<std::shared_ptr<platform::ViewController>>& controllers, long tag) {
    auto navigation = platform::NavigationController::create();
    // The tag passed in lets a test stand in for a particular tab of the application.
    navigation->setTabBarItem(platform::TabBarItem::create("Tab", std::nullopt, std::nullopt, tag));
    // The controllers are set without animation, and settle() below lets their loading run before
    // the stack is returned.
    navigation->setViewControllers(controllers, false);
    window_->setRootViewController(navigation);
    settle();
    return navigation;
}

std::shared_ptr<ExerciseListViewController> CatalogueScreenTest::showList(
    const std::string& muscleGroup, long tag, std::optional<std::string> workoutName) {
    auto list = std::make_shared<ExerciseListViewController>();
    list->setMuscleGroup(muscleGroup);
    list->setTitle(muscleGroup);
    list->setWorkoutName(std::move(workoutName));
    showStack({list}, tag);
    return list;
}

// The list is read in the order the service holds it. An entry without a statement shows up as ""
// rather than being skipped, so the positions match notificationsHandedToWatch.
std::vector<std::string> statementsHandedToWatch() {
    std::vector<std::string> statements;
    for (const auto& pending : KVConnectivityService::defaultService().arrayOfMessageOrUserInfo()) {
        statements.push_back(textOf(pending, KVConnectivityService::kQueryKey));
    }
    return statements;
}

std::vector<std::string> notificationsHandedToWatch() {
    std::vector<std::string> names;
    for (const auto& pending : KVConnectivityService::defaultService().arrayOfMessageOrUserInfo()) {
        names.push_back(textOf(pending, KVConnectivityService::kNotificationKey));
    }
    return names;
}

std::vector<std::string> CatalogueScreenTest::namesIn(platform::TableView& table, long section) {
    std::vector<std::string> names;
    auto source = table.dataSource();
    // A table without a data source counts as having no rows, which gives an empty list.
    const long rows = source ? source->numberOfRowsInSection(table, section) : 0;
    for (long row = 0; row < rows; ++row) {
        // Each cell is asked from the data source, as the table itself would ask, so the names are
        // the ones the screen would draw.
        auto cell = source->cellForRowAtIndexPath(table, platform::IndexPath{section, row});
        names.push_back(cell->textLabel()->text());
    }
    return names;
}

std::filesystem::path CatalogueScreenTest::copyForTheWatch() const {
    const auto copy = dataDirectory() / "watch-copy.sql";
    // Any earlier copy is removed because SQLite's VACUUM INTO fails when its target file exists
    // and is not empty.
    std::filesystem::remove(copy);
    execute("VACUUM INTO " + quoted(copy.string()));
    return copy;
}

bool CatalogueScreenTest::runHandedStatementsOn(const std::filesystem::path& copy) {
    SQLiteConnection connection;
    // The result is false when the copy cannot be opened, so a missing copy fails the caller's
    // assert instead of looking like success.
    if (!connection.open(copy, SQLITE_OPEN_READWRITE)) {
        return false;
    }
    const auto statements = statementsHandedToWatch();
    // std::all_of stops at the first statement that fails, so the statements after it are never
    // run on the copy.
    return std::all_of(statements.begin(), statements.end(),
                       [&connection](const std::string& statement) { return connection.execute(statement); });
}

std::string CatalogueScreenTest::statusMessage() const {
    return statusMessageText(*window_);
}

void CatalogueScreenTest::waitOutStatusMessages() const {
    // Virtual time moves one second per step, for at most 60 steps, and the loop stops as soon as
    // no status bar is left in the window.
    for (int second = 0; second < 60 && platform::StatusBarMessage::barOf(*window_); ++second) {
        platform::Clock::advance(1);
        settle();
    }
}

void CatalogueScreenTest::settle() {
    // The dispatch queue is drained before the main run loop runs, so main-thread work that
    // background blocks posted is also done by the time this returns.
    platform::DispatchQueue::waitUntilDrained();
    platform::RunLoop::main().runUntilIdle();
}
