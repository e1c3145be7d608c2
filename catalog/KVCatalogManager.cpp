/*
 * Installs built-in workouts with their exercises, and generates personal workouts, in the shared
 * database, one transaction per operation. Each operation opens the connection, does its writing
 * inside inTransaction, then closes the connection. Writes go through runQuery or the exercise
 * helpers, which stop writing once failed_ is set, so one failed step leaves the rest undone and
 * the transaction uncommitted. Statements meant for the watch are queued by forward and are sent
 * by sendToWatch only after a commit. Inline installs write exercise and workout rows from the
 * built-in table; file installs let the parser write exercises and exercise rows on the same
 * connection.
 */
#include "catalog/KVCatalogManager.h"

#include <charconv>

#include "catalog/KVBuiltInExercises.h"
#include "catalog/KVCatalogWorkouts.h"
#include "catalog/KVPersonalWorkoutDayPlans.h"
#include "catalog/PersonalWorkoutRecord.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVExerciseRename.h"
#include "core/KVExerciseRowWriter.h"
#include "core/KVStyle.h"
#include "core/KVUserExercises.h"
#include "core/KVWorkoutRow.h"
#include "core/KVWorkoutRowWriter.h"
#include "core/RZCSVParser.h"
#include "core/SQLiteStatement.h"
#include "core/WriteFailure.h"
#include "generator/GeneratedWorkoutName.h"
#include "generator/TQKeychain.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/services/Analytics.h"

namespace {

// Notification name sent with each workout content row that is queued for the watch.
constexpr const char* kWorkoutChanges = "iOSworkoutChanges";
// Inclusive range of exercise numbers that insertExercisesPart2 writes; KVBuiltInExercise::number
// reads the number after the first four characters of the id, so id 100071 counts as 71.
constexpr int kFirstSecondListNumber = 71;
constexpr int kLastSecondListNumber = 282;

// Workout names pass through KVStyle::normalizeString before checkIfExistWorkoutName places them
// between quotes in its query.
std::string q(const std::string& text) {
    return KVStyle::normalizeString(text);
}

// The EXERCISE row of a built-in exercise in the current language.
KVExerciseRow rowOf(const KVBuiltInExercise& row, const KVInlineExercise& exercise) {
    // The name is always looked up. The description is looked up only when the exercise asks for
    // it; otherwise it is empty, and writeExerciseRows may later fill it from a stored row.
    KVExerciseRow written =
        row.exerciseRow(platform::LocalizedCatalogue(row.nameKey()),
                        exercise.withDescription ? platform::LocalizedCatalogue(row.descriptionKey()) : "");
    // An empty secondary muscle keeps the built-in table's value.
    if (!exercise.secondaryMuscle.empty()) {
        written.secondary_muscle = exercise.secondaryMuscle;
    }
    return written;
}

// The keychain's count of generated personal workouts, raised by one and stored; a count that is
// missing or does not begin with a number counts as 0.
std::int64_t raisedPersonalWorkoutCount(platform::Keychain& keychain) {
    constexpr const char* kCountKey = "PWcount";
    // A missing count is first stored as "0", so the read below finds a value.
    if (!keychain.stringForKey(kCountKey)) {
        keychain.setString("0", kCountKey);
    }
    const std::string stored = keychain.stringForKey(kCountKey).value_or("0");
    std::int64_t count = 0;
    // from_chars leaves count at 0 when the text does not start with a number. A stored "7" is
    // stored back as "8" and 8 is returned; a stored "x" gives 1.
    std::from_chars(stored.data(), stored.data() + stored.size(), count);
    keychain.setString(std::to_string(count + 1), kCountKey);
    return count + 1;
}

// "<short name> <date> <time>" in the local wall-clock time.
std::string personalWorkoutName() {
    // Both formatters use GMT, so the date and time shown are the ones held by the date from
    // currentDateWithOffset, with no further shift by a time zone.
    const auto now = KVStyle::currentDateWithOffset();
    const auto gmt = platform::TimeZone::gmt();
    using Style = platform::DateFormatterStyle;
    return platform::LocalizedCatalogue("personalworkoutExtraShortName") + " " +
           platform::DateFormatter::withStyles(Style::Short, Style::None, gmt).stringFromDate(now) + " " +
           platform::DateFormatter::withStyles(Style::None, Style::Medium, gmt).stringFromDate(now);
}

std::string personalWorkoutDescription(const PersonalWorkoutQuestions::Answers& answers) {
    // One reply text per question, in question order, fills the entered-data text; the four notes
    // follow under a localized heading.
    std::vector<std::string> answerTexts;
    for (std::size_t question = 0; question < answers.size(); ++question) {
        answerTexts.push_back(PersonalWorkoutQuestions::replyText(question, answers[question]));
    }
    return platform::stringWithFormat(platform::LocalizedCatalogue("PWEnteredData"), answerTexts) + "\n\n" +
           platform::LocalizedUI("Notes", "Notes") + ":\n" + platform::LocalizedCatalogue("PWNote1") + "\n" +
           platform::LocalizedCatalogue("PWNote2") + "\n" + platform::LocalizedCatalogue("PWNote3") + "\n" +
           platform::LocalizedCatalogue("PWNote4");
}

void logPersonalWorkoutEvent(const PersonalWorkoutQuestions::Answers& answers) {
    platform::Analytics::Parameters parameters;
    for (std::size_t question = 0; question < answers.size(); ++question) {
        const auto& definition = PersonalWorkoutQuestions::definition(question);
        // Each answer is the index of its reply. An index past the replies logs an empty text; so
        // does a negative answer, which the cast turns into a very large index.
        const auto row = static_cast<std::size_t>(answers[question]);
        parameters[definition.key] = row < definition.replies.size() ? definition.replies[row] : "";
    }
    platform::Analytics::logEvent("Personal Workout", parameters);
}

// Cardio repetitions are counted in minutes; every other group gets the repetitions word.
std::string unitWordFor(const std::string& musclegroup) {
    return musclegroup == "Cardio" ? platform::LocalizedUI("Min", "Min.")
                                   : platform::LocalizedUI("Reps", "reps.");
}

}  // namespace

KVCatalogManager& KVCatalogManager::sharedManager() {
    // A function-local static gives one manager for the program, created on the first call. Its
    // connection, failure flag and watch queue are shared by every caller.
    static KVCatalogManager manager;
    return manager;
}

std::filesystem::path KVCatalogManager::filePath() {
    return KVDatabase::databasePath();
}

void KVCatalogManager::openDB() {
    // Opens the file KVDatabase names; callers check connection_.isOpen() afterwards.
    connection_.open(filePath());
}

void KVCatalogManager::closeDB() {
    connection_.close();
}

void KVCatalogManager::runQuery(const std::string& query) {
    // Once a step has failed, later queries are not run, so the transaction ends with the failure
    // still noted.
    if (!failed_) {
        noteResult(connection_.run(query));
    }
}

void KVCatalogManager::noteResult(int result) {
    // SQLITE_ROW also counts as success, for statements that return rows.
    if (result != SQLITE_DONE && result != SQLITE_ROW) {
        failed_ = true;
    }
}

void KVCatalogManager::forward(std::string query, std::optional<std::string> notification) {
    // Queued only; nothing reaches the watch until sendToWatch runs.
    pendingForWatch_.push_back({std::move(query), std::move(notification)});
}

void KVCatalogManager::sendToWatch() {
    // Statements go out in the order they were queued. The queue is then emptied so the next
    // operation starts fresh.
    for (const auto& statement : pendingForWatch_) {
        KVConnectivityService::defaultService().needExportQuery(statement.query, statement.notification);
    }
    pendingForWatch_.clear();
}

bool KVCatalogManager::inTransaction(const std::function<void()>& work) {
    // The failure flag and the queue start empty, so nothing from an earlier operation leaks into
    // this one.
    failed_ = false;
    pendingForWatch_.clear();
    const bool committed = connection_.inTransaction([&] {
        work();
        // Whether the work succeeded is the value handed back to the connection's transaction.
        return !failed_;
    });
    // Reset so that calls made after the transaction are not skipped because of a failure inside
    // it.
    failed_ = false;
    if (!committed) {
        // Statements from work that was not committed are dropped, so the watch never receives
        // rows the database does not hold.
        pendingForWatch_.clear();
    }
    return committed;
}

void KVCatalogManager::insertRecordIntoTableExercise(const std::string& tableName, const KVExerciseRow& row) {
    if (failed_) {
        return;
    }
    KVExerciseRowWriter writer(connection_.handle(), tableName);
    // A write that yields no result is neither noted nor queued. One that yields a result is
    // queued with its statement text and no notification.
    if (const auto result = writer.write(row)) {
        noteResult(*result);
        forward(writer.statementText(row), std::nullopt);
    }
}

void KVCatalogManager::updateTableExercise(const std::string&, const KVExerciseRow& row) {
    // The table name is ignored. The rename works by exercise number on the connection, and only a
    // failed outcome stops the rest of the work.
    if (!failed_ &&
        KVExerciseRename::byNumber(connection_.handle(), row) == KVExerciseRename::Outcome::failed) {
        failed_ = true;
    }
}

void KVCatalogManager::insertNameForWorkout(const std::string& workoutName,
                                            const std::string& andWorkoutDescription,
                                            const std::string& andOrderNumber) {
    KVWorkoutRow row;
    row.workout_name = workoutName;
    row.order_nr = andOrderNumber;
    row.workout_description = andWorkoutDescription;
    // Name rows run with conflicts ignored and, unlike content rows, are not queued for the watch.
    runQuery(KVWorkoutRowWriter::insertStatement(KVWorkoutRowWriter::Conflict::Ignore,
                                                 KVWorkoutRowWriter::Form::CatalogueWorkoutRow, row));
}

ReadResult<bool> KVCatalogManager::checkIfExistWorkoutName(const std::string& workoutName) {
    const auto found = SQLiteStatement::checkedFirstRow(
        connection_.handle(), "SELECT 1 FROM WORKOUT WHERE workout_name = '" + q(workoutName) + "'",
        [](const SQLiteStatement&) { return true; });
    // A failed read yields a failed result, distinct from false, so callers can tell a missing
    // name from a lookup that could not be made.
    return found.failed() ? ReadResult<bool>::failure() : ReadResult<bool>(found->has_value());
}

void KVCatalogManager::insertWorkoutWithName(
    const std::string& workoutName, const std::string& andExerciseName, const std::string& andOrderNr,
    const std::string& andSeparator, const std::string& andExerciseMuscleGroup,
    const std::string& andTargetSets, const std::string& andTargetReps, const std::string& andExerciseID,
    const std::string& andWorkoutDescription, const std::string& andSuperset,
    const std::string& andbreakTime) {
    KVWorkoutRow row = KVWorkoutRow::contentRow(workoutName, andExerciseName, andOrderNr, andSeparator,
                                                andExerciseMuscleGroup, andTargetSets, andTargetReps,
                                                andExerciseID, andWorkoutDescription);
    row.superset = andSuperset;
    row.last_breaktimer = andbreakTime;
    const std::string query = KVWorkoutRowWriter::insertStatement(KVWorkoutRowWriter::Conflict::Ignore,
                                                                  KVWorkoutRowWriter::Form::FullRow, row);
    // The statement is queued before it runs. If the run fails, inTransaction reports no commit
    // and clears the queue.
    forward(query, kWorkoutChanges);
    runQuery(query);
}

void KVCatalogManager::writeExercises(const std::vector<KVInlineExercise>& exercises) {
    std::vector<KVExerciseRow> rows;
    for (const auto& exercise : exercises) {
        // Ids missing from the built-in table are skipped without setting a failure.
        if (const auto* row = KVBuiltInExercises::withID(exercise.id)) {
            rows.push_back(rowOf(*row, exercise));
        }
    }
    writeExerciseRows(std::move(rows));
}

void KVCatalogManager::writeExerciseRows(std::vector<KVExerciseRow> rows) {
    // Three passes: every empty description is filled before any rename, and every rename runs
    // before the first insert. The description lookup therefore sees the table as it was before
    // this call.
    for (auto& row : rows) {
        keepStoredDescription(row);
    }
    for (const auto& row : rows) {
        updateTableExercise("Exercise", row);
    }
    for (const auto& row : rows) {
        insertRecordIntoTableExercise("Exercise", row);
    }
}

void KVCatalogManager::keepStoredDescription(KVExerciseRow& row) {
    // Only empty descriptions are looked up, and none after a failure.
    if (failed_ || !row.description.empty()) {
        return;
    }
    // Takes one stored non-empty description matching the id or the name, with id matches first.
    // For id 100060 with an empty description, a row with that id and text B wins over a row with
    // the same name and text A.
    SQLiteStatement statement(
        connection_.handle(),
        "SELECT description FROM EXERCISE WHERE (id = ?1 OR name = ?2) AND description <> '' "
        "ORDER BY id = ?1 DESC LIMIT 1");
    statement.bindText(1, row.id);
    statement.bindText(2, row.name);
    const auto stored =
        statement.firstRowChecked([](const SQLiteStatement& found) { return found.textOrEmpty(0); });
    // A failed read stops the work; when no row matches, the description stays empty.
    if (stored.failed()) {
        failed_ = true;
    } else if (*stored) {
        row.description = **stored;
    }
}

void KVCatalogManager::writeRows(const KVCatalogWorkout& workout, bool withExerciseRows) {
    for (const auto& row : workout.rows) {
        // A separator is written as a workout row: the heading goes where the exercise name goes,
        // with the fixed placeholders "musclegroup" and "id".
        if (row.isSeparator()) {
            insertWorkoutWithName(workout.name, row.header, row.order, "YES", "musclegroup", "", "", "id",
                                  workout.description, "NO", "90");
            continue;
        }
        const auto* exercise = KVBuiltInExercises::withID(row.exerciseID);
        // File style passes false because the parser writes these rows; ids missing from the
        // built-in table are skipped.
        if (!withExerciseRows || !exercise) {
            continue;
        }
        // Repetitions get the unit of the exercise's group, so "12" becomes "12", a space and the
        // repetitions word, and a Cardio "20" gets the minutes word. Empty repetitions stay empty.
        const std::string reps = row.reps.empty() ? "" : row.reps + " " + unitWordFor(exercise->musclegroup);
        insertWorkoutWithName(workout.name, platform::LocalizedCatalogue(exercise->nameKey()), row.order,
                              "NO", exercise->musclegroup, row.sets, reps, row.exerciseID,
                              workout.description, row.superset, row.rest);
    }
}

ReadResult<std::vector<const KVCatalogWorkout*>> KVCatalogManager::workoutsNotInstalled(
    const KVCatalogInstallation& installation) {
    // One failed check fails the whole list, and callers then write no workouts. The pointers
    // point into installation.workouts and are valid only as long as it lives.
    std::vector<const KVCatalogWorkout*> missing;
    for (const auto& workout : installation.workouts) {
        const auto installed = checkIfExistWorkoutName(workout.name);
        if (installed.failed()) {
            return ReadResult<std::vector<const KVCatalogWorkout*>>::failure();
        }
        if (!*installed) {
            missing.push_back(&workout);
        }
    }
    return missing;
}

void KVCatalogManager::installInline(const KVCatalogInstallation& installation) {
    openDB();
    // When the database does not open, nothing is written and no close is attempted.
    if (!connection_.isOpen()) {
        return;
    }
    const auto missing = workoutsNotInstalled(installation);
    // Exercises are written only when at least one workout is missing. A failed check, or every
    // workout already present, leaves the database untouched.
    if (missing && !missing->empty()) {
        const bool committed = inTransaction([&] {
            writeExercises(installation.exercises);
            // Every missing workout's name row goes in before any content row.
            for (const auto* workout : *missing) {
                insertNameForWorkout(workout->name, workout->description, workout->order);
            }
            for (const auto* workout : *missing) {
                writeRows(*workout, true);
            }
        });
        if (committed) {
            // The watch hears of the rows only after the commit.
            sendToWatch();
        }
    }
    closeDB();
}

std::vector<std::string> KVCatalogManager::idsNotHeldByUserExercises(const std::vector<std::string>& ids) {
    std::vector<std::string> kept;
    for (const auto& id : ids) {
        const auto* row = KVBuiltInExercises::withID(id);
        // An id missing from the built-in table is kept. A built-in id is dropped when a user
        // exercise already holds its name in the current language.
        if (!row ||
            !KVUserExercises::holdName(connection_.handle(), platform::LocalizedCatalogue(row->nameKey()))) {
            kept.push_back(id);
        }
    }
    return kept;
}

void KVCatalogManager::installFromFiles(const KVCatalogInstallation& installation) {
    openDB();
    if (!connection_.isOpen()) {
        return;
    }
    RZCSVParser parser;
    bool installed = false;
    {
        // The loader writes on this connection, so its exercises and exercise rows join the
        // installation's transaction.
        const SQLiteConnection::SharedOnThisThread shared(filePath(), connection_);
        installed = inTransaction([&] {
            // Unlike inline style, the parser prepares exercises even when every workout is
            // already installed.
            parser.prepareExercisesForWorkoutWithIDS(idsNotHeldByUserExercises(installation.exerciseIDs()));
            // failed_ takes the parser's state, so a parser failure stops later writes and the
            // transaction is not committed.
            failed_ = parser.failed();
            if (const auto missing = workoutsNotInstalled(installation)) {
                writeWorkoutsFromFiles(parser, *missing);
            }
        });
    }
    // The braces end the sharing before closeDB runs, and the watch is told only after the close.
    closeDB();
    if (installed) {
        sendToWatch();
    }
}

void KVCatalogManager::writeWorkoutsFromFiles(RZCSVParser& parser,
                                              const std::vector<const KVCatalogWorkout*>& workouts) {
    // First every name row and separator, then the parser's exercise rows, each with the bare
    // repetitions of the catalogue row.
    for (const auto* workout : workouts) {
        insertNameForWorkout(workout->name, workout->description, workout->order);
        writeRows(*workout, false);
    }
    for (const auto* workout : workouts) {
        for (const auto& row : workout->rows) {
            // Once failed_ is set no further parser call runs; after each call, the parser's
            // failure state is copied into failed_.
            if (!failed_ && !row.isSeparator()) {
                parser.insertWorkoutwithExerciseID(row.exerciseID, row.order, row.sets, row.reps,
                                                   workout->name, workout->description, row.superset,
                                                   row.rest);
                failed_ = parser.failed();
            }
        }
    }
}

void KVCatalogManager::insertExercisesPart2() {
    openDB();
    if (!connection_.isOpen()) {
        return;
    }
    std::vector<KVInlineExercise> exercises;
    for (const auto& row : KVBuiltInExercises::rows()) {
        // Both bounds are inclusive. Each exercise keeps the table's secondary muscle and gets its
        // description, and all are written in one transaction.
        if (row.number() >= kFirstSecondListNumber && row.number() <= kLastSecondListNumber) {
            exercises.push_back({row.id, "", true});
        }
    }
    if (inTransaction([&] { writeExercises(exercises); })) {
        sendToWatch();
    }
    closeDB();
}

// Inline style: the catalogue writes the exercises and all rows itself.
void KVCatalogManager::insertRoutine1() {
    installInline(KVCatalogWorkouts::routine1());
}

void KVCatalogManager::insertRoutine2() {
    installInline(KVCatalogWorkouts::routine2());
}

void KVCatalogManager::insert4dayssplithome() {
    installInline(KVCatalogWorkouts::fourDaySplitHome());
}

void KVCatalogManager::insertRoutineChest() {
    installInline(KVCatalogWorkouts::routineChest());
}

void KVCatalogManager::insertRoutineBack() {
    installInline(KVCatalogWorkouts::routineBack());
}

void KVCatalogManager::insertRoutineShoulders() {
    installInline(KVCatalogWorkouts::routineShoulders());
}

void KVCatalogManager::insertRoutineLegs() {
    installInline(KVCatalogWorkouts::routineLegs());
}

void KVCatalogManager::insertFatLossWorkout() {
    installInline(KVCatalogWorkouts::fatLoss());
}

void KVCatalogManager::insertHSTworkout() {
    installInline(KVCatalogWorkouts::hst());
}

void KVCatalogManager::beachBodyWorkout() {
    installInline(KVCatalogWorkouts::beachBody());
}

// File style: the parser writes the exercises and exercise rows, and the catalogue writes name
// rows and separators.
void KVCatalogManager::insertWorkout1() {
    installFromFiles(KVCatalogWorkouts::workout1());
}

void KVCatalogManager::insert3daysplithome() {
    installFromFiles(KVCatalogWorkouts::threeDaySplitHome());
}

void KVCatalogManager::insert3daysplit() {
    installFromFiles(KVCatalogWorkouts::threeDaySplit());
}

void KVCatalogManager::bellyFat() {
    installFromFiles(KVCatalogWorkouts::bellyFat());
}

void KVCatalogManager::weightLossGymNEW() {
    installFromFiles(KVCatalogWorkouts::weightLossGym());
}

void KVCatalogManager::demoWorkoutNEW() {
    installFromFiles(KVCatalogWorkouts::demoWorkout());
}

void KVCatalogManager::ninfaBopGym() {
    installFromFiles(KVCatalogWorkouts::ninfaBopGym());
}

void KVCatalogManager::ninfaGreatPosture() {
    installFromFiles(KVCatalogWorkouts::ninfaGreatPosture());
}

void KVCatalogManager::ninfaCoolGirl() {
    installFromFiles(KVCatalogWorkouts::ninfaCoolGirl());
}

void KVCatalogManager::ninfaFitWithDumbbels() {
    installFromFiles(KVCatalogWorkouts::ninfaFitWithDumbbels());
}

void KVCatalogManager::ninfaBackHome() {
    installFromFiles(KVCatalogWorkouts::ninfaBackHome());
}

void KVCatalogManager::ninfaBackGym() {
    installFromFiles(KVCatalogWorkouts::ninfaBackGym());
}

void KVCatalogManager::ninfaFatBurnerGym() {
    installFromFiles(KVCatalogWorkouts::ninfaFatBurnerGym());
}

void KVCatalogManager::ninfaLeanWaist() {
    installFromFiles(KVCatalogWorkouts::ninfaLeanWaist());
}

void KVCatalogManager::ninfaFatBurnerHome() {
    installFromFiles(KVCatalogWorkouts::ninfaFatBurnerHome());
}

void KVCatalogManager::ninfa3DaySplit() {
    installFromFiles(KVCatalogWorkouts::ninfa3DaySplit());
}

bool KVCatalogManager::personalWorkoutIsRestoring(bool restoring, long andWorkoutNumber,
                                                  bool shouldShowThanksMessage,
                                                  const std::function<void()>& completion) {
    // The completion, if one is given, runs after the work whether or not a workout was made.
    const bool made = personalWorkoutIsRestoring(restoring, andWorkoutNumber, shouldShowThanksMessage);
    if (completion) {
        completion();
    }
    return made;
}

// The three arguments are ignored; the result depends only on the database opening and on
// makePersonalWorkout. Any failure is reported through WriteFailure::tell.
bool KVCatalogManager::personalWorkoutIsRestoring(bool, long, bool) {
    openDB();
    const bool made = connection_.isOpen() && makePersonalWorkout();
    closeDB();
    if (!made) {
        WriteFailure::tell();
    }
    return made;
}

// The keychain's counter and record name a workout only once it is stored, and the answers are
// kept for the next Save until then.
bool KVCatalogManager::makePersonalWorkout() {
    // Without knowing which names are free no workout is made.
    const auto name = GeneratedWorkoutName::unique(
        personalWorkoutName(),
        [this](const std::string& candidate) { return checkIfExistWorkoutName(candidate); });
    // A failed name lookup gives up before anything is drawn or written.
    if (name.failed()) {
        return false;
    }
    const KVPersonalWorkoutPools pools;
    auto& standard = KVDefaults::standard();
    const auto answers = PersonalWorkoutQuestions::storedAnswers(standard);
    // The exercises are drawn once, and their drawn indices are kept in the record.
    const KVPersonalWorkoutPicks picks(pools, KVPersonalWorkoutPicks::draw(pools));

    PersonalWorkoutRecord record;
    record.name = *name;
    record.description = personalWorkoutDescription(answers);
    record.answers = answers;
    record.drawnIndices = picks.drawnIndices();
    // The name is checked again inside the transaction. A failed read rolls everything back, and
    // the name row and day plan are written only while the name is still free.
    const bool committed = inTransaction([&] {
        writePersonalWorkoutExercises(picks);
        const auto taken = checkIfExistWorkoutName(record.name);
        if (taken.failed()) {
            failed_ = true;
        } else if (!*taken) {
            insertNameForWorkout(record.name, record.description, "0");
            writePersonalWorkoutDayPlan(record.name, record.description, answers, picks);
        }
    });
    if (!committed) {
        return false;
    }
    // After the commit, in this order: the watch statements, the analytics event, the keychain
    // record under the raised count, then clearing the answers.
    sendToWatch();
    logPersonalWorkoutEvent(answers);
    auto keychain = TQKeychain();
    record.storeInKeychain(keychain, raisedPersonalWorkoutCount(keychain));
    PersonalWorkoutQuestions::clearAnswers(standard);
    return true;
}

void KVCatalogManager::writePersonalWorkoutExercises(const KVPersonalWorkoutPicks& picks) {
    std::vector<KVExerciseRow> rows;
    // Every pick goes through writeExerciseRows, so a pick with an empty description keeps a
    // description already stored.
    for (const auto* pick : picks.allPicks()) {
        rows.push_back(pick->row());
    }
    writeExerciseRows(std::move(rows));
}

void KVCatalogManager::writePersonalWorkoutDayPlan(const std::string& name, const std::string& description,
                                                   const PersonalWorkoutQuestions::Answers& answers,
                                                   const KVPersonalWorkoutPicks& picks) {
    using Q = PersonalWorkoutQuestions;
    // Targets for the sets and repetitions texts are fixed by level and goal; the plan's rows are
    // chosen by frequency, goal, place and level.
    const auto targets = KVPersonalWorkoutTargets::forAnswers(answers[Q::Level], answers[Q::Goal]);
    const auto place = answers[Q::Place];
    for (const auto& row :
         KVPersonalWorkoutDayPlans::rows(answers[Q::Frequency], answers[Q::Goal], place, answers[Q::Level])) {
        const std::string order = std::to_string(row.order);
        if (row.isSeparator()) {
            // Day headings are localized UI texts, with the day key itself as fallback.
            insertWorkoutWithName(name, platform::LocalizedUI(row.day, row.day), order, "YES", "musclegroup",
                                  "", "", "id", description, "NO", "90");
            continue;
        }
        // The pick comes from the pool the row names for the chosen place. Superset and rest are
        // always "NO" and "90".
        const auto& pick = picks.pick(row.pool(place), row.pick);
        insertWorkoutWithName(name, pick.name(), order, "NO", pick.musclegroup(),
                              KVPersonalWorkoutDayPlans::text(row.sets, targets),
                              KVPersonalWorkoutDayPlans::text(row.reps, targets), pick.exerciseID(),
                              description, "NO", "90");
    }
}
