// Diagnostic lines: "[Corvane <area>] <level>: <message>" on standard error, the level one of "error",
// "notice" and "debug" (so that a reader or a filter such as `grep '] error:'` tells a failure from the
// program's ordinary account), and the menu timing lines "[MenuPerf] <message>" on standard output, each
// written whole so lines from threads never mix.
//
// Errors and notices are always written; debug lines only for the areas named in the environment
// variable CORVANE_DEBUG, read at the first line: areas separated by commas, case and surrounding spaces
// ignored ("Paste,KeyboardLayouts"), or "all" for every area. The areas are those of base/log_area.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/log_area.h"

namespace corvane {

enum class LogStream { standardError, standardOutput };

enum class LogLevel {
    error,   // something failed or was lost
    notice,  // what the program did or declined to do, that a user or a script reading the log expects
    debug,   // the steps in between, for looking into one area
};

// Receives each line, trailing "\n" included, instead of the stream. Called under the log's lock:
// a sink must not log itself. Lines that are not shown never reach it.
using LogSink = std::function<void(LogStream stream, std::string_view line)>;

void logLine(LogLevel level, LogArea area, std::string_view message);
// A notice.
void logLine(LogArea area, std::string_view message);
void logError(LogArea area, std::string_view message);
void logDebug(LogArea area, std::string_view message);

// logLine with the message filled by formatText; a format that does not fit its arguments is logged
// as it is.
void logFormat(LogLevel level, LogArea area, std::string_view format, const std::vector<FormatArg>& args);
// A notice.
void logFormat(LogArea area, std::string_view format, const std::vector<FormatArg>& args);

// The level's word as the lines show it: "error", "notice" or "debug".
std::string_view logLevelName(LogLevel level);
// The whole line, trailing "\n" included, that logLine writes for these.
std::string logLineText(LogLevel level, LogArea area, std::string_view message);

// Whether a line of `level` in `area` is written when CORVANE_DEBUG holds `debugAreas` (empty when
// the variable is not set).
bool logLineShown(LogLevel level, LogArea area, std::string_view debugAreas);
// Whether a line of `level` in `area` is written now; for a debug line whose message costs something
// to build.
bool logShows(LogLevel level, LogArea area);
// Replaces what CORVANE_DEBUG said, in the same form.
void setLogDebugAreas(std::string_view debugAreas);

// Whether timing lines are wanted is the caller's decision; this only writes the line.
void menuPerfLine(std::string_view message);

// Sends every later line to `sink`; nullptr goes back to the real streams.
void setLogSink(LogSink sink);

}  // namespace corvane
