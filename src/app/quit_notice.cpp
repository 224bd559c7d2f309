/*
 * Builds the line logged when a quit overran the bound it gives the clipboard's copies.
 * quitOverrunNotice states the measured time and the bound, then names each wait worth naming, in
 * a fixed order, using two local formatters for seconds and mebibytes.
 */
#include "app/quit_notice.h"

#include <cmath>
#include <vector>

namespace corvane {

namespace {

// 6.05 as "6.1 s".
std::string seconds(double value) {
    // Negative values print as "0.0 s". Halves round away from zero, so 7.25 becomes 72.5 tenths,
    // then 73, then "7.3 s".
    const auto tenths = static_cast<long long>(std::llround(std::max(0.0, value) * 10));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// 356515840 bytes as "340.0 MB" (mebibytes, one decimal), as the quit's other lines give sizes.
std::string megabytes(std::uintmax_t bytes) {
    // This truncates rather than rounds, so 1048575 bytes gives 9 tenths and prints "0.9 MB".
    const auto tenths = bytes * 10 / (std::uintmax_t{1} << 20);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::optional<std::string> quitOverrunNotice(double tookSeconds, double boundSeconds, double beforeSeconds,
                                             double copiesSeconds, const ClipHistory::QuitWait& history) {
    // A quit that exactly meets the bound counts as kept and gets no notice.
    if (tookSeconds <= boundSeconds) return std::nullopt;
    std::vector<std::string> waits;
    // Only what took a noticeable part of the quit is named.
    constexpr double kNoticeable = 0.1;
    if (beforeSeconds >= kNoticeable)
        waits.push_back("the work under way when the quit was asked (" + seconds(beforeSeconds) + ")");
    if (copiesSeconds >= kNoticeable)
        waits.push_back("the clipboard's copies (" + seconds(copiesSeconds) + ")");
    // The history's load and write are named whenever they are flagged, whatever their duration;
    // only the first two waits must reach kNoticeable.
    if (history.load)
        waits.push_back("the history's load, still under way (" + seconds(history.loadSeconds) + ")");
    if (history.write)
        waits.push_back("the history's write of " + megabytes(history.bytesWritten) + " (" +
                        seconds(history.writeSeconds) + ")");
    std::string line = "the quit took " + seconds(tookSeconds) +
                       " from when it was asked until the history was on disk (the process's end after that "
                       "is not counted), more than the " +
                       seconds(boundSeconds) + " it gives the clipboard's copies";
    if (waits.empty()) return line + "; nothing it waited for took long (a busy machine)";
    line += ": it waited for ";
    for (std::size_t i = 0; i < waits.size(); ++i) {
        // This joins the waits as "a, b and c", or as "a and b" when there are two.
        if (i > 0) line += i + 1 == waits.size() ? " and " : ", ";
        line += waits[i];
    }
    return line;
}

}  // namespace corvane
