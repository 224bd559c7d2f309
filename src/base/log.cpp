/*
 * Formats diagnostic lines and writes each one whole, either to an installed sink or to standard
 * error or output, under one process-wide mutex. That mutex lives in a lazily built LogState,
 * which also holds the sink and the debug area list. Each entry point first asks logShows whether
 * the line is wanted, then builds it with logLineText or menuPerfLine, escaping control bytes of
 * the area and message. Finally it hands the line to emit, which takes the lock and picks the sink
 * or the stream.
 */
#include "base/log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace corvane {
namespace {

struct LogState {
    LogState() {
        // Read only when state() first builds the static, so later changes to the environment are
        // not seen; only setLogDebugAreas replaces the list afterwards.
        if (const char* value = std::getenv("CORVANE_DEBUG")) debugAreas = value;
    }

    std::mutex mutex;
    LogSink sink;
    std::string debugAreas;
};

LogState& state() {
    static LogState s;
    return s;
}

void writeLogBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked, so the loop drops what was written and retries
        // with the rest until nothing is left.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere left to report a failing diagnostic stream
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void emit(LogStream stream, const std::string& line) {
    LogState& s = state();
    // Holding the lock through the whole write keeps lines from different threads from
    // interleaving; a sink that logs would lock this non-recursive mutex a second time.
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(stream, line);
    } else {
        writeLogBytes(stream == LogStream::standardError ? STDERR_FILENO : STDOUT_FILENO, line);
    }
}

std::string_view withoutSurroundingSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool equalIgnoringASCIICase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded; every other byte, UTF-8 included, must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Control characters of a logged value are written as escapes, so that a value from outside (a file
// name holding a newline, a window title with a carriage return) can never start a line of its own that
// looks like one of ours, nor move the terminal's cursor.
void appendEscaped(std::string& line, std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Everything from the space up, except DEL, is copied as it is, bytes of UTF-8 sequences
        // (0x80 and up) included; for example byte 0x1b becomes the four characters \x1b.
        if (byte >= 0x20 && byte != 0x7f) {
            line.push_back(c);
            continue;
        }
        switch (c) {
            case '\n':
                line.append("\\n");
                break;
            case '\r':
                line.append("\\r");
                break;
            case '\t':
                line.append("\\t");
                break;
            default:
                line.append("\\x").push_back(hex[byte >> 4]);
                line.push_back(hex[byte & 0xf]);
        }
    }
}

}  // namespace

bool logLineShown(LogLevel level, LogArea area, std::string_view debugAreas) {
    // Errors and notices are never filtered.
    if (level != LogLevel::debug) return true;
    while (!debugAreas.empty()) {
        const std::size_t comma = debugAreas.find(',');
        // Each comma-separated piece is trimmed and compared; with " paste , Menu" and area Menu,
        // "paste" fails, the prefix is dropped and "Menu" matches. An empty list skips the loop
        // and hides the line.
        const std::string_view named = withoutSurroundingSpaces(debugAreas.substr(0, comma));
        if (equalIgnoringASCIICase(named, "all") || equalIgnoringASCIICase(named, area.name())) return true;
        if (comma == std::string_view::npos) break;
        debugAreas.remove_prefix(comma + 1);
    }
    return false;
}

bool logShows(LogLevel level, LogArea area) {
    // Returns before taking the lock for anything but debug.
    if (level != LogLevel::debug) return true;
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return logLineShown(level, area, s.debugAreas);
}

void setLogDebugAreas(std::string_view debugAreas) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.debugAreas = debugAreas;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::error:
            return "error";
        case LogLevel::notice:
            return "notice";
        case LogLevel::debug:
            return "debug";
    }
    // Reached only for a value outside the three enumerators, which falls back to "notice".
    return "notice";
}

std::string logLineText(LogLevel level, LogArea area, std::string_view message) {
    const std::string_view levelName = logLevelName(level);
    std::string line;
    // 14 covers "[Corvane " (9), "] " (2), ": " (2) and "\n" (1); escapes may still grow the line
    // past this.
    line.reserve(area.name().size() + levelName.size() + message.size() + 14);
    line.append("[Corvane ");
    appendEscaped(line, area.name());
    line.append("] ").append(levelName).append(": ");
    appendEscaped(line, message);
    line.append("\n");
    return line;
}

void logLine(LogLevel level, LogArea area, std::string_view message) {
    if (!logShows(level, area)) return;
    emit(LogStream::standardError, logLineText(level, area, message));
}

void logLine(LogArea area, std::string_view message) {
    logLine(LogLevel::notice, area, message);
}
void logError(LogArea area, std::string_view message) {
    logLine(LogLevel::error, area, message);
}
void logDebug(LogArea area, std::string_view message) {
    logLine(LogLevel::debug, area, message);
}

void logFormat(LogLevel level, LogArea area, std::string_view format, const std::vector<FormatArg>& args) {
    // Checked before formatText so a hidden debug line costs no formatting; logLine checks again,
    // which here always agrees.
    if (!logShows(level, area)) return;
    auto message = formatText(format, args);
    // When formatText gives nothing, the format itself is logged unchanged.
    logLine(level, area, message ? std::string_view(*message) : format);
}

void logFormat(LogArea area, std::string_view format, const std::vector<FormatArg>& args) {
    logFormat(LogLevel::notice, area, format, args);
}

void menuPerfLine(std::string_view message) {
    std::string line;
    // 12 covers "[MenuPerf] " (11) and the trailing "\n".
    line.reserve(message.size() + 12);
    line.append("[MenuPerf] ");
    appendEscaped(line, message);
    line.append("\n");
    // Not filtered by level or area: the caller decides whether timing lines are wanted.
    emit(LogStream::standardOutput, line);
}

void setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace corvane
