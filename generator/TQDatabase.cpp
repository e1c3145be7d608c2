/*
 * Reads the generator's bundled SQLite database, opened read-only. It picks one algorithm row by
 * the generator's goal and test keys, and it lists exercises (warm-up, full-body or by muscle
 * group) filtered by skill level, optionally reduced to a random subset. It also looks up a single
 * level from a named table. Queries are built as text, with values passed through
 * KVStyle::normalizeString. open and close are counted so that nested users share one connection;
 * in this file only selectSkillLevelFromTable opens and closes around its own query.
 */
#include "generator/TQDatabase.h"

#include <cctype>

#include "core/KVStyle.h"
#include "core/SQLiteStatement.h"
#include "generator/TQRandomSource.h"
#include "generator/TQWorkoutGenerator.h"
#include "platform/foundation/Bundle.h"

namespace {

// Algorithm rows begin with five text columns (uuid, goal, PushUp, WallSit, Plank). From column 5
// each block takes four columns in order: count, skill level, rep time and rest time, so block 2
// starts at column 13.
constexpr int kFirstBlockColumn = 5;
constexpr int kColumnsPerBlock = 4;

std::string quoted(const std::optional<std::string>& text) {
    // An absent key becomes the text (null) inside the quoted value, so the query is still well
    // formed.
    return text ? KVStyle::normalizeString(*text) : "(null)";
}

// The text's leading integer as a decimal text: "30 s" gives "30", a text without one "0".
std::string leadingInteger(const std::string& text) {
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    const std::size_t start = position;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        ++position;
    }
    const std::size_t digits = position;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    // A text with no digits after an optional sign, such as "abc" or "-", gives "0".
    if (position == digits) {
        return "0";
    }
    try {
        return std::to_string(std::stoll(text.substr(start, position - start)));
    } catch (const std::out_of_range&) {
        // A number beyond the 64-bit range is clamped by its sign, so a 20-digit value gives
        // INT64_MAX and the same value with a minus gives INT64_MIN.
        return text[start] == '-' ? std::to_string(INT64_MIN) : std::to_string(INT64_MAX);
    }
}

std::optional<std::string> integerText(const SQLiteStatement& statement, int column) {
    const auto text = statement.textColumn(column);
    // A NULL column stays absent instead of becoming "0".
    return text ? std::optional(leadingInteger(*text)) : std::nullopt;
}

TQRowModelAlgorithm algorithmFromRow(const SQLiteStatement& statement) {
    TQRowModelAlgorithm algorithm;
    statement.readTexts(
        0, {&algorithm.uuid, &algorithm.goal, &algorithm.pushUp, &algorithm.wallSit, &algorithm.plank});
    for (int block = 0; block < TQRowModelAlgorithm::BlockCount; ++block) {
        const int column = kFirstBlockColumn + block * kColumnsPerBlock;
        auto& values = algorithm.blocks[block];
        // A NULL count reads as 0 exercises for that block.
        values.count = statement.isNull(column) ? 0 : statement.intColumn(column);
        values.skillLevel = statement.textColumn(column + 1);
        values.repTime = integerText(statement, column + 2);
        values.restTime = integerText(statement, column + 3);
    }
    return algorithm;
}

TQRowModelExercise exerciseFromRow(const SQLiteStatement& statement) {
    TQRowModelExercise exercise;
    if (auto name = statement.textColumn(0)) {
        // The name is kept both as stored and as looked up in the catalogue.
        exercise.localizedName = platform::LocalizedCatalogue(*name);
        exercise.originalName = std::move(name);
    }
    statement.readTexts(
        1, {&exercise.musclegroup, &exercise.primary_muscle, &exercise.secondary_muscle, &exercise.icon,
            &exercise.image, &exercise.video, &exercise.desc, &exercise.skill_level, &exercise.exerciseID});
    return exercise;
}

}  // namespace

TQDatabase& TQDatabase::defaultDatabase() {
    static TQDatabase database;
    return database;
}

std::optional<std::filesystem::path> TQDatabase::databasePath() const {
    return platform::Bundle::main().pathForResource("generator", "sqlite");
}

void TQDatabase::open() {
    // Only the first open connects; later calls just raise the count. When no database path is
    // found, the count still rises and the connection stays closed.
    if (openCount_++ > 0) {
        return;
    }
    if (const auto path = databasePath()) {
        connection_.open(*path, SQLITE_OPEN_READONLY);
    }
}

void TQDatabase::close() {
    // A close without a matching open is ignored, and the connection closes only when the count
    // returns to 0.
    if (openCount_ == 0 || --openCount_ > 0) {
        return;
    }
    connection_.close();
}

std::optional<TQRowModelAlgorithm> TQDatabase::findAlgorithmForWorkoutGenerator(
    const TQWorkoutGenerator& generator) {
    return searchAlgorithmWithQuery(
        "SELECT * FROM algorithm WHERE \"goal\" = '" + quoted(generator.goalKey()) + "' AND \"PushUp\" = '" +
        quoted(generator.pushUpKey()) + "' AND \"WallSit\" = '" + quoted(generator.wallSitKey()) +
        "' AND \"Plank\" = '" + quoted(generator.plankKey()) + "'");
}

std::optional<TQRowModelAlgorithm> TQDatabase::searchAlgorithmWithQuery(const std::string& query) {
    if (query.empty()) {
        return std::nullopt;
    }
    return SQLiteStatement::readFirstRow(connection_.handle(), query, algorithmFromRow);
}

// Splits a dash-separated level into OR-joined equality tests. For example, "Beginner-Advanced"
// gives one skill_level test for each of the two parts, each part passed through normalizeString.
// A level without a dash gives one test, and an absent level gives empty text.
std::string TQDatabase::skillLevelCondition(const std::optional<std::string>& level) {
    if (!level) {
        return "";
    }
    std::string condition;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = level->find('-', start);
        if (!condition.empty()) {
            condition += " OR ";
        }
        // When no dash is left, substr with npos as the length takes the rest of the text.
        condition += "skill_level ='" + KVStyle::normalizeString(level->substr(start, dash - start)) + "'";
        if (dash == std::string::npos) {
            return condition;
        }
        start = dash + 1;
    }
}

std::optional<TQDatabase::Exercises> TQDatabase::arrayOfWormupExercisesWithSkillLevel(
    const std::optional<std::string>& level, std::int64_t withRandomAmount) {
    return arrayOfExercises(arrayOfExercisesWithQuery("SELECT * FROM exercise WHERE warmup = 'YES' AND (" +
                                                      skillLevelCondition(level) + ")"),
                            withRandomAmount);
}

std::optional<TQDatabase::Exercises> TQDatabase::arrayOfFullBodyExercisesWithSkillLevel(
    const std::optional<std::string>& level, std::int64_t withRandomAmount) {
    return arrayOfExercises(arrayOfExercisesWithQuery("SELECT * FROM exercise WHERE fullbody = 'YES' AND (" +
                                                      skillLevelCondition(level) + ")"),
                            withRandomAmount);
}

std::optional<TQDatabase::Exercises> TQDatabase::arrayOfExercisesWithMusclegroup(
    const std::string& musclegroup, const std::optional<std::string>& withSkillLevel,
    std::int64_t withRandomAmount) {
    return arrayOfExercises(arrayOfExercisesWithQuery("SELECT * FROM exercise WHERE musclegroup = '" +
                                                      KVStyle::normalizeString(musclegroup) + "' AND (" +
                                                      skillLevelCondition(withSkillLevel) + ")"),
                            withRandomAmount);
}

std::optional<TQDatabase::Exercises> TQDatabase::arrayOfExercisesWithQuery(const std::string& query) {
    return SQLiteStatement::readRowsIfAny(connection_.handle(), query, exerciseFromRow);
}

std::optional<TQDatabase::Exercises> TQDatabase::arrayOfExercises(const std::optional<Exercises>& exercises,
                                                                  std::int64_t withRandomAmount) {
    // The list comes back unchanged when no amount is asked for, when there are no rows, or when
    // there are fewer rows than asked. For example, 3 rows asked for 5 gives all 3.
    if (withRandomAmount <= 0 || !exercises || exercises->empty() ||
        exercises->size() < static_cast<std::uint64_t>(withRandomAmount)) {
        return exercises;
    }
    std::vector<bool> drawn(exercises->size(), false);
    Exercises result;
    while (withRandomAmount > 0) {
        // Indices are drawn until that many distinct ones are found. Repeats are skipped, so the
        // result has no duplicates and follows draw order.
        const std::size_t index = TQRandomSource::indexBelow(exercises->size());
        if (drawn[index]) {
            continue;
        }
        drawn[index] = true;
        result.push_back((*exercises)[index]);
        --withRandomAmount;
    }
    return result;
}

std::optional<std::string> TQDatabase::selectSkillLevelFromTable(const std::string& table,
                                                                 const std::string& withGender,
                                                                 std::int64_t andAge, std::int64_t andReps) {
    // Opening around its own query lets this work when no caller has opened; the count keeps an
    // outer caller's connection open afterwards.
    open();
    const std::string age = std::to_string(andAge);
    const std::string reps = std::to_string(andReps);
    auto level = runStringSingleSelectionQuery(
        "Select level from " + KVStyle::normalizeString(table) + " where gender = '" +
        KVStyle::normalizeString(withGender) + "' and  minimumAge <= " + age + " and maximumAge >= " + age +
        " and " + reps + " >= minimumReps and " + reps + " <= maximumReps");
    close();
    return level;
}

std::optional<std::string> TQDatabase::runStringSingleSelectionQuery(const std::string& query) {
    return SQLiteStatement::firstText(connection_.handle(), query);
}
