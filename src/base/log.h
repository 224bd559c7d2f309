// Diagnostic lines: "[Corvane <area>] <message>" on standard error and the menu timing lines
// "[MenuPerf] <message>" on standard output, each written whole so lines from threads never mix.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/format.h"

namespace corvane {

enum class LogStream { standardError, standardOutput };

// Receives each line, trailing "\n" included, instead of the stream. Called under the log's lock:
// a sink must not log itself.
using LogSink = std::function<void(LogStream stream, std::string_view line)>;

void logLine(std::string_view area, std::string_view message);

// logLine with the message filled by formatText; a format that does not fit its arguments is logged
// as it is.
void logFormat(std::string_view area, std::string_view format, const std::vector<FormatArg>& args);

// Whether timing lines are wanted is the caller's decision; this only writes the line.
void menuPerfLine(std::string_view message);

// Sends every later line to `sink`; nullptr goes back to the real streams.
void setLogSink(LogSink sink);

}  // namespace corvane
