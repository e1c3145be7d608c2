/*
 * Loads the bundled exercise files (semicolon-separated text with a header line) into the Exercise
 * table and into workout rows, and updates existing exercises from them. Each file is read once,
 * checked as UTF-8, split into ten-field lines and cached in lines_ by name; a file that cannot be
 * read is cached as absent. Every pass over a file runs its work through inTransaction on
 * connection_, opening and closing the connection around the pass unless inOneTransaction keeps it
 * open. Results reach failed_ through noteResult, which stops the remaining lines and makes the
 * transaction's work return false.
 */
#include "core/RZCSVParser.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVExerciseRename.h"
#include "core/KVExerciseRowWriter.h"
#include "core/KVWorkoutRow.h"
#include "core/KVWorkoutRowWriter.h"
#include "core/SQLiteStatement.h"
#include "core/SqlQuote.h"
#include "platform/foundation/Bundle.h"

namespace {

constexpr const char* kBasicFile = "Exercises70.csv";
constexpr const char* kVeldeFile = "ExercisesVelde.csv";
constexpr const char* kVeldeNewFile = "ExercisesVeldeNew.csv";
constexpr const char* kTorsaFile = "ExercisesTorsa.csv";
constexpr const char* kTorsaOldFile = "ExercisesTorsaOld.csv";
// The three files in which workout exercises are looked up and whose images
// updateBrokenExerciseImages rewrites; the two Torsa files are not among them.
const std::vector<std::string> kWorkoutFiles = {kBasicFile, kVeldeFile, kVeldeNewFile};

std::string q(const std::string& text) {
    return SqlQuote::escaped(text);
}

// Empty pieces are kept: "a;;b" gives three pieces, "" gives one empty piece, and a trailing
// separator adds an empty last piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// Only carriage returns and line feeds are stripped, and only at the ends: "x\r" gives "x", and
// "\r\n" alone gives "".
std::string trimmedOfLineBreaks(const std::string& text) {
    const auto first = text.find_first_not_of("\r\n");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of("\r\n") - first + 1);
}

// The lead byte sets the sequence length (1 to 4), and each following byte must begin with the
// bits 10. For example, 0xC3 0xA9 passes, and a sequence cut short at the end fails.
bool isValidUTF8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t length = byte < 0x80           ? 1
                              : (byte >> 5) == 0x6  ? 2
                              : (byte >> 4) == 0xE  ? 3
                              : (byte >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The resource "name.type" as UTF-8 text.
std::optional<std::string> readResource(const std::string& file) {
    // The name is split at its first dot: "Exercises70.csv" looks up "Exercises70" of type "csv";
    // a name with no dot gives nullopt.
    const auto dot = file.find('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    const auto path = platform::Bundle::main().pathForResource(file.substr(0, dot), file.substr(dot + 1));
    if (!path) {
        return std::nullopt;
    }
    std::ifstream stream(*path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    // A stream that failed, or contents that are not UTF-8, make the file count as unreadable.
    if (!stream || !isValidUTF8(contents.str())) {
        return std::nullopt;
    }
    return contents.str();
}

std::string catalogueText(const std::string& key) {
    return platform::LocalizedCatalogue(key);
}

// The exercise lines of a file's text: the header line skipped, lines of fewer than ten fields
// left out, the tenth field trimmed of line breaks.
std::vector<RZCSVParser::Line> exerciseLines(const std::string& text) {
    std::vector<RZCSVParser::Line> lines;
    const auto pieces = split(text, '\n');
    // Starting at index 1 skips the header line; an empty last piece after a final newline has too
    // few fields and is dropped.
    for (size_t index = 1; index < pieces.size(); ++index) {
        const auto fields = split(pieces[index], ';');
        if (fields.size() < 10) {
            continue;
        }
        RZCSVParser::Line& line = lines.emplace_back();
        // Fields past the tenth are ignored.
        std::copy_n(fields.begin(), 10, line.begin());
        // Splitting on '\n' leaves a '\r' at the end of CRLF lines, and that lands on the tenth
        // field, which is matched as an id.
        line[9] = trimmedOfLineBreaks(line[9]);
    }
    return lines;
}

constexpr const char* kExerciseTable = "Exercise";

// The line's row, its name and description the catalogue texts of their keys.
KVExerciseRow rowOfLine(const RZCSVParser::Line& line) {
    // Fields 0 and 7 pass through catalogueText; the other eight go in as they stand, in order.
    return {catalogueText(line[0]), line[1], line[2], line[3], line[4], line[5], line[6],
            catalogueText(line[7]), line[8], line[9]};
}

}  // namespace

std::filesystem::path RZCSVParser::filePath() {
    return KVDatabase::databasePath();
}

void RZCSVParser::openDB() {
    connection_.open(filePath());
}

void RZCSVParser::closeDB() {
    connection_.close();
}

void RZCSVParser::runQuery(const std::string& query) {
    noteResult(connection_.run(query));
}

// A row the tables' constraints refuse is left out, as the catalogue has always done; any other
// failure means the database refused the writes.
void RZCSVParser::noteResult(int result) {
    // SQLITE_DONE and SQLITE_ROW count as success, and a constraint refusal leaves failed_ as it
    // was.
    if (result != SQLITE_DONE && result != SQLITE_ROW && !SQLiteStatement::refusedByConstraint(result)) {
        failed_ = true;
    }
}

void RZCSVParser::insertRecordIntoTableExercise(const std::string& tableName, const KVExerciseRow& row) {
    // When the writer gives no result, nothing is noted.
    if (const auto result = KVExerciseRowWriter(connection_.handle(), tableName, personsNames_).write(row)) {
        noteResult(*result);
    }
}

void RZCSVParser::updateTableWithfieldNameValue(const KVExerciseRow& row) {
    // Only the failed outcome marks the pass as failed; every other outcome lets it go on.
    if (KVExerciseRename::byNumber(connection_.handle(), row) == KVExerciseRename::Outcome::failed) {
        failed_ = true;
    }
}

void RZCSVParser::updateBrokenTableWithfieldNameValue(const KVExerciseRow& row) {
    // Only the image column is rewritten, matched by id, with both values quote-doubled.
    runQuery("UPDATE EXERCISE SET image='" + q(row.image) + "' where id='" + q(row.id) + "'");
}

void RZCSVParser::insertDBWorkoutWithName(const std::string& workoutName, const std::string& andExerciseName,
                                          const std::string& andOrderNr, const std::string& andSeparator,
                                          const std::string& andExerciseMuscleGroup,
                                          const std::string& andTargetSets, const std::string& andTargetReps,
                                          const std::string& andExerciseID,
                                          const std::string& andWorkoutDescription,
                                          const std::string& andsuperset, const std::string& andbreakTime) {
    KVWorkoutRow row = KVWorkoutRow::contentRow(workoutName, andExerciseName, andOrderNr, andSeparator,
                                                andExerciseMuscleGroup, andTargetSets, andTargetReps,
                                                andExerciseID, andWorkoutDescription);
    // contentRow leaves these two columns out, so they are set here for the FullRow insert to
    // carry them.
    row.superset = andsuperset;
    row.last_breaktimer = andbreakTime;
    runQuery(KVWorkoutRowWriter::insertStatement(KVWorkoutRowWriter::Conflict::Replace,
                                                 KVWorkoutRowWriter::Form::FullRow, row));
}

void RZCSVParser::inOneTransaction(const std::function<void()>& work) {
    openDB();
    // batching_ tells passOverLines to leave the connection open, so every pass run by work shares
    // this one open.
    batching_ = true;
    writeInTransaction([&] { work(); });
    batching_ = false;
    closeDB();
}

const std::vector<RZCSVParser::Line>* RZCSVParser::linesOfFile(const std::string& file) {
    auto found = lines_.find(file);
    if (found == lines_.end()) {
        const auto text = readResource(file);
        // The result is cached even when it is absent, so an unreadable file is not read again.
        found = lines_.emplace(file, text ? std::optional(exerciseLines(*text)) : std::nullopt).first;
    }
    // nullptr means the file could not be read or was not valid UTF-8.
    return found->second ? &*found->second : nullptr;
}

void RZCSVParser::writeInTransaction(const std::function<void()>& work) {
    // A false result from inTransaction, including when work left failed_ set, sets failed_.
    if (!connection_.inTransaction([&] {
            work();
            return !failed_;
        })) {
        failed_ = true;
    }
}

void RZCSVParser::passOverLines(const std::string& file,
                                const std::function<void(const std::vector<Line>&)>& work) {
    // An unbatched pass opens its own connection and closes it afterwards.
    if (!batching_) {
        openDB();
    }
    // An unreadable file runs no transaction, writes nothing and leaves failed_ as it was.
    if (const auto* lines = linesOfFile(file)) {
        writeInTransaction([&] { work(*lines); });
    }
    if (!batching_) {
        closeDB();
    }
}

void RZCSVParser::passOverFile(const std::string& file, const std::function<void(const Line&)>& handler) {
    passOverLines(file, [&](const std::vector<Line>& lines) {
        // The loop stops at the first line after failed_ is set.
        for (auto line = lines.begin(); line != lines.end() && !failed_; ++line) {
            handler(*line);
        }
    });
}

void RZCSVParser::passOverFile(const std::string& file, const std::vector<std::string>& ids,
                               const std::function<void(const Line&)>& handler) {
    passOverFile(file, [&](const Line& line) {
        // Lines are matched by their tenth field, the exercise id.
        if (std::find(ids.begin(), ids.end(), line[9]) != ids.end()) {
            handler(line);
        }
    });
}

void RZCSVParser::insertLinesOfFile(const std::string& file, const std::vector<std::string>* ids) {
    passOverLines(file, [&](const std::vector<Line>& lines) {
        // One writer serves the whole pass and is reused for every line.
        KVExerciseRowWriter writer(connection_.handle(), kExerciseTable, personsNames_);
        for (auto line = lines.begin(); line != lines.end() && !failed_; ++line) {
            // A null ids pointer means every line is inserted.
            if (!ids || std::find(ids->begin(), ids->end(), (*line)[9]) != ids->end()) {
                if (const auto result = writer.write(rowOfLine(*line))) {
                    noteResult(*result);
                }
            }
        }
    });
}

void RZCSVParser::updateLine(const Line& line) {
    updateTableWithfieldNameValue(rowOfLine(line));
}

void RZCSVParser::insertExercisesFromFile(const std::string& file) {
    insertLinesOfFile(file, nullptr);
}

void RZCSVParser::updateExercisesFromFile(const std::string& file) {
    passOverFile(file, [this](const Line& line) { updateLine(line); });
}

void RZCSVParser::updateExercisesFromFile(const std::string& file, const std::vector<std::string>& withIDs) {
    passOverFile(file, withIDs, [this](const Line& line) { updateLine(line); });
}

void RZCSVParser::insertExercisesFromFile(const std::string& file, const std::vector<std::string>& withIDs) {
    insertLinesOfFile(file, &withIDs);
}

void RZCSVParser::insertCSVWorkoutwithExercisesFromFile(
    const std::string& file, const std::string& withID, const std::string& orderNumber,
    const std::string& targetSets, const std::string& targetReps, const std::string& workoutName,
    const std::string& workoutDescription, const std::string& superset, const std::string& breakTime) {
    passOverFile(file, {withID}, [&](const Line& line) {
        // Field 1 is both the muscle group and the unit's test: "Cardio" lines get the minutes
        // unit, and all others get reps.
        const std::string unit = line[1] == "Cardio" ? platform::LocalizedUI("Min", "min.")
                                                     : platform::LocalizedUI("Reps", "reps.");
        // The row is not a header ("NO"), its exercise id is withID, and its reps text is
        // targetReps, a space and the localized unit.
        insertDBWorkoutWithName(workoutName, catalogueText(line[0]), orderNumber, "NO", line[1], targetSets,
                                targetReps + " " + unit, withID, workoutDescription, superset, breakTime);
    });
}

void RZCSVParser::updateBrokenExercisesFromFile(const std::string& file) {
    passOverFile(file, [this](const Line& line) { updateBrokenTableWithfieldNameValue(rowOfLine(line)); });
}

void RZCSVParser::insertBasicExercises() {
    insertExercisesFromFile(kBasicFile);
}

void RZCSVParser::insertVeldeExercises() {
    insertExercisesFromFile(kVeldeFile);
}

void RZCSVParser::insertVeldeExercisesNew() {
    insertExercisesFromFile(kVeldeNewFile);
}

void RZCSVParser::insertTorsaExercises() {
    insertExercisesFromFile(kTorsaFile);
    // The old Torsa file is added only when KVConstants reports isKelvaroTorsa.
    if (KVConstants::sharedInstance().isKelvaroTorsa()) {
        insertExercisesFromFile(kTorsaOldFile);
    }
}

void RZCSVParser::updateExercises() {
    // Torsa builds update from their two files only; every other build updates from the basic,
    // Velde, VeldeNew and Torsa files.
    const std::vector<std::string> files =
        KVConstants::sharedInstance().isKelvaroTorsa()
            ? std::vector<std::string>{kTorsaFile, kTorsaOldFile}
            : std::vector<std::string>{kBasicFile, kVeldeFile, kVeldeNewFile, kTorsaFile};
    for (const auto& file : files) {
        updateExercisesFromFile(file);
    }
}

void RZCSVParser::updateBrokenExerciseImages() {
    for (const auto& file : kWorkoutFiles) {
        updateBrokenExercisesFromFile(file);
    }
}

void RZCSVParser::prepareExercisesForWorkoutWithIDS(const std::vector<std::string>& ids) {
    // For each of the three files, the update passes all run before any insert pass, and each file
    // is its own pass unless inOneTransaction groups them.
    for (const auto& file : kWorkoutFiles) {
        updateExercisesFromFile(file, ids);
    }
    for (const auto& file : kWorkoutFiles) {
        insertExercisesFromFile(file, ids);
    }
}

void RZCSVParser::insertWorkoutwithExerciseID(const std::string& exerciseID, const std::string& orderNumber,
                                              const std::string& targetSets, const std::string& targetReps,
                                              const std::string& workoutName,
                                              const std::string& workoutDescription,
                                              const std::string& superset, const std::string& breakTime) {
    // The id is looked up in each of the three files in turn, and every match is written as a
    // replaced FullRow with the same workout values.
    for (const auto& file : kWorkoutFiles) {
        insertCSVWorkoutwithExercisesFromFile(file, exerciseID, orderNumber, targetSets, targetReps,
                                              workoutName, workoutDescription, superset, breakTime);
    }
}
