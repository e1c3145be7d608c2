/*
 * Writes every row of the LOG select statement as CSV into a newly created file. The first line
 * holds the localized column names. Each following row has its date reformatted to the short date
 * style, its weight or distance converted to the display unit, and every other field quoted. The
 * export succeeds only when every write succeeded, the statement stepped through to its end and
 * the final flush worked.
 */
#include "logging/KVLogCSVExporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "core/KVLogRow.h"
#include "core/SQLiteStatement.h"
#include "core/TrimmingZero.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"

namespace {

constexpr mode_t kExportFileMode = 0640;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Any old file is removed first, and a missing file is not an error. fchmod then reapplies the
// mode, because the mode given to open is reduced by the process umask. A failed open or fdopen
// returns null, and the descriptor is closed in the fdopen case.
File createFreshFile(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kExportFileMode);
    if (descriptor < 0) {
        return nullptr;
    }
    ::fchmod(descriptor, kExportFileMode);
    File file(::fdopen(descriptor, "w"));
    if (!file) {
        ::close(descriptor);
    }
    return file;
}

// A value holding a comma, a double quote, a carriage return or a line feed would break the CSV
// columns or lines unless quoted.
bool needsQuotes(const std::string& value) {
    return value.find_first_of(",\"\r\n") != std::string::npos;
}

// The date as the short date style shows it; a text that is no LOG date stays as stored.
class DateField {
public:
    // Both formatters use GMT, so a stored "+0000" time keeps its calendar day instead of shifting
    // by the local zone.
    DateField()
        : reader_("yyyy-MM-dd HH:mm:ss +0000", platform::TimeZone::gmt()),
          writer_(platform::DateFormatter::withStyles(platform::DateFormatterStyle::Short,
                                                      platform::DateFormatterStyle::None,
                                                      platform::TimeZone::gmt())) {}

    std::string text(const std::string& stored) const {
        const auto date = reader_.dateFromString(stored);
        if (!date) {
            return needsQuotes(stored) ? KVLogCSVExporter::quoted(stored) : stored;
        }
        return writer_.stringFromDate(*date);
    }

private:
    platform::DateFormatter reader_;
    platform::DateFormatter writer_;
};

// The weight or distance in the display unit, with the units and the locale read once.
class WeightField {
public:
    WeightField()
        : shown_(VXConvertUnitUtility::weightOrDistanceFromDatabaseConverter()),
          decimalSeparator_(platform::Locale::current().decimalSeparator) {}

    std::string text(const std::string& stored, const std::string& muscleGroup) const {
        // The number is trimmed with the current locale's decimal separator, read once in the
        // constructor.
        return TrimmingZero::stringByTrimmingZero(shown_(stored, muscleGroup), decimalSeparator_);
    }

private:
    std::function<std::string(const std::string&, const std::string&)> shown_;
    std::string decimalSeparator_;
};

}  // namespace

// Each double quote is doubled inside the surrounding quotes, so He said "hi" becomes "He said
// ""hi""".
std::string KVLogCSVExporter::quoted(const std::string& value) {
    std::string text = "\"";
    for (const char character : value) {
        text += character;
        if (character == '"') {
            text += '"';
        }
    }
    return text + "\"";
}

std::string KVLogCSVExporter::headerLine() {
    using platform::LocalizedUI;
    return LocalizedUI("Date", "Date") + "," + LocalizedUI("Name", "Exercise Name") + "," +
           LocalizedUI("Set", "Set") + "," + LocalizedUI("WeightDistance", "Weight/Distance") + "," +
           LocalizedUI("RepsTime", "Reps/Time") + "," + LocalizedUI("Notes", "Notes") + "\n";
}

bool KVLogCSVExporter::exportCsv(sqlite3* connection, const std::filesystem::path& path) {
    auto file = createFreshFile(path);
    if (!file) {
        return false;
    }
    std::string line = headerLine();
    bool written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    SQLiteStatement statement(connection, KVLogRow::selectStatement());
    const DateField date;
    const WeightField weight;
    // The loop stops at the first short write or the first step that is not a row. Only
    // SQLITE_DONE counts as a complete read.
    int step = SQLITE_ROW;
    while (written && (step = statement.step()) == SQLITE_ROW) {
        const KVLogRow row = KVLogRow::fromStatement(statement);
        line = date.text(row.date);
        line += ',' + quoted(row.exercise_name);
        line += ',' + quoted(row.set_nr);
        line += ',' + quoted(weight.text(row.weight, row.exercise_musclegroup));
        line += ',' + quoted(row.reps);
        line += ',' + quoted(row.notes);
        line += '\n';
        written = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    }
    // A read that ends in an error leaves the file short of rows: it is no export.
    return std::fflush(file.get()) == 0 && written && step == SQLITE_DONE;
}
