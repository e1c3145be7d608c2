#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Writes a report file into CrashReports of the data directory when the process dies of a fatal
// signal (segmentation fault, bus error, arithmetic error, illegal instruction, abort): the
// signal, the custom values and a backtrace. The handler uses only async-signal-safe calls on
// text prepared beforehand, then lets the signal end the process as it would have.
class CrashReporter {
public:
    // Installs the handlers; the report's file name is fixed now (process id and start time).
    static void start();
    // Replaces the value of the key, or adds it, in every later report.
    static void setCustomValue(const std::string& key, const std::string& value);
    static std::filesystem::path reportsFolder();
};

}  // namespace platform
