/*
 * Measures one opening of the status menu against the injected uptime clock and prints labelled
 * offsets, with once-per-opening flags that startMenuTiming clears. Every method returns at once
 * while the enable callback is missing or returns false.
 */
#include "menu/menu_timing.h"

#include <cstdint>

#include "base/log.h"

namespace corvane {

void MenuTiming::startMenuTiming() {
    if (!enabled()) return;
    menuPerfOpenStartUptime_ = uptime_();
    didLogMenuFirstPaint_ = false;
    didLogMenuFirstHydrate_ = false;
    menuPerfLine("open");
}

void MenuTiming::logMenuTiming(std::string_view label) {
    if (!enabled()) return;
    if (!menuPerfOpenStartUptime_) {
        menuPerfLine(label);
        return;
    }
    // Seconds to whole milliseconds, truncated: 0.0129 s after the start prints "+12ms".
    const auto ms = static_cast<std::int64_t>((uptime_() - *menuPerfOpenStartUptime_) * 1000.0);
    menuPerfLine(std::string(label) + ": +" + std::to_string(ms) + "ms");
}

void MenuTiming::logMenuFirstHydrate(std::string_view rowLabel, int chunk, int total) {
    if (!enabled() || didLogMenuFirstHydrate_) return;
    didLogMenuFirstHydrate_ = true;
    logMenuTiming("first-hydrate[" + std::string(rowLabel) + "] chunk=" + std::to_string(chunk) + "/" +
                  std::to_string(total));
}

void MenuTiming::logMenuFirstPaint() {
    if (!enabled() || didLogMenuFirstPaint_) return;
    didLogMenuFirstPaint_ = true;
    logMenuTiming("first-paint");
}

void MenuTiming::logMenuClose() {
    if (!enabled()) return;
    logMenuTiming("close");
    // Forgetting the start makes later lines print their bare label until the next opening.
    menuPerfOpenStartUptime_.reset();
}

}  // namespace corvane
