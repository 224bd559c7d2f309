#include "snippetsettings/snippet_archive_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/files.h"
#include "base/text.h"

namespace corvane {
namespace {

// Whether a code point is a C0 or C1 control character (or DEL).
bool isControl(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

// The first code point of a valid UTF-8 sequence (the texts here come from the JSON decoder).
char32_t firstCodePoint(std::string_view text, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    if ((b0 >> 5) == 0x6 && text.size() >= 2) {
        length = 2;
        return ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[1]) & 0x3F);
    }
    if ((b0 >> 4) == 0xE && text.size() >= 3) {
        length = 3;
        return ((b0 & 0x0F) << 12) | ((static_cast<unsigned char>(text[1]) & 0x3F) << 6) |
               (static_cast<unsigned char>(text[2]) & 0x3F);
    }
    length = std::min<std::size_t>(4, text.size());
    return 0x10000;  // beyond the control ranges; the exact value does not matter here
}

std::filesystem::perms userFileMode() {
    // The umask can only be read by setting it; it is set back at once (main thread only).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<std::filesystem::perms>(0666 & ~mask);
}

}  // namespace

std::optional<std::string> readArchiveFile(const std::filesystem::path& path, std::string* whyNot) {
    std::string ignored;
    std::string& reason = whyNot ? *whyNot : ignored;
    auto systemError = [](int number) { return std::error_code(number, std::system_category()).message(); };
    // Non-blocking, so that opening a FIFO returns at once; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open it: " + systemError(errno);
        return std::nullopt;
    }
    std::optional<std::string> result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = "cannot look at it: " + systemError(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxArchiveFileSize) {
        reason = "larger than " + std::to_string(kMaxArchiveFileSize) + " bytes";
    } else {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[64 * 1024];
        bool failed = false;
        while (true) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                reason = "cannot read it: " + systemError(errno);
                failed = true;
                break;
            }
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            // A file that grew meanwhile is refused as soon as it passes the limit.
            if (bytes.size() > kMaxArchiveFileSize) {
                reason = "grew past " + std::to_string(kMaxArchiveFileSize) + " bytes while read";
                failed = true;
                break;
            }
        }
        if (!failed) result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

FileWriteResult writeArchiveFile(const std::filesystem::path& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes, userFileMode());
}

std::string proposedGroupArchiveName(std::string_view groupName) {
    std::string cleaned;
    cleaned.reserve(groupName.size());
    for (std::size_t i = 0; i < groupName.size();) {
        std::size_t length = 1;
        const char32_t c = firstCodePoint(groupName.substr(i), length);
        if (c == U'/' || c == U':')
            cleaned += '-';
        else if (!isControl(c))
            cleaned.append(groupName.substr(i, length));
        i += length;
    }
    const std::size_t budget = kMaxFileNameBytes - kGroupArchiveSuffix.size();
    if (cleaned.size() > budget) {
        std::string shortened;
        for (const std::string& cluster : graphemeClusters(cleaned)) {
            if (shortened.size() + cluster.size() > budget) break;
            shortened += cluster;
        }
        cleaned = std::move(shortened);
    }
    return cleaned + std::string(kGroupArchiveSuffix);
}

}  // namespace corvane
