#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>

namespace corvane {
namespace fs = std::filesystem;
namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo a write that already happened.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string compactTimestamp(Date date) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970()));
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Renames without replacing an existing target; -1 with errno EEXIST when the target is taken.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // File systems without the flag: check first, accepting the small race.
    std::error_code error;
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

std::string reasonFor(std::string_view what, const fs::path& path, int errorNumber) {
    return std::string(what) + " " + path.string() + ": " +
           std::error_code(errorNumber, std::system_category()).message();
}

FileWriteResult failedWrite(std::string_view what, const fs::path& path, int errorNumber) {
    return FileWriteResult::failed(reasonFor(what, path, errorNumber));
}

}  // namespace

void failWritesPastTheFileSizeLimit() {
    // Ignored, the signal turns into the error the write returns: the old file stays and the caller logs.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::optional<fs::path> followSymlinks(const fs::path& path) {
    constexpr int kMaxLinks = 40;  // the kernel's own limit for one lookup
    fs::path current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
        fs::path target = fs::read_symlink(current, error);
        if (error) return std::nullopt;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

std::error_code createPrivateFolders(const fs::path& folder) {
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error)) return {};
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        if (std::error_code failed = createPrivateFolders(parent)) return failed;
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int saved = errno;
        if (saved != EEXIST) return {saved, std::system_category()};
        if (fs::is_directory(folder, error)) return {};  // made meanwhile by someone else
        return std::make_error_code(std::errc::not_a_directory);
    }
    // mkdir's mode passes through the umask; the folder holds the user's clips, so nobody else may look.
    if (::chmod(folder.c_str(), 0700) != 0) return {errno, std::system_category()};
    return {};
}

FileWriteResult writeFileAtomically(const fs::path& path, std::string_view bytes, fs::perms mode) {
    return writeFileAtomically(path, std::vector<std::string_view>{bytes}, mode);
}

FileWriteResult writeFileAtomically(const fs::path& path, const std::vector<std::string_view>& pieces,
                                    fs::perms mode) {
    return writeFileAtomically(
        path,
        [&pieces](const FileContentWriter& write) {
            return std::all_of(pieces.begin(), pieces.end(), write);
        },
        mode);
}

// Gathers the content in a buffer and writes it a slice at a time, and reads the ranges of another file
// straight into that buffer: a small file costs one write, and a big one few system calls, its slices big
// enough for the page cache to take them in large folios. Not copy_file_range: where the file system
// cannot share blocks it copies through a small pipe, which costs half as much processor time again as
// the one more copy made here with the check of the bytes read. A splice through a bigger pipe of our own
// saves about what reading and checking the bytes costs, because it checks nothing: a file changed in
// place whose stamp cannot tell would be copied. And no file system can share a history's blocks: a copy
// put in front of the others moves everything after it by its own length, so the old file's blocks never
// fall on the new file's block boundaries.
class AtomicFileSink final : public FileContentSink {
    // The buffer a thread gathers the files it writes in, kept for its next write: a history of many
    // pictures is written again after every copy, and fresh pages for each write cost more than keeping
    // one slice.
    struct GatheringBuffer {
        std::vector<char> bytes;
        bool inUse = false;
    };
    static GatheringBuffer& threadGatheringBuffer() {
        thread_local GatheringBuffer buffer;
        return buffer;
    }

  public:
    explicit AtomicFileSink(int fd)
        : fd_(fd),
          shared_(threadGatheringBuffer()),
          // A file written while another is being produced on this thread gets a buffer of its own.
          held_(shared_.inUse ? own_ : shared_.bytes),
          holdsShared_(!shared_.inUse) {
        if (holdsShared_) shared_.inUse = true;
    }
    ~AtomicFileSink() override {
        if (holdsShared_) shared_.inUse = false;
    }
    AtomicFileSink(const AtomicFileSink&) = delete;
    AtomicFileSink& operator=(const AtomicFileSink&) = delete;

    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // A slice or more with nothing held: no need to gather it first.
            if (used_ == 0 && bytes.size() >= kSlice) return writeAll(fd_, bytes);
            if (room() == 0 && !flush()) return false;
            const std::size_t take = std::min(bytes.size(), room());
            std::memcpy(held_.data() + used_, bytes.data(), take);
            used_ += take;
            bytes.remove_prefix(take);
        }
        return true;
    }

    bool copy(const FileReader& from, std::uint64_t offset, std::uint64_t length,
              const std::function<void(std::string_view)>& seen) override {
        if (from.fd_ < 0) return false;
        while (length > 0) {
            if (room() == 0 && !flush()) return false;
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, room()));
            const ssize_t n = ::pread(from.fd_, held_.data() + used_, want, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            // The end of the file before the end of the range: the file is not what the caller thought.
            if (n <= 0) return false;
            if (seen) seen(std::string_view(held_.data() + used_, static_cast<std::size_t>(n)));
            used_ += static_cast<std::size_t>(n);
            offset += static_cast<std::uint64_t>(n);
            length -= static_cast<std::uint64_t>(n);
        }
        return true;
    }

    // Writes what is still held; false on a failure.
    bool flush() {
        if (!writeAll(fd_, std::string_view(held_.data(), used_))) return false;
        used_ = 0;
        return true;
    }

  private:
    // A slice: big enough for few system calls and large folios, small enough to be nothing in memory.
    static constexpr std::size_t kSlice = 1 << 20;

    // The free bytes after what is held, the buffer grown (up to a slice) when it is full: a small file
    // never makes it big.
    std::size_t room() {
        if (used_ == held_.size() && held_.size() < kSlice)
            held_.resize(std::min(kSlice, std::max<std::size_t>(held_.size() * 2, 64 * 1024)));
        return held_.size() - used_;
    }

    int fd_;
    GatheringBuffer& shared_;
    std::vector<char> own_;
    std::vector<char>& held_;
    const bool holdsShared_;
    std::size_t used_ = 0;
};

FileWriteResult writeFileAtomically(const fs::path& path,
                                    const std::function<bool(const FileContentWriter& write)>& produce,
                                    fs::perms mode) {
    return writeFileAtomicallyThrough(
        path,
        [&produce](FileContentSink& sink) {
            return produce([&sink](std::string_view piece) { return sink.write(piece); });
        },
        mode);
}

namespace {

// Renames `from` to "<name of `as`>.<why>-<UTC timestamp>" in the folder of `as` (see moveAside).
std::optional<fs::path> moveAsideAs(const fs::path& from, const fs::path& as, Date now,
                                    std::string_view why) {
    if (!as.has_filename()) return std::nullopt;
    std::string base = as.filename().string() + "." + std::string(why) + "-" + compactTimestamp(now);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        fs::path target = as.parent_path() / (attempt == 0 ? base : base + "-" + std::to_string(attempt));
        if (renameNoReplace(from, target) == 0) return target;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Puts the file at `temporary` in the place of `target`, keeping what was there unless it is the
// version `keep` knows (see KeepReplaced); 0, or -1 with errno.
int replaceKeeping(const std::string& temporary, const fs::path& target, const KeepReplaced& keep,
                   FileWriteResult& result) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            // What was in place now has the temporary name. The exchange changed its change time, so it is
            // known by the rest of its stamp.
            struct stat info {};
            const bool known =
                ::lstat(temporary.c_str(), &info) == 0 && S_ISREG(info.st_mode) && keep.known &&
                static_cast<std::uint64_t>(info.st_dev) == keep.known->device &&
                static_cast<std::uint64_t>(info.st_ino) == keep.known->inode &&
                static_cast<std::uint64_t>(info.st_size) == keep.known->size &&
                static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec ==
                    keep.known->modifiedNs;
            if (known) {
                ::unlink(temporary.c_str());
            } else {
                // Kept under the temporary name when it cannot be renamed: hidden, but not lost.
                result.keptAside = moveAsideAs(temporary, target, keep.now, keep.why).value_or(temporary);
            }
            return 0;
        }
        if (errno == ENOENT) {
            // Nothing in place: take it, unless something came meanwhile.
            if (renameNoReplace(temporary, target) == 0) return 0;
            if (errno == EEXIST) continue;
            return -1;
        }
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return std::rename(temporary.c_str(), target.c_str());
        return -1;
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

FileWriteResult writeFileAtomicallyThrough(const fs::path& path,
                                           const std::function<bool(FileContentSink& sink)>& produce,
                                           fs::perms mode, const KeepReplaced* keepReplaced) {
    if (!path.has_filename()) return failedWrite("cannot write", path, EISDIR);
    const std::optional<fs::path> end = followSymlinks(path);
    if (!end) return failedWrite("cannot write", path, ELOOP);
    // A link to a regular file is written through: replacing the link would cut the user's file off
    // from where they keep it. A link to anything else (nothing, a device, a FIFO, a folder) is replaced
    // by a regular file of our own, so nothing outside our folder is created or written into.
    fs::path target = path;
    if (*end != path) {
        struct stat info {};
        if (::lstat(end->c_str(), &info) == 0 && S_ISREG(info.st_mode)) target = *end;
    }
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temporary = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return failedWrite("cannot create a temporary file in", folder, errno);

    FileWriteResult result;
    AtomicFileSink sink(fd);
    if (!produce(sink) || !sink.flush()) {
        result = failedWrite("cannot write", temporary, errno);
    } else if (::fchmod(fd, static_cast<mode_t>(mode & fs::perms::mask)) != 0) {
        result = failedWrite("cannot set the permissions of", temporary, errno);
    } else if (::fsync(fd) != 0) {
        result = failedWrite("cannot flush", temporary, errno);
    }
    // A second descriptor of the file outlives the close, to stamp the file once it is in place (the
    // rename changes its change time).
    const int stampFd = result ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (::close(fd) != 0 && result) result = failedWrite("cannot close", temporary, errno);
    if (result && (keepReplaced ? replaceKeeping(temporary, target, *keepReplaced, result)
                                : std::rename(temporary.c_str(), target.c_str())) != 0) {
        result = failedWrite("cannot replace", target, errno);
    }
    if (result && stampFd >= 0) result.written = fileStamp(stampFd);
    if (stampFd >= 0) ::close(stampFd);
    if (!result) {
        ::unlink(temporary.c_str());
        return result;
    }
    syncFolder(folder);
    return result;
}

bool entryExists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

namespace {

FileStamp stampOf(const struct stat& info) {
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

// The name part after ".tmp-" that mkostemp makes: six letters or digits.
bool isTemporarySuffix(std::string_view suffix) {
    return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

}  // namespace

std::optional<FileStamp> fileStamp(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return stampOf(info);
}

std::optional<FileStamp> fileStamp(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return stampOf(info);
}

FileReader::FileReader(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ >= 0) stamp_ = fileStamp(fd_);
}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

long FileReader::readAt(std::uint64_t offset, char* into, std::size_t size) const {
    if (!stamp_) return -1;
    while (true) {
        const ssize_t n = ::pread(fd_, into, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

std::vector<fs::path> removeStaleTemporaries(const fs::path& file) {
    std::vector<fs::path> removed;
    if (!file.has_filename()) return removed;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = "." + file.filename().string() + ".tmp-";
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            !isTemporarySuffix(std::string_view(name).substr(prefix.size())))
            continue;
        // Never a link (what it points at is not ours) nor anything another user made.
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::unlink(it->path().c_str()) == 0) removed.push_back(it->path());
    }
    return removed;
}

namespace {

// Opens `path` for a whole read when it is a regular file; -1 otherwise. Only a regular file is opened:
// opening a device can have effects of its own. O_NONBLOCK keeps a FIFO put in its place meanwhile from
// hanging the caller; regular files ignore it.
int openRegularForReading(const fs::path& path, struct stat& info) {
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<FileContents> readFileContents(const fs::path& path, FileStamp* stamp) {
    struct stat info {};
    const int fd = openRegularForReading(path, info);
    if (fd < 0) return std::nullopt;
    if (stamp) *stamp = stampOf(info);
    // One byte more than the size found, to see a file that grew meanwhile.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t used = 0;
    while (true) {
        if (used == capacity) {
            auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(bigger.get(), bytes.get(), used);
            bytes = std::move(bigger);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, bytes.get() + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return FileContents(std::move(bytes), used);
}

std::optional<std::string> readWholeFile(const fs::path& path, FileStamp* stamp) {
    auto contents = readFileContents(path, stamp);
    if (!contents) return std::nullopt;
    return std::string(contents->view());
}

std::optional<fs::path> moveAside(const fs::path& file, Date now, std::string_view why) {
    // Only the entry in our own folder is renamed, never what a link points at: that may lie anywhere,
    // belong to someone else or be a device. The damaged content stays where it was, and the link kept
    // aside still leads to it.
    return moveAsideAs(file, file, now, why);
}

OwnFile openOwnRegularFile(const fs::path& path, Date now, std::string_view why) {
    OwnFile result;
    // Another program may put something there again between the move and the open: a few rounds, then
    // give up rather than loop.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            if (auto aside = moveAside(path, now, why)) {
                result.movedAsideTo = std::move(aside);
            } else if (errno != ENOENT) {
                result.reason = reasonFor("cannot move aside", path, errno);
                return result;
            }
        }
        // O_NOFOLLOW: a link put there meanwhile is not followed; O_NONBLOCK: nor does a FIFO hang the
        // open; O_NOCTTY: nor does a terminal become ours. A descriptor that is no regular file is closed
        // unread, and the round starts again.
        int fd;
        do {
            fd =
                ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) continue;
            result.reason = reasonFor("cannot open", path, errno);
            return result;
        }
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            result.fd = fd;
            return result;
        }
        ::close(fd);
    }
    result.reason =
        "cannot open " + path.string() + ": something other than a regular file keeps being put there";
    return result;
}

}  // namespace corvane
