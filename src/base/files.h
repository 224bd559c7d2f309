// Whole-file reads and crash-safe writes for the data files, the private folders they live in, and
// moving an unreadable file out of the way before it is written over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/dates.h"

namespace corvane {

// One version of a file: a file replaced (as writeFileAtomically does) or changed in place has another.
// The change time is part of it: a program can put a file's modification time back after editing it in
// place, never its change time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Whether two stamps differ at most in their change time: the same file, its size and modification time
// unchanged. A chmod, a second name or an extended attribute moves the change time alone, and so does an
// edit in place whose times were put back: only the content tells those apart.
inline bool sameExceptChangeTime(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

// The outcome of a write: true on success; otherwise `reason` says which step failed on which path and
// the system's error text, ready for a log line.
struct FileWriteResult {
    std::string reason;
    // On success, the version written as it stood once in place: taken from the file itself, so another
    // program's file renamed there a moment later is never taken for it.
    std::optional<FileStamp> written;
    // Where the file that was in place went, when the write was asked to keep it (KeepReplaced) and it
    // was not the version the caller knew.
    std::optional<std::filesystem::path> keptAside;

    static FileWriteResult succeeded() { return {}; }
    static FileWriteResult failed(std::string reason) {
        FileWriteResult result;
        result.reason = std::move(reason);
        return result;
    }
    explicit operator bool() const { return reason.empty(); }
};

// Writes a temporary file in the same folder, flushes it to disk and renames it over `path`, so readers
// see either the old or the new content. When `path` is a symbolic link (or a chain of them) to a regular
// file the link stays and that file is replaced, the temporary file living in its folder; a link to
// anything else (nothing, a device, a FIFO, a folder) is itself replaced by the new regular file, and
// what it pointed at is left alone. Any failure leaves no temporary file behind.
FileWriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                    std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_write);

// A write past the process's file-size limit (`ulimit -f`) then fails with EFBIG, reported and cleaned up
// like any failed write, instead of the kernel ending the process with SIGXFSZ. Called once at start,
// before any thread writes.
void failWritesPastTheFileSizeLimit();

// Where the content of `path` lives: `path` itself unless it is a symbolic link, else the end of the
// chain of links (which need not exist). Relative link targets are taken from the link's folder.
// nullopt for a chain that loops or is too long.
std::optional<std::filesystem::path> followSymlinks(const std::filesystem::path& path);

// Creates `folder` and any missing folders above it, each with mode 0700 whatever the umask; folders
// that already exist are left as they are. An error when a part of the path is not a folder or cannot
// be created.
std::error_code createPrivateFolders(const std::filesystem::path& folder);

// The same with the content given as pieces written one after the other (no joined copy is made).
FileWriteResult writeFileAtomically(const std::filesystem::path& path,
                                    const std::vector<std::string_view>& pieces,
                                    std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_write);

// The same with the content made while it is written: `produce` hands each piece to the writer it is
// given, which answers false once a write failed (`produce` should stop then and answer false too).
using FileContentWriter = std::function<bool(std::string_view piece)>;
FileWriteResult writeFileAtomically(const std::filesystem::path& path,
                                    const std::function<bool(const FileContentWriter& write)>& produce,
                                    std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_write);

// The stamp of the regular file at `path` (links followed); nullopt for anything else.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);
std::optional<FileStamp> fileStamp(int fd);

// A regular file open for reading at chosen places (a link followed; a device or FIFO is never read).
class FileReader {
    friend class AtomicFileSink;

  public:
    explicit FileReader(const std::filesystem::path& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The version that is open; nullopt when nothing could be opened.
    const std::optional<FileStamp>& stamp() const { return stamp_; }
    // Reads up to `size` bytes at `offset`: the count read, 0 at the end of the file, -1 on an error.
    long readAt(std::uint64_t offset, char* into, std::size_t size) const;

  private:
    int fd_ = -1;
    std::optional<FileStamp> stamp_;
};

// What a producer writes a file's content with: bytes, and ranges of another file. Both are gathered in a
// buffer of bounded size and written in big slices (see files.cpp).
class FileContentSink {
  public:
    virtual ~FileContentSink() = default;
    virtual bool write(std::string_view bytes) = 0;
    // Appends `length` bytes of `from` at `offset`; false when they cannot all be read or written.
    // `seen`, when given, is shown the bytes as they are read (to check them).
    virtual bool copy(const FileReader& from, std::uint64_t offset, std::uint64_t length,
                      const std::function<void(std::string_view)>& seen = {}) = 0;
};
// Asks a write to keep the file it replaces when that is not the version the caller read or wrote: the
// new file is swapped into place in one step (where the file system can exchange two names), and the
// file that was there, when it is not `known`, is moved aside as moveAside does with `why`; so another
// program's file renamed into place while the write runs is not lost. Where the file system cannot
// exchange names, the new file replaces what is there, as any write does.
struct KeepReplaced {
    // The version the caller read or wrote last; nothing when it knows of no file there.
    std::optional<FileStamp> known;
    Date now;
    std::string why;
};
// writeFileAtomically with the content made through a sink.
FileWriteResult writeFileAtomicallyThrough(const std::filesystem::path& path,
                                           const std::function<bool(FileContentSink& sink)>& produce,
                                           std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                                         std::filesystem::perms::owner_write,
                                           const KeepReplaced* keepReplaced = nullptr);

// The content of a regular file; nullopt when it is missing, not a regular file or cannot be read. A
// device or FIFO is never opened. `stamp`, when given, receives the version that was read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, FileStamp* stamp = nullptr);

// A file's bytes read into a buffer that was not filled first: for big files, where the cost of clearing
// hundreds of megabytes before the kernel copies them in counts.
class FileContents {
  public:
    FileContents() = default;
    FileContents(std::unique_ptr<char[]> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}
    std::string_view view() const { return {bytes_.get(), size_}; }
    std::size_t size() const { return size_; }

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};
// readWholeFile into such a buffer.
std::optional<FileContents> readFileContents(const std::filesystem::path& path, FileStamp* stamp = nullptr);

// Removes the temporary files writeFileAtomically left beside `file` when the process died while writing
// (".<name>.tmp-XXXXXX", regular files of ours, in the folder of `file` itself): only at a start, when no
// write of ours can be running. The paths removed.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& file);

// Whether anything stands at `path`: a symbolic link counts even when it leads nowhere.
bool entryExists(const std::filesystem::path& path);

// Renames `file` to "<name>.<why>-<UTC timestamp>" beside it (e.g. "snippets.json.unreadable-
// 20261214T093000Z"), adding "-1", "-2", ... when that name is taken. A symbolic link is moved as the link
// itself: what it points at is neither renamed nor touched. The new path, or nullopt on failure (errno
// says why).
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, Date now,
                                               std::string_view why = "unreadable");

// A regular file of ours opened for reading and writing, or why it could not be.
struct OwnFile {
    int fd = -1;
    // What stood in the file's place and was moved aside, when something did.
    std::optional<std::filesystem::path> movedAsideTo;
    std::string reason;
};
// Opens the regular file at `path` for reading and writing, making it (mode 0600) when nothing is there.
// Anything else in its place (a symbolic link, wherever it leads, a FIFO, a folder, a device) is first
// moved aside as moveAside does with `why`, and a regular file is made where it was: what stood there is
// never opened, and what a link points at never opened, renamed or written. Never blocks on a FIFO put
// there meanwhile. The caller closes the descriptor.
OwnFile openOwnRegularFile(const std::filesystem::path& path, Date now, std::string_view why);

}  // namespace corvane
