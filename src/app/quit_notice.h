// The one notice of a quit that took longer than the wait it gives the clipboard's copies: what it
// waited for besides (a history load still under way, the history's write and its size), so that a slow
// quit is explained without debug lines.
#pragma once

#include <optional>
#include <string>

#include "history/clip_history.h"

namespace corvane {

// `tookSeconds`: the quit from when it was asked (a signal's arrival) until the history is on disk;
// `beforeSeconds`: of that, the wait for the main loop to take the quit up; `copiesSeconds`: its wait for
// the clipboard's copies, whose bound is `boundSeconds`. Nothing when the quit kept to that bound. The
// notice says what the figure leaves out: the process's end after that.
std::optional<std::string> quitOverrunNotice(double tookSeconds, double boundSeconds, double beforeSeconds,
                                             double copiesSeconds, const ClipHistory::QuitWait& history);

}  // namespace corvane
