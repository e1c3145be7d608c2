/*
 * Reads and writes whole files through descriptors opened with RegularFile, and replaces a file by
 * filling a temporary beside it and renaming that over the target. Every replace goes through
 * replaceBy. It names the temporary with a counter shared across the process, lets a filler write
 * it, fsyncs the temporary and then the folder when asked, and removes the temporary on any
 * failure. temporaryNamed recognizes these temporaries by name, so removeTemporariesIn can clear
 * those left behind. Errors come back as std::error_code built from errno, or as a bool where only
 * success matters.
 */
#include "platform/foundation/FileContents.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/RegularFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Closes a POSIX file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// The error of the system call that just failed.
std::error_code lastError() {
    // Callers clear errno first, so a failure that sets no errno still reports EIO rather than
    // success.
    return {errno != 0 ? errno : EIO, std::system_category()};
}

// A write cut short goes on with the rest: where the disk has no more room, that write fails with
// ENOSPC, and that is the error.
std::error_code writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        // After EINTR the loop retries with the bytes that remain.
        if (written < 0 && errno != EINTR) {
            return lastError();
        }
        // A call interrupted by EINTR counts as zero bytes written.
        bytes.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
    return {};
}

std::error_code writeInto(const fs::path& file, int flags, std::string_view bytes, bool durable) {
    errno = 0;
    // flags adds O_TRUNC or O_APPEND, and the file is created if it is absent.
    const RegularFile opened(file, O_WRONLY | O_CREAT | flags);
    if (!opened.isOpen()) {
        return lastError();
    }
    if (const auto error = writeAll(opened.descriptor(), bytes)) {
        return error;
    }
    // fsync runs only when durable, and only after every byte has been written.
    return durable && ::fsync(opened.descriptor()) != 0 ? lastError() : std::error_code{};
}

std::error_code flushed(const fs::path& fileOrFolder) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, and read-only access lets a folder be
    // opened for fsync.
    const Descriptor descriptor(::open(fileOrFolder.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return descriptor.get() < 0 || ::fsync(descriptor.get()) != 0 ? lastError() : std::error_code{};
}

std::error_code copyBytes(int from, int to) {
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        // Reads up to 64 KiB at a time; a short read just writes what came in.
        const ssize_t read = ::read(from, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 is the end of the file and ends the copy with success.
        if (read <= 0) {
            return read < 0 ? lastError() : std::error_code{};
        }
        if (const auto error = writeAll(to, {buffer.data(), static_cast<std::size_t>(read)})) {
            return error;
        }
    }
}

// The name of a replacement's temporary file, before its number.
std::string temporaryPrefix(const fs::path& target) {
    // The leading dot hides the temporary, and the target's name ties it to its target.
    return "." + target.filename().string() + ".tmp";
}

// Has fill write a temporary file beside the target, then renames it over the target; the error of
// the step that failed, with the temporary removed.
std::error_code replaceBy(const fs::path& target, const std::function<std::error_code(const fs::path&)>& fill,
                          FileContents::Durability durability) {
    // The counter is atomic and shared by every call, so concurrent replacements in this process
    // get different temporaries.
    static std::atomic<unsigned> temporaryCounter{0};
    const fs::path temporary = FileContents::temporaryFor(target, std::to_string(temporaryCounter++));
    const bool durable = durability == FileContents::Durability::Durable;
    std::error_code error = fill(temporary);
    if (!error && durable) {
        // The temporary's data is flushed before the rename makes it the target.
        error = flushed(temporary);
    }
    if (!error) {
        // The temporary sits in the target's folder, so the rename stays on one file system.
        fs::rename(temporary, target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return error;
    }
    // Flushing the folder records the rename itself; an empty parent stands for the current
    // folder.
    return durable ? flushed(target.parent_path().empty() ? fs::path(".") : target.parent_path())
                   : std::error_code{};
}

}  // namespace

fs::path FileContents::temporaryFor(const fs::path& target, const std::string& mark) {
    // /data/app.db with mark 3 gives /data/.app.db.tmp3.
    return target.parent_path() / (temporaryPrefix(target) + mark);
}

std::optional<FileContents::Temporary> FileContents::temporaryNamed(const std::string& name) {
    // A file mark is a number from replaceBy or one of the named marks, maybe followed by a
    // companion suffix; folder marks are -replacing- with a number, or -partial.
    static const std::regex fileMark(
        R"((\d+|-restoring|-building|-copy|-import-[A-Za-z0-9]{6})(-journal|-wal|-shm)?)");
    static const std::regex folderMark(R"(-replacing-\d+|-partial)");
    const auto at = name.rfind(".tmp");
    // at < 2 needs at least one target character between the dot and .tmp. rfind finds the last
    // .tmp, so ".a.tmp.tmp5" gives target a.tmp and mark 5.
    if (!name.starts_with('.') || at == std::string::npos || at < 2) {
        return std::nullopt;
    }
    const std::string mark = name.substr(at + 4);
    const bool isFolder = std::regex_match(mark, folderMark);
    if (!isFolder && !std::regex_match(mark, fileMark)) {
        return std::nullopt;
    }
    // ".app.db.tmp3-wal" gives target app.db, mark 3-wal, not a folder.
    return Temporary{name.substr(1, at - 1), mark, isFolder};
}

void FileContents::removeIn(const fs::path& folder, const NameTest& isFile, const NameTest& isFolder) {
    std::error_code error;
    std::vector<fs::path> removed;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto status = entry.symlink_status(error);
        // symlink_status keeps a link to a folder from counting as a folder, so links face the
        // file test.
        if (fs::is_directory(status) ? isFolder(name) : isFile(name)) {
            // Paths are gathered first and removed after the listing, so removal does not disturb
            // the iteration.
            removed.push_back(entry.path());
        }
    }
    for (const auto& entry : removed) {
        // remove_all takes a folder with its contents; errors are ignored and the rest are still
        // removed.
        fs::remove_all(entry, error);
    }
}

void FileContents::removeTemporariesIn(const fs::path& folder, const NameTest& isTarget,
                                       const NameTest& isFolderMark) {
    // Each test accepts only names that parse as a temporary of the right kind whose mark passes
    // isMark and whose target passes isTarget.
    const auto ownTemporary = [&isTarget](bool asFolder, const NameTest& isMark) {
        return [&isTarget, &isMark, asFolder](const std::string& name) {
            const auto temporary = temporaryNamed(name);
            return temporary && temporary->isFolder == asFolder && isMark(temporary->mark) &&
                   isTarget(temporary->target);
        };
    };
    // Every file mark is accepted; only folder marks go through the caller's test.
    const NameTest anyMark = [](const std::string&) { return true; };
    removeIn(folder, ownTemporary(false, anyMark), ownTemporary(true, isFolderMark));
}

std::optional<Data> FileContents::read(const fs::path& file) {
    const RegularFile opened(file, O_RDONLY);
    if (!opened.isOpen()) {
        return std::nullopt;
    }
    Data bytes;
    std::array<std::uint8_t, 65536> chunk{};
    for (;;) {
        const ssize_t count = ::read(opened.descriptor(), chunk.data(), chunk.size());
        if (count > 0) {
            bytes.insert(bytes.end(), chunk.data(), chunk.data() + count);
        } else if (count == 0) {
            // An empty file gives an empty result that is present.
            return bytes;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

std::optional<Data> FileContents::readEnd(const fs::path& file, std::size_t bytes) {
    const RegularFile opened(file, O_RDONLY);
    if (!opened.isOpen()) {
        return std::nullopt;
    }
    // The size is read once at open, and the last bytes are read by offset: size 1000 with bytes
    // 528 reads offsets 472 to 999.
    const auto size = static_cast<std::size_t>(opened.status().st_size);
    const auto count = std::min(size, bytes);
    Data end(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t read = ::pread(opened.descriptor(), end.data() + done, count - done,
                                     static_cast<off_t>(size - count + done));
        if (read > 0) {
            done += static_cast<std::size_t>(read);
        } else if (read == 0 || errno != EINTR) {
            return std::nullopt;
        }
    }
    return end;
}

bool FileContents::replace(const fs::path& target, const std::function<bool(const fs::path&)>& write,
                           Durability durability) {
    // A writer that answers false tells no reason.
    const auto filled = [&write](const fs::path& temporary) {
        return write(temporary) ? std::error_code{} : std::make_error_code(std::errc::io_error);
    };
    return !replaceBy(target, filled, durability);
}

bool FileContents::replace(const fs::path& target, std::string_view bytes, Durability durability) {
    std::error_code ignored;
    return replace(target, bytes, durability, ignored);
}

bool FileContents::replace(const fs::path& target, std::string_view bytes, Durability durability,
                           std::error_code& error) {
    error = replaceBy(
        target, [bytes](const fs::path& temporary) { return writeInto(temporary, O_TRUNC, bytes, false); },
        durability);
    return !error;
}

std::error_code FileContents::replaceWithCopy(const fs::path& target, const fs::path& source,
                                              Durability durability) {
    return replaceBy(
        target,
        [&source](const fs::path& temporary) {
            // A temporary a killed run left under the same name gives way.
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return copy(source, temporary);
        },
        durability);
}

std::error_code FileContents::copy(const fs::path& source, const fs::path& destination) {
    errno = 0;
    const RegularFile from(source, O_RDONLY);
    if (!from.isOpen()) {
        return lastError();
    }
    std::error_code error;
    {
        // O_EXCL refuses a destination that already exists, and the copy takes the source's
        // permission bits.
        const RegularFile to(destination, O_WRONLY | O_CREAT | O_EXCL, from.status().st_mode & 07777);
        if (!to.isOpen()) {
            return lastError();
        }
        error = copyBytes(from.descriptor(), to.descriptor());
    }
    if (error) {
        std::error_code ignored;
        // A partial copy is removed, so no half-written destination is left.
        fs::remove(destination, ignored);
    }
    return error;
}

bool FileContents::write(const fs::path& file, std::string_view bytes) {
    return !writeInto(file, O_TRUNC, bytes, false);
}

bool FileContents::write(const fs::path& file, std::string_view bytes, std::error_code& error) {
    error = writeInto(file, O_TRUNC, bytes, false);
    return !error;
}

bool FileContents::writeDurably(const fs::path& file, std::string_view bytes) {
    return !writeInto(file, O_TRUNC, bytes, true);
}

// Appends without fsync and creates the file if it is absent.
bool FileContents::append(const fs::path& file, std::string_view bytes) {
    return !writeInto(file, O_APPEND, bytes, false);
}

bool FileContents::flush(const fs::path& fileOrFolder) {
    return !flushed(fileOrFolder);
}

}  // namespace platform
