/*
 * Writes a report file when a fatal signal arrives, from a path and custom-value text prepared
 * ahead, because the handler may only use async-signal-safe calls. start fixes the path, publishes
 * the custom values, loads the unwinder with one backtrace and installs the handlers on an
 * alternate stack; setCustomValue rebuilds the text after each change. One mutex serializes the
 * setup calls, while the handler reads the published buffer through an atomic index without
 * locking. After writing, the handler raises the signal again with the default action restored.
 */
#include "platform/services/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RegularFile.h"

namespace platform {

namespace {

// Bytes of custom-value text kept; lines that would go past this are left out of reports.
constexpr std::size_t kTextCapacity = 8192;
constexpr std::size_t kPathCapacity = 4096;
constexpr int kBacktraceDepth = 64;
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Fixed storage, so the handler never allocates.
struct Text {
    char bytes[kTextCapacity];
    std::size_t length = 0;
};

// Two buffers of custom values: the writer fills the one not in use, then switches, so the
// handler always reads a complete one.
Text customValueBuffers[2];
std::atomic<int> currentCustomValues{0};
// Filled by start before the handlers are installed, so the handler always reads a finished path.
char reportPath[kPathCapacity];
// Handlers run on this stack, so a report can still be written when the fault was a stack
// overflow.
std::array<char, 64 * 1024> alternateStack;

std::mutex& setupMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::string>& customValues() {
    static std::map<std::string, std::string> values;
    return values;
}

// Retries short writes until everything is written; a failed or zero write stops silently, since a
// handler has nowhere to report an error.
void writeAll(int file, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(file, bytes, length);
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(int file, const char* text) {
    writeAll(file, text, std::strlen(text));
}

// Formats digits from the end of a local buffer without allocating. Negating through unsigned long
// keeps the most negative long representable; for -42 the loop writes '2', then '4', then the
// sign, giving "-42".
void writeNumber(int file, long number) {
    char digits[24];
    std::size_t at = sizeof digits;
    const bool negative = number < 0;
    unsigned long rest =
        negative ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative) {
        digits[--at] = '-';
    }
    writeAll(file, digits + at, sizeof digits - at);
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void writeReport(int signal) {
    const RegularFile report(reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (const int file = report.descriptor(); file >= 0) {
        writeText(file, "Kelvaro crash report\nsignal: ");
        writeText(file, signalName(signal));
        writeText(file, " (");
        writeNumber(file, signal);
        writeText(file, ")\nprocess: ");
        writeNumber(file, getpid());
        writeText(file, "\n");
        // Reads whichever buffer was last published; publishCustomValues never writes into that
        // one.
        const Text& values = customValueBuffers[currentCustomValues.load()];
        writeAll(file, values.bytes, values.length);
        writeText(file, "backtrace:\n");
        void* frames[kBacktraceDepth];
        // backtrace_symbols_fd writes the symbol lines straight to the file instead of returning
        // allocated strings.
        backtrace_symbols_fd(frames, backtrace(frames, kBacktraceDepth), file);
    }
}

void handleFatalSignal(int signal, siginfo_t*, void*) {
    writeReport(signal);
    // The handler was installed to run once: the signal now does what it would have done.
    raise(signal);
}

void publishCustomValues() {
    // Fills the inactive buffer and only then stores its index, so a signal arriving mid-update
    // still sees the previous complete text.
    const int next = 1 - currentCustomValues.load();
    Text& text = customValueBuffers[next];
    text.length = 0;
    for (const auto& [key, value] : customValues()) {
        const std::string line = key + ": " + value + "\n";
        // Keys are taken in map order, and the first line that doesn't fit ends the list, so later
        // keys are dropped whole rather than cut mid-line.
        if (text.length + line.size() > kTextCapacity) {
            break;
        }
        std::memcpy(text.bytes + text.length, line.data(), line.size());
        text.length += line.size();
    }
    currentCustomValues.store(next);
}

void prepareReportPath() {
    const auto path = CrashReporter::reportsFolder() / ("crash-" + std::to_string(getpid()) + "-" +
                                                        std::to_string(std::time(nullptr)) + ".log");
    const std::string text = path.string();
    // A path longer than the buffer is cut so the terminating NUL always fits.
    const std::size_t length = std::min(text.size(), kPathCapacity - 1);
    std::memcpy(reportPath, text.data(), length);
    reportPath[length] = '\0';
}

void installHandlers() {
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = &handleFatalSignal;
    // SA_RESETHAND restores the default action on entry, which lets the raise in the handler end
    // the process; SA_ONSTACK selects the alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void CrashReporter::start() {
    std::lock_guard lock(setupMutex());
    prepareReportPath();
    // Publishing before the handlers are installed means a crash right after start already finds
    // valid text.
    publishCustomValues();
    // The first call loads the unwinder, which must not happen inside the handler.
    void* frames[1];
    backtrace(frames, 1);
    installHandlers();
}

void CrashReporter::setCustomValue(const std::string& key, const std::string& value) {
    std::lock_guard lock(setupMutex());
    customValues()[key] = value;
    publishCustomValues();
}

std::filesystem::path CrashReporter::reportsFolder() {
    const auto folder = FileLocations::dataDirectory() / "CrashReports";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace platform
