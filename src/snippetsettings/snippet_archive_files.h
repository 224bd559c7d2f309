// Reading and writing snippet archive files chosen in the dialogs, and the names the save dialog
// proposes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"

namespace corvane {

// The largest archive file an import reads.
inline constexpr std::uintmax_t kMaxArchiveFileSize = 16 * 1024 * 1024;

// The bytes of a regular file of at most kMaxArchiveFileSize. Anything else (larger, a FIFO, a device,
// a folder, unreadable, gone) is nothing, found out before the content is read; a file that grows past
// the limit while it is read is nothing too. Never blocks on a FIFO. On nothing, `whyNot` (when given)
// says why, ready for a log line.
std::optional<std::string> readArchiveFile(const std::filesystem::path& path, std::string* whyNot = nullptr);

// Writes an exported archive atomically (temporary file in the same folder, flushed, renamed over the
// target) with the user's usual file mode (0666 less the umask): the file is for sharing. A failure of
// any step leaves an earlier file at that path as it was, and says which step failed and why.
FileWriteResult writeArchiveFile(const std::filesystem::path& path, std::string_view bytes);

inline constexpr std::string_view kGroupArchiveSuffix = " \u2014 Corvane Group.json";
inline constexpr std::string_view kLibraryArchiveName = "Corvane Snippets.json";
// The longest file name most file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The group's name without control characters, each "/" and ":" as "-", shortened between grapheme
// clusters so that the whole name stays within 255 bytes, then kGroupArchiveSuffix.
std::string proposedGroupArchiveName(std::string_view groupName);

}  // namespace corvane
