/*
 * Builds the built-in workouts as KVCatalogInstallation values, the input of KVCatalogManager's
 * install paths; nothing here touches the database. Each public function lays out one or more
 * workouts as rows: exercise rows come from compact tables, through items when each row has its
 * own targets or through uniform when all rows share them. Separator rows carry day or superset
 * headings at their own order numbers, so the two kinds of row share one numbering. Names,
 * descriptions and headings are looked up in the catalogue and UI texts on every call, so each
 * result follows the current language.
 */
#include "catalog/KVCatalogWorkouts.h"

#include <algorithm>
#include <utility>

#include "catalog/KVBuiltInExercises.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormat.h"

namespace {

using Style = KVCatalogInstallation::Style;
using CatalogRows = std::vector<KVCatalogRow>;

// An exercise row with its own targets.
struct Item {
    // The row's place in the workout, in the same numbering as the separator rows; items writes it
    // out as decimal text.
    int order;
    const char* id;
    // Targets stay text and pass through unchanged; several tables give an empty sets value with
    // only a reps count, as in {1, "100070", "", "5"}.
    const char* sets;
    const char* reps;
    // Unless a table says otherwise a row is not in a superset and rests "90". In beachBody and
    // weightLossGym the first row of a superset pair rests "1" and the second the full rest.
    const char* superset = "NO";
    const char* rest = "90";
};

// Exercise rows that share their targets, as (order, id).
using Plain = std::vector<std::pair<int, const char*>>;

// Catalogue text for a workout name, description or description block, looked up again on every
// call.
std::string text(const std::string& key) {
    return platform::LocalizedCatalogue(key);
}

// The key is passed twice to LocalizedUI, once to look up and once as the text used when no entry
// exists.
std::string ui(const std::string& key) {
    return platform::LocalizedUI(key, key);
}

// Fills the "%@" placeholders of the pattern in turn with the arguments, as every pattern in this
// file uses it: "%@: %@" with {"Monday", "Biceps"} gives the two texts around a colon.
std::string format(const std::string& pattern, const std::vector<std::string>& arguments) {
    return platform::stringWithFormat(pattern, arguments);
}

// A heading filled with "UI" texts, each defaulting to its key.
std::string heading(const std::string& pattern, const std::vector<std::string>& keys) {
    // Each key is looked up separately, so heading("%@: %@, %@", {"Wednesday", "Back", "Triceps"})
    // reads "Wednesday: Back, Triceps" when every UI text equals its key.
    std::vector<std::string> texts;
    for (const auto& key : keys) {
        texts.push_back(ui(key));
    }
    return format(pattern, texts);
}

// The number is written into the pattern itself and only the word is an argument: supersetTitle(2)
// gives "<Superset> 2".
std::string supersetTitle(int number) {
    return format("%@ " + std::to_string(number), {text("Superset")});
}

// A row holding only a heading and an order, every other field left at its default. The heading
// may be blank: beachBody passes " " and weightLossGym "" as plain dividers.
KVCatalogRow separator(std::string header, int order) {
    KVCatalogRow row;
    row.header = std::move(header);
    row.order = std::to_string(order);
    return row;
}

// One exercise row per entry, in table order, with an empty header: {3, "100030", "2", "8", "YES",
// "1"} becomes order "3", sets "2", reps "8", superset "YES", rest "1".
CatalogRows items(const std::vector<Item>& entries) {
    CatalogRows rows;
    for (const auto& entry : entries) {
        rows.push_back(
            {"", entry.id, std::to_string(entry.order), entry.sets, entry.reps, entry.superset, entry.rest});
    }
    return rows;
}

// Like items, but every row takes the same sets, reps and rest and is marked "NO" for superset;
// the rest stays "90" unless given, as ninfaFatBurnerHome gives "30".
CatalogRows uniform(const Plain& entries, const char* sets, const char* reps, const char* rest = "90") {
    CatalogRows rows;
    for (const auto& [order, id] : entries) {
        rows.push_back({"", id, std::to_string(order), sets, reps, "NO", rest});
    }
    return rows;
}

// Takes first by value and appends a copy of second, so callers chain it as rows = joined(rows,
// ...); first's rows stay ahead of second's.
CatalogRows joined(CatalogRows first, const CatalogRows& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Day separators "<Day> 1", "<Day> 2", ... at the given orders.
CatalogRows numberedDays(const std::vector<int>& orders) {
    // The day count is the length of the list and the heading number counts from 1:
    // numberedDays({0, 9, 18}) gives "<Day> 1" at order 0, "<Day> 2" at 9 and "<Day> 3" at 18.
    CatalogRows rows;
    for (size_t day = 0; day < orders.size(); ++day) {
        rows.push_back(separator(heading("%@ " + std::to_string(day + 1), {"Day"}), orders[day]));
    }
    return rows;
}

std::string blocks(const std::vector<std::string>& parts) {
    // Joins the parts with a blank line between them and none before the first: {"A", "B", "C"}
    // gives "A\n\nB\n\nC". An empty first part adds no separator, while an empty later part still
    // adds one.
    std::string description;
    for (const auto& part : parts) {
        description += (description.empty() ? "" : "\n\n") + part;
    }
    return description;
}

// Fills WBlockDays with a count given as text, such as "2".
std::string days(const std::string& count) {
    return format(text("WBlockDays"), {count});
}

std::string level(const std::string& levelKey, const std::string& sets, const std::string& reps,
                  const std::string& rest) {
    // The level name is itself a catalogue key and is localized before the sets, reps and rest
    // fill WBlockSetsReps in that order, e.g. level("Beginner", "2", "15", "60").
    return format(text("WBlockSetsReps"), {text(levelKey), sets, reps, rest});
}

std::string tempo(const std::string& tempoKey, const std::string& count) {
    // Both the tempo name and its count fill WBlockTempo, e.g. tempo("fast", "3").
    return format(text("WBlockTempo"), {text(tempoKey), count});
}

std::string joinedTexts(const std::string& first, const std::string& second) {
    // Two catalogue texts joined by one space, for a block built from two keys.
    return text(first) + " " + text(second);
}

std::string oneSide() {
    return text("WBlockOneSideExercises");
}

std::string notes() {
    return text("WBlockNotes");
}

std::string warmup() {
    return text("WBlockWarmup");
}

std::string fatFood() {
    return text("WBlockFatFood");
}

std::string circuit() {
    // The "Can" form of the circuit block; bellyFat builds the "Must" form itself with
    // joinedTexts.
    return joinedTexts("WBlockCircleTrainingCan", "WBlockCircleTrainingDescription");
}

// One inline exercise per id, in the given order and with an empty second field. The flag is false
// only for an id whose built-in exercise has muscle group "Cardio"; an id with no built-in row
// counts as not Cardio.
std::vector<KVInlineExercise> workoutExercises(const std::vector<std::string>& ids) {
    std::vector<KVInlineExercise> exercises;
    for (const auto& id : ids) {
        const auto* row = KVBuiltInExercises::withID(id);
        exercises.push_back({id, "", !row || row->musclegroup != "Cardio"});
    }
    return exercises;
}

KVCatalogWorkout workout(const std::string& nameKey, std::string description, CatalogRows rows) {
    // The name key is localized here; the third field is "0" for every workout made this way,
    // while hst gives its four workouts "11111" to "11114".
    return {text(nameKey), std::move(description), "0", std::move(rows)};
}

KVCatalogInstallation installation(Style style, KVCatalogWorkout only) {
    // An installation of exactly one workout. Only the Inline style derives its exercises from the
    // workout's ids; a File-style one leaves them empty, since those come from the exercise files.
    KVCatalogInstallation result;
    result.style = style;
    result.workouts.push_back(std::move(only));
    if (style == Style::Inline) {
        result.exercises = workoutExercises(result.exerciseIDs());
    }
    return result;
}

KVCatalogInstallation inlineWorkout(const std::string& key, CatalogRows rows) {
    // The key names both texts: inlineWorkout("routine1", ...) reads "routine1ExtraName" and
    // "routine1WorkoutDescription".
    return installation(Style::Inline,
                        workout(key + "ExtraName", text(key + "WorkoutDescription"), std::move(rows)));
}

KVCatalogInstallation fileWorkout(const std::string& nameKey, std::string description, CatalogRows rows) {
    // Unlike inlineWorkout the name key is used as given and the description arrives already
    // built, usually through blocks.
    return installation(Style::File, workout(nameKey, std::move(description), std::move(rows)));
}

KVCatalogInstallation routine(const std::string& key, const Plain& entries) {
    // Three sets of ten with rest "90" and no separators; routineChest and routineLegs adjust the
    // result afterwards.
    return inlineWorkout(key, uniform(entries, "3", "10"));
}

CatalogRows threeDaySplitSeparators() {
    // Day headings at orders 0, 9 and 16, so the exercise rows of both three-day workouts fill 1
    // to 8, 10 to 15 and 17 onwards.
    return {separator(heading("%@: %@, %@, %@", {"Monday", "Chest", "Biceps", "Abdominals"}), 0),
            separator(heading("%@: %@, %@", {"Wednesday", "Back", "Triceps"}), 9),
            separator(heading("%@: %@, %@, %@", {"Friday", "Shoulders", "Legs", "Abdominals"}), 16)};
}

CatalogRows fourDaySeparators() {
    // Day headings at orders 0, 8, 15 and 23 for workout1 and fourDaySplitHome.
    return {separator(heading("%@: %@ + %@", {"Monday", "Shoulders", "Abdominals"}), 0),
            separator(heading("%@: %@ + %@", {"Tuesday", "Chest", "Biceps"}), 8),
            separator(heading("%@: %@ + %@", {"Thursday", "Back", "Triceps"}), 15),
            separator(heading("%@: %@ + %@", {"Friday", "Legs", "Abdominals"}), 23)};
}

// The women's workouts: name "<key>ExtraName", its own introduction "<key>WorkoutDescription1".
std::string ninfaName(const std::string& key) {
    // Returns the bare key, not a text; fileWorkout localizes it.
    return key + "ExtraName";
}

std::string intro(const std::string& key) {
    // Only some of the women's workouts put this introduction into their description;
    // ninfaBackGym, ninfaLeanWaist and ninfa3DaySplit leave it out.
    return text(key + "WorkoutDescription1");
}

}  // namespace

KVCatalogInstallation KVCatalogWorkouts::routine1() {
    // Seven rows with no separators, all resting "60" except the last, which has no sets value, 20
    // reps and rest "1".
    return inlineWorkout("routine1", items({{1, "10003", "2", "12", "NO", "60"},
                                            {2, "10005", "2", "12", "NO", "60"},
                                            {3, "10007", "2", "12", "NO", "60"},
                                            {4, "10002", "2", "12", "NO", "60"},
                                            {5, "10004", "2", "12", "NO", "60"},
                                            {6, "1000210", "2", "12", "NO", "60"},
                                            {7, "100065", "", "20", "NO", "1"}}));
}

KVCatalogInstallation KVCatalogWorkouts::routine2() {
    // This workout starts at order 1, not 0: the Monday heading takes 1 and its rows 2 to 7.
    CatalogRows rows = {separator(heading("%@: %@", {"Monday", "Biceps"}), 1)};
    rows = joined(rows, items({{2, "1000169", "4", "10"},
                               {3, "100010", "4", "10"},
                               {4, "1000165", "4", "10"},
                               {5, "1000190", "4", "10"},
                               {6, "1000199", "2", "10"},
                               {7, "1000187", "2", "10"}}));
    // The Wednesday heading takes order 8, between the Monday rows and the rows 9 to 14.
    rows.push_back(separator(heading("%@: %@", {"Wednesday", "Triceps"}), 8));
    rows = joined(rows, items({{9, "100022", "2", "15"},
                               {10, "1000112", "2", "15"},
                               {11, "100016", "4", "10"},
                               {12, "100023", "4", "10"},
                               {13, "100018", "2", "10"},
                               {14, "100019", "2", "10"}}));
    return inlineWorkout("routine2", rows);
}

KVCatalogInstallation KVCatalogWorkouts::fatLoss() {
    // Goes through installation directly with its own "weightloss" keys; 100070 comes back at
    // orders 1, 5, 10 and 15 with no sets value and 5 reps, and each inline exercise is listed
    // once per occurrence in exerciseIDs.
    return installation(
        Style::Inline,
        workout("weightlossExtraName", text("weightlossWorkoutDescription"),
                items({{1, "100070", "", "5"},    {2, "1000219", "2", "30"},  {3, "1000220", "2", "30"},
                       {4, "1000245", "2", "30"}, {5, "100070", "", "5"},     {6, "100030", "2", "30"},
                       {7, "100084", "2", "30"},  {8, "100016", "2", "30"},   {9, "100024", "2", "30"},
                       {10, "100070", "", "5"},   {11, "1000252", "2", "10"}, {12, "100036", "2", "30"},
                       {13, "100010", "2", "30"}, {14, "100011", "2", "30"},  {15, "100070", "", "5"},
                       {16, "100048", "2", "30"}, {17, "1000271", "2", "30"}, {18, "10003", "2", "30"},
                       {19, "10007", "2", "30"},  {20, "10005", "2", "30"}})));
}

KVCatalogInstallation KVCatalogWorkouts::fourDaySplitHome() {
    // The rows are not listed in order: 28 and 29 stand among the Monday rows of the table, while
    // their order numbers put them after the Friday heading at 23.
    return inlineWorkout(
        "4daysplithome",
        joined(fourDaySeparators(),
               items({{1, "100044", "3", "10"},   {2, "100090", "3", "10"},   {3, "1000305", "3", "10"},
                      {28, "1000301", "2", "15"}, {6, "1000342", "2", "15"},  {29, "1000329", "2", "15"},
                      {7, "1000320", "2", "15"},  {10, "100029", "3", "10"},  {9, "100030", "3", "10"},
                      {11, "1000379", "3", "10"}, {12, "100084", "3", "10"},  {13, "100011", "3", "10"},
                      {14, "100014", "3", "10"},  {16, "1000356", "3", "10"}, {17, "100036", "3", "10"},
                      {19, "1000349", "3", "10"}, {21, "100016", "3", "10"},  {20, "100022", "3", "10"},
                      {24, "1000220", "3", "10"}, {25, "1000233", "3", "10"}, {27, "100053", "3", "10"}})));
}

KVCatalogInstallation KVCatalogWorkouts::routineChest() {
    auto result =
        routine("RoutineChest",
                {{1, "100093"}, {2, "100025"}, {3, "100029"}, {4, "100099"}, {5, "100084"}, {6, "100031"}});
    // routine builds no separators, so the front row is order 1, id 100093; it alone becomes 2
    // sets of 15, its rest staying "90".
    auto& pushUps = result.workouts.front().rows.front();
    pushUps.sets = "2";
    pushUps.reps = "15";
    return result;
}

KVCatalogInstallation KVCatalogWorkouts::routineBack() {
    return routine(
        "RoutineBack",
        {{1, "100039"}, {2, "100040"}, {3, "100036"}, {4, "100035"}, {5, "1000256"}, {6, "100042"}});
}

KVCatalogInstallation KVCatalogWorkouts::routineShoulders() {
    return routine(
        "RoutineShoulders",
        {{1, "100048"}, {2, "100052"}, {3, "100090"}, {4, "100086"}, {5, "100043"}, {6, "100045"}});
}

KVCatalogInstallation KVCatalogWorkouts::routineLegs() {
    auto result =
        routine("RoutineLegs", {{1, "100060"}, {2, "100058"}, {3, "1000229"}, {4, "100064"}, {5, "100062"}});
    // Only the first inline exercise, in the order exerciseIDs lists them, gets a secondary
    // muscle; the rows are unchanged.
    result.exercises.front().secondaryMuscle = "Gastrocnemius";
    return result;
}

KVCatalogInstallation KVCatalogWorkouts::hst() {
    const std::vector<const char*> ids = {"100033",  "100048",  "100075", "1000267", "100059", "100064",
                                          "1000171", "1000151", "10003",  "10005",   "10007"};
    // A cycle's rows take orders 1 to 11 and two sets each: the first eight ids use the cycle's
    // reps, the last three 20 reps. cycleRows("10", "60") gives order "9", id 10003, reps "20",
    // rest "60".
    const auto cycleRows = [&ids](const char* reps, const char* rest) {
        CatalogRows rows;
        for (size_t index = 0; index < ids.size(); ++index) {
            rows.push_back(
                {"", ids[index], std::to_string(index + 1), "2", index < 8 ? reps : "20", "NO", rest});
        }
        return rows;
    };
    CatalogRows preparation;
    // The preparation workout has only the first eight ids, with empty sets and reps and rest "1".
    for (size_t index = 0; index < 8; ++index) {
        preparation.push_back({"", ids[index], std::to_string(index + 1), "", "", "NO", "1"});
    }
    // The pattern takes the cycle number as its one argument: format(cycleName, {"2"}) names the
    // second cycle.
    const std::string cycleName = text("hstworkoutName");
    // Built by hand because it holds four workouts; its style is not set here and keeps the type's
    // default.
    KVCatalogInstallation result;
    result.workouts = {
        {format("HST - %@", {text("preparation")}), text("hstworkoutCycle1Description"), "11111",
         preparation},
        {format(cycleName, {"1"}), text("hstworkoutCycle2Description"), "11112", cycleRows("15", "30")},
        {format(cycleName, {"2"}), text("hstworkoutCycle3Description"), "11113", cycleRows("10", "60")},
        {format(cycleName, {"3"}), text("hstworkoutCycle4Description"), "11114", cycleRows("5", "90")},
    };
    // The same eleven ids as the rows, with 10005 and 10007 in swapped positions.
    result.exercises = workoutExercises({"100033", "100048", "100075", "1000267", "100059", "100064",
                                         "1000171", "1000151", "10003", "10007", "10005"});
    return result;
}

KVCatalogInstallation KVCatalogWorkouts::beachBody() {
    const auto day = [](int number, const char* weekday) {
        // Number and weekday both land in the heading: day(3, "Thursday") gives "<Day> 3 -
        // <Thursday>".
        return format("%@ " + std::to_string(number) + " - %@", {ui("Day"), ui(weekday)});
    };
    // Day 1 has row 1, then superset headings at 2, 5 and 8, each over two rows, and a blank
    // divider at 11 before rows 12 and 13. Day 2 at 14 holds only row 15, Day 3 repeats Day 1's
    // layout from 16, and Day 4 at 30 holds row 31.
    const CatalogRows separators = {separator(day(1, "Monday"), 0),
                                    separator(supersetTitle(1), 2),
                                    separator(supersetTitle(2), 5),
                                    separator(supersetTitle(3), 8),
                                    separator(" ", 11),
                                    separator(day(2, "Tuesday"), 14),
                                    separator(day(3, "Thursday"), 16),
                                    separator(supersetTitle(1), 18),
                                    separator(supersetTitle(2), 21),
                                    separator(supersetTitle(3), 24),
                                    separator(" ", 27),
                                    separator(day(4, "Friday"), 30)};
    return inlineWorkout(
        "beachbody",
        joined(separators,
               items({{1, "100056", "3", "8", "NO", "90"},    {3, "100030", "2", "8", "YES", "1"},
                      {4, "100036", "2", "8", "YES", "90"},   {6, "100039", "2", "8", "YES", "1"},
                      {7, "100051", "2", "8", "YES", "90"},   {9, "100052", "2", "12", "YES", "1"},
                      {10, "100045", "2", "12", "YES", "90"}, {12, "1000208", "3", "10", "NO", "30"},
                      {13, "10001", "3", "10", "NO", "30"},   {15, "100066", "", "45", "NO", "90"},
                      {17, "100059", "3", "8", "NO", "90"},   {19, "100038", "2", "8", "YES", "1"},
                      {20, "100048", "2", "8", "YES", "90"},  {22, "100033", "2", "8", "YES", "1"},
                      {23, "100040", "2", "8", "YES", "90"},  {25, "1000153", "2", "8", "YES", "1"},
                      {26, "1000151", "2", "8", "YES", "90"}, {28, "10003", "3", "15", "NO", "30"},
                      {29, "1000210", "3", "15", "NO", "30"}, {31, "100065", "", "30", "NO", "90"}})));
}

KVCatalogInstallation KVCatalogWorkouts::workout1() {
    // File style: only the rows and texts are given here, the exercises come from the exercise
    // files.
    return fileWorkout(
        "workout1ExtraName", text("workout1WorkoutDescription"),
        joined(fourDaySeparators(),
               items({{1, "100050", "3", "10"},   {2, "100045", "3", "10"},   {3, "100049", "3", "10"},
                      {4, "100086", "3", "10"},   {5, "100075", "3", "10"},   {6, "10005", "2", "15"},
                      {7, "10002", "2", "15"},    {9, "100025", "3", "10"},   {10, "100029", "3", "10"},
                      {11, "100097", "3", "10"},  {12, "100031", "3", "10"},  {13, "1000158", "3", "10"},
                      {14, "100010", "3", "10"},  {16, "100039", "3", "10"},  {17, "100040", "3", "10"},
                      {18, "100037", "3", "10"},  {19, "100035", "3", "10"},  {20, "1000142", "3", "10"},
                      {21, "1000152", "3", "10"}, {24, "100061", "3", "10"},  {25, "100060", "3", "10"},
                      {26, "100064", "3", "10"},  {27, "1000229", "3", "10"}, {28, "10003", "2", "15"},
                      {29, "10007", "2", "15"}})));
}

KVCatalogInstallation KVCatalogWorkouts::threeDaySplitHome() {
    // Same layout as threeDaySplit with home exercises; the last two rows of each take 2 sets of
    // 15.
    return fileWorkout(
        "3daysplithomeExtraName", text("3daysplithomeWorkoutDescription"),
        joined(threeDaySplitSeparators(),
               items({{1, "1000372", "3", "15"},  {2, "1000380", "3", "10"},  {3, "1000373", "3", "10"},
                      {4, "1000153", "3", "10"},  {5, "1000166", "3", "10"},  {6, "1000415", "3", "10"},
                      {7, "1000210", "2", "15"},  {8, "10005", "2", "15"},    {10, "1000256", "3", "10"},
                      {11, "100036", "3", "10"},  {12, "1000362", "3", "10"}, {13, "1000127", "3", "10"},
                      {14, "1000133", "3", "10"}, {15, "1000145", "3", "10"}, {17, "1000430", "3", "10"},
                      {18, "1000271", "3", "10"}, {19, "100046", "3", "10"},  {20, "1000219", "3", "10"},
                      {21, "1000221", "3", "10"}, {22, "1000242", "3", "15"}, {23, "10004", "2", "15"},
                      {24, "1000337", "2", "15"}})));
}

KVCatalogInstallation KVCatalogWorkouts::threeDaySplit() {
    return fileWorkout(
        "3daysplitExtraName", text("3daysplitWorkoutDescription"),
        joined(threeDaySplitSeparators(),
               items({{1, "100032", "3", "10"},   {2, "1000377", "3", "10"},  {3, "100026", "3", "10"},
                      {4, "1000187", "3", "10"},  {5, "100012", "3", "10"},   {6, "1000318", "3", "10"},
                      {7, "1000343", "2", "15"},  {8, "1000316", "2", "15"},  {10, "1000268", "3", "10"},
                      {11, "1000350", "3", "10"}, {12, "1000348", "3", "10"}, {13, "1000352", "3", "10"},
                      {14, "1000152", "3", "10"}, {15, "1000142", "3", "10"}, {17, "100050", "3", "10"},
                      {18, "1000435", "3", "10"}, {19, "1000306", "3", "10"}, {20, "1000229", "3", "10"},
                      {21, "1000303", "3", "10"}, {22, "1000270", "3", "10"}, {23, "1000300", "2", "15"},
                      {24, "1000327", "2", "15"}})));
}

KVCatalogInstallation KVCatalogWorkouts::bellyFat() {
    // Unlike the other descriptions this uses the "Must" circuit text, then the one-side, fast
    // tempo, notes, food and warm-up blocks.
    const std::string description =
        blocks({days("2"), joinedTexts("WBlockCircleTrainingMust", "WBlockCircleTrainingDescription"),
                oneSide(), tempo("fast", "3"), notes(), fatFood(), warmup()});
    return fileWorkout(
        "weightlosshomeExtraShortName", description,
        joined(numberedDays({0, 13}),
               uniform({{1, "1000217"},  {2, "10003"},    {3, "1000219"},  {4, "1000321"},  {5, "1000349"},
                        {6, "1000264"},  {7, "100084"},   {8, "1000320"},  {9, "100044"},   {10, "10008"},
                        {11, "1000135"}, {12, "10001"},   {14, "1000228"}, {15, "1000338"}, {16, "1000256"},
                        {17, "1000335"}, {18, "100036"},  {19, "1000322"}, {20, "1000101"}, {21, "1000336"},
                        {22, "1000373"}, {23, "1000333"}, {24, "1000145"}, {25, "1000339"}},
                       "1", "30")));
}

KVCatalogInstallation KVCatalogWorkouts::weightLossGym() {
    const std::string description = blocks(
        {days("2"), joinedTexts("ninfaFatBurnerGymWorkoutDescription1", "supersetNote"),
         text("supersetDescription"), level("Beginner", "1", "12", "60"), level("Advanced", "2", "12", "30"),
         text("WBlockIntensity"), tempo("moderate", "5"), notes(), fatFood()});
    // The Day 1 heading at 0 and the Day 2 heading at 22.
    CatalogRows separators = {separator(heading(">>> %@ 1 <<<", {"Day"}), 0),
                              separator(heading(">>> %@ 2 <<<", {"Day"}), 22)};
    for (const int start : {2, 24}) {
        for (int superset = 0; superset < 4; ++superset) {
            // Each day holds four supersets five orders apart. For start 2, superset 2 gets its
            // title at 7, its pair at 8 and 9, a blank divider at 10 and the row 11 before the
            // next title at 12.
            separators.push_back(separator(supersetTitle(superset + 1), start + 5 * superset));
            separators.push_back(separator("", start + 5 * superset + 3));
        }
    }
    // The name key is the one ninfaFatBurnerGym gets from ninfaName, so both resolve to one
    // workout name, which the manager installs at most once.
    return fileWorkout("ninfaFatBurnerGymExtraName", description,
                       joined(separators, items({{1, "100066", "", "5"},
                                                 {3, "1000236", "2", "12", "YES", "1"},
                                                 {4, "1000106", "2", "12", "YES", "90"},
                                                 {6, "100070", "", "5"},
                                                 {8, "100055", "2", "12", "YES", "1"},
                                                 {9, "1000359", "2", "12", "YES", "90"},
                                                 {11, "100065", "", "5"},
                                                 {13, "100013", "2", "12", "YES", "1"},
                                                 {14, "1000151", "2", "12", "YES", "90"},
                                                 {16, "100070", "", "5"},
                                                 {18, "1000315", "2", "12", "YES", "1"},
                                                 {19, "1000345", "2", "12", "YES", "90"},
                                                 {21, "100066", "", "5", "NO", "1"},
                                                 {23, "100066", "", "5"},
                                                 {25, "1000237", "2", "12", "YES", "1"},
                                                 {26, "1000103", "2", "12", "YES", "90"},
                                                 {28, "100070", "", "5"},
                                                 {30, "1000234", "2", "12", "YES", "1"},
                                                 {31, "1000360", "2", "12", "YES", "90"},
                                                 {33, "100065", "", "5"},
                                                 {35, "1000182", "2", "12", "YES", "1"},
                                                 {36, "1000124", "2", "12", "YES", "90"},
                                                 {38, "100070", "", "5"},
                                                 {40, "1000339", "2", "12", "YES", "1"},
                                                 {41, "1000322", "2", "12", "YES", "90"},
                                                 {43, "100066", "", "5", "NO", "1"}})));
}

KVCatalogInstallation KVCatalogWorkouts::demoWorkout() {
    // The name key is ninfa3DaySplit's, and the day headings at 0 and 9 make two days.
    auto result =
        fileWorkout("ninfa3DaySplitExtraName",
                    blocks({days("2"), oneSide(), tempo("fast", "3"), notes(), fatFood(), warmup()}),
                    joined(numberedDays({0, 9}), uniform({{1, "1000106"},
                                                          {2, "100026"},
                                                          {3, "1000432"},
                                                          {4, "1000306"},
                                                          {5, "1000182"},
                                                          {6, "1000173"},
                                                          {7, "1000300"},
                                                          {8, "1000314"},
                                                          {10, "100035"},
                                                          {11, "1000350"},
                                                          {12, "100040"},
                                                          {13, "1000151"},
                                                          {14, "1000352"},
                                                          {15, "1000230"},
                                                          {16, "100057"},
                                                          {18, "100064"}},
                                                         "4", "15")));
    auto& name = result.workouts.front().name;
    // Replaces every '3' character of the localized name with '2', so the name differs from
    // ninfa3DaySplit's: "3 Days" would become "2 Days", and a "13" anywhere would become "12" as
    // well.
    std::replace(name.begin(), name.end(), '3', '2');
    return result;
}

KVCatalogInstallation KVCatalogWorkouts::ninfaBopGym() {
    const std::string key = "ninfaBopGym";
    // Three levels and two days at 0 and 9; id 10007 appears twice, at orders 3 and 13.
    return fileWorkout(
        ninfaName(key),
        blocks({intro(key), days("2"), level("Beginner", "2", "15", "60"), level("Advanced", "3", "20", "45"),
                level("Professionals", "4", "25", "30"), oneSide(), tempo("fast", "3"), notes(), warmup()}),
        joined(numberedDays({0, 9}), uniform({{1, "1000300"},
                                              {2, "100061"},
                                              {3, "10007"},
                                              {4, "100062"},
                                              {5, "1000339"},
                                              {6, "1000303"},
                                              {7, "100063"},
                                              {8, "1000211"},
                                              {10, "1000237"},
                                              {11, "1000342"},
                                              {12, "1000436"},
                                              {13, "10007"},
                                              {14, "1000219"},
                                              {15, "1000242"},
                                              {16, "100057"},
                                              {17, "1000344"}},
                                             "3", "20")));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaGreatPosture() {
    const std::string key = "ninfaGreatPosture";
    return fileWorkout(
        ninfaName(key),
        blocks({intro(key), days("2"), level("Beginner", "1", "12", "90"), level("Advanced", "2", "12", "60"),
                level("Professionals", "3", "12", "60"), oneSide(), tempo("moderate", "5"), circuit(),
                notes(), warmup()}),
        joined(numberedDays({0, 11}),
               uniform({{1, "100061"},   {2, "1000219"},  {3, "100075"},   {4, "1000254"}, {5, "100081"},
                        {6, "100026"},   {7, "1000435"},  {8, "100035"},   {9, "1000345"}, {10, "1000344"},
                        {12, "1000256"}, {13, "1000230"}, {14, "1000357"}, {15, "100040"}, {16, "1000106"},
                        {17, "1000271"}, {18, "100052"},  {19, "1000300"}, {20, "10007"},  {21, "1000264"}},
                       "2", "12")));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaCoolGirl() {
    const std::string key = "ninfaCoolGirl";
    return fileWorkout(
        ninfaName(key),
        blocks({intro(key), days("2"), level("Beginner", "2", "10", "90"), level("Advanced", "3", "10", "60"),
                oneSide(), tempo("moderate", "5"), text("ninfaCoolGirlWorkoutTipp"), notes(), warmup()}),
        joined(numberedDays({0, 11}),
               uniform({{1, "100055"},   {2, "1000239"},  {3, "100042"},   {4, "100025"},   {5, "100043"},
                        {6, "100051"},   {7, "100094"},   {8, "100021"},   {9, "1000324"},  {10, "10003"},
                        {12, "1000225"}, {13, "1000234"}, {14, "1000248"}, {15, "100073"},  {16, "100015"},
                        {17, "1000259"}, {18, "1000355"}, {19, "1000123"}, {20, "1000339"}, {21, "1000264"}},
                       "3", "10")));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaFitWithDumbbels() {
    const std::string key = "ninfaFitWithDumbbels";
    return fileWorkout(
        ninfaName(key),
        blocks({intro(key), days("2"), level("Beginner", "2", "10", "90"), level("Advanced", "3", "10", "60"),
                oneSide(), tempo("moderate", "5"), circuit(), notes(), warmup()}),
        joined(numberedDays({0, 11}),
               uniform({{1, "1000220"},  {2, "1000256"},  {3, "100031"},  {4, "100036"},  {5, "1000126"},
                        {6, "100048"},   {7, "1000190"},  {8, "100079"},  {9, "1000320"}, {10, "1000339"},
                        {12, "1000219"}, {13, "1000233"}, {14, "100075"}, {15, "100030"}, {16, "1000169"},
                        {17, "1000305"}, {18, "100024"},  {19, "100052"}, {20, "10007"},  {21, "10003"}},
                       "3", "10")));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaBackHome() {
    const std::string key = "ninfaBackHome";
    return fileWorkout(
        ninfaName(key),
        blocks({intro(key), days("2"), level("Beginner", "2", "12", "90"), level("Advanced", "3", "12", "60"),
                oneSide(), tempo("moderate", "5"), circuit(), notes(), warmup()}),
        uniform({{0, "1000256"},
                 {1, "100075"},
                 {2, "1000349"},
                 {3, "10007"},
                 {4, "100079"},
                 {5, "1000305"},
                 {6, "1000271"},
                 {7, "1000329"},
                 {8, "1000335"},
                 {9, "1000264"}},
                "2", "12"));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaBackGym() {
    // No introduction block and no separators; the ten rows take orders 0 to 9, like
    // ninfaBackHome.
    return fileWorkout(ninfaName("ninfaBackGym"),
                       blocks({days("2"), level("Beginner", "2", "12", "90"),
                               level("Advanced", "2", "12", "60"), level("Professionals", "3", "12", "60"),
                               oneSide(), tempo("moderate", "5"), circuit(), notes(), warmup()}),
                       uniform({{0, "100040"},
                                {1, "1000265"},
                                {2, "100075"},
                                {3, "1000435"},
                                {4, "100079"},
                                {5, "1000271"},
                                {6, "100035"},
                                {7, "1000345"},
                                {8, "1000264"},
                                {9, "1000344"}},
                               "2", "12"));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaFatBurnerGym() {
    const std::string key = "ninfaFatBurnerGym";
    // The days block comes before the introduction here, and the rows need items because the
    // cardio rows at 0, 3, 6, 9 and 12 have no sets value and 8 reps, with default rest "90".
    return fileWorkout(
        ninfaName(key),
        blocks({days("2"), intro(key), level("Beginner", "1", "12", "15"), level("Advanced", "2", "12", "15"),
                text("WBlockIntensity"), tempo("fast", "3"),
                text("ninfaFatBurnerGymWorkoutDescription3Tipps"), notes(), fatFood()}),
        items({{0, "100066", "", "8"},
               {1, "1000264", "2", "12"},
               {2, "1000321", "2", "12"},
               {3, "100070", "", "8"},
               {4, "100035", "2", "12"},
               {5, "1000345", "2", "12"},
               {6, "100065", "", "8"},
               {7, "1000320", "2", "12"},
               {8, "10007", "2", "12"},
               {9, "100070", "", "8"},
               {10, "1000339", "2", "12"},
               {11, "10001", "2", "12"},
               {12, "100066", "", "8"}}));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaLeanWaist() {
    return fileWorkout(
        ninfaName("ninfaLeanWaist"),
        blocks({days("2"), level("Beginner", "1", "15", "90"), level("Advanced", "2", "15", "60"), oneSide(),
                tempo("fast", "3"), notes(), warmup()}),
        joined(numberedDays({0, 13}),
               uniform({{1, "1000220"},  {2, "1000300"},  {3, "100063"},   {4, "1000345"},  {5, "100035"},
                        {6, "1000320"},  {7, "1000106"},  {8, "10008"},    {9, "1000360"},  {10, "1000339"},
                        {11, "1000435"}, {12, "10007"},   {14, "1000219"}, {15, "1000344"}, {16, "1000303"},
                        {17, "1000336"}, {18, "100062"},  {19, "1000321"}, {20, "100026"},  {21, "1000337"},
                        {22, "1000145"}, {23, "1000329"}, {24, "100079"},  {25, "1000338"}},
                       "2", "15")));
}

KVCatalogInstallation KVCatalogWorkouts::ninfaFatBurnerHome() {
    const std::string key = "ninfaFatBurnerHome";
    // The only uniform table here with its own rest, "30"; the food block comes last.
    return fileWorkout(
        ninfaName(key),
        blocks({days("2"), intro(key), oneSide(), tempo("fast", "3"), notes(), warmup(), fatFood()}),
        joined(numberedDays({0, 11}),
               uniform({{1, "1000220"},  {2, "1000322"},  {3, "1000233"},  {4, "1000336"},  {5, "1000228"},
                        {6, "1000338"},  {7, "100079"},   {8, "1000320"},  {9, "1000145"},  {10, "10007"},
                        {12, "1000219"}, {13, "1000264"}, {14, "1000256"}, {15, "1000321"}, {16, "1000349"},
                        {17, "1000339"}, {18, "1000101"}, {19, "100053"},  {20, "1000305"}, {21, "10008"}},
                       "2", "12", "30")));
}

KVCatalogInstallation KVCatalogWorkouts::ninfa3DaySplit() {
    // The only three-day women's workout: days("3") and headings at 0, 9 and 18, each day holding
    // eight rows.
    return fileWorkout(
        ninfaName("ninfa3DaySplit"),
        blocks({days("3"), level("Beginner", "2", "10", "90"), level("Advanced", "3", "10", "60"),
                level("Professionals", "4", "10", "60"), oneSide(), tempo("moderate", "5"), notes(),
                warmup()}),
        joined(numberedDays({0, 9, 18}),
               uniform({{1, "1000106"},  {2, "1000164"},  {3, "100026"},  {4, "100010"},   {5, "100084"},
                        {6, "1000190"},  {7, "1000344"},  {8, "1000345"}, {10, "1000357"}, {11, "100024"},
                        {12, "1000256"}, {13, "1000132"}, {14, "100036"}, {15, "1000126"}, {16, "1000150"},
                        {17, "1000264"}, {19, "1000220"}, {20, "100044"}, {21, "1000219"}, {22, "100079"},
                        {23, "100062"},  {24, "1000271"}, {25, "100063"}, {26, "100052"}},
                       "3", "10")));
}
