// The one notice of a quit that took longer than the wait it gives the clipboard's copies: what it
// waited for besides (a history load still under way, the history's write and its size), so that a slow
// quit is explained without debug lines.
#pragma once

#include <optional>
#include <string>

#include "history/clip_history.h"

namespace corvane {

// `tookSeconds`: the whole quit; `copiesSeconds`: its wait for the clipboard's copies, whose bound is
// `boundSeconds`. Nothing when the quit kept to that bound.
std::optional<std::string> quitOverrunNotice(double tookSeconds, double boundSeconds, double copiesSeconds,
                                             const ClipHistory::QuitWait& history);

}  // namespace corvane
