#include "base/log.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace corvane {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
};

LogState& state() {
    static LogState s;
    return s;
}

void writeLogBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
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
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(stream, line);
    } else {
        writeLogBytes(stream == LogStream::standardError ? STDERR_FILENO : STDOUT_FILENO, line);
    }
}

}  // namespace

void logLine(std::string_view area, std::string_view message) {
    std::string line;
    line.reserve(area.size() + message.size() + 12);
    line.append("[Corvane ").append(area).append("] ").append(message).append("\n");
    emit(LogStream::standardError, line);
}

void logFormat(std::string_view area, std::string_view format, const std::vector<FormatArg>& args) {
    auto message = formatText(format, args);
    logLine(area, message ? std::string_view(*message) : format);
}

void menuPerfLine(std::string_view message) {
    std::string line;
    line.reserve(message.size() + 12);
    line.append("[MenuPerf] ").append(message).append("\n");
    emit(LogStream::standardOutput, line);
}

void setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace corvane
