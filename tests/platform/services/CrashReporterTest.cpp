/*
 * Tests that a fatal signal leaves exactly one crash report and that the process still dies by
 * that signal. Each crash runs in a death-test child through EXPECT_EXIT. The parent then reads
 * the reports folder with onlyReport, which expects one file and returns its text. A report must
 * carry the signal name and number, the custom values and a backtrace header.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/services/CrashReporter.h"
#include "support/TestEnvironment.h"

namespace {

using platform::CrashReporter;
using ::testing::HasSubstr;

class CrashReporterTest : public FreshInstallation {
protected:
    static std::string onlyReport() {
        std::string text;
        int reports = 0;
        for (const auto& entry : std::filesystem::directory_iterator(CrashReporter::reportsFolder())) {
            std::ifstream stream(entry.path());
            std::ostringstream contents;
            contents << stream.rdbuf();
            text = contents.str();
            ++reports;
        }
        EXPECT_EQ(reports, 1);
        return text;
    }
};

// Setting the same key twice keeps only the later value. _Exit(0) is reached only if the signal
// did not end the process, and that would fail the KilledBySignal check.
[[noreturn]] void crashWithSegmentationFault() {
    CrashReporter::start();
    CrashReporter::setCustomValue("country", "Germany");
    CrashReporter::setCustomValue("country", "Austria");
    std::raise(SIGSEGV);
    std::_Exit(0);
}

[[noreturn]] void crashWithAbort() {
    // A value set before start must still appear in the report.
    CrashReporter::setCustomValue("country", "Spain");
    CrashReporter::start();
    std::abort();
}

TEST_F(CrashReporterTest, AFatalSignalLeavesAReportAndStillEndsTheProcess) {
    EXPECT_EXIT(crashWithSegmentationFault(), ::testing::KilledBySignal(SIGSEGV), "");
    const std::string report = onlyReport();
    EXPECT_THAT(report, HasSubstr("signal: SIGSEGV (11)"));
    EXPECT_THAT(report, HasSubstr("country: Austria\n"));
    EXPECT_THAT(report, ::testing::Not(HasSubstr("Germany")));
    EXPECT_THAT(report, HasSubstr("backtrace:\n"));
}

TEST_F(CrashReporterTest, AnAbortIsReportedToo) {
    EXPECT_EXIT(crashWithAbort(), ::testing::KilledBySignal(SIGABRT), "");
    const std::string report = onlyReport();
    EXPECT_THAT(report, HasSubstr("signal: SIGABRT (6)"));
    EXPECT_THAT(report, HasSubstr("country: Spain\n"));
}

}  // namespace
