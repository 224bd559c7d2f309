// The optional timing lines of one opening of the status menu ("[MenuPerf] first-paint: +12ms"),
// printed on standard output while timing is switched on. Lines name rows by kind and position, never
// by title: a title holds clip text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class MenuTiming {
  public:
    MenuTiming(std::function<bool()> isEnabled, std::function<double()> uptime)
        : isEnabled_(std::move(isEnabled)), uptime_(std::move(uptime)) {}

    // The menu will open: the clock starts and the once-per-opening lines may print again.
    void startMenuTiming();
    // "[MenuPerf] <label>: +<ms>ms", or the label alone when no opening was timed.
    void logMenuTiming(std::string_view label);
    // The first submenu filled in this opening, once: "first-hydrate[clip 3] chunk=12/12". `rowLabel`
    // is the row's kind and position.
    void logMenuFirstHydrate(std::string_view rowLabel, int chunk, int total);
    // The first paint of this opening, once.
    void logMenuFirstPaint();
    // The menu closed: prints "close" and forgets the start.
    void logMenuClose();

    const std::optional<double>& menuPerfOpenStartUptime() const { return menuPerfOpenStartUptime_; }
    bool didLogMenuFirstPaint() const { return didLogMenuFirstPaint_; }
    bool didLogMenuFirstHydrate() const { return didLogMenuFirstHydrate_; }

  private:
    bool enabled() const { return isEnabled_ && isEnabled_(); }

    std::function<bool()> isEnabled_;
    std::function<double()> uptime_;
    std::optional<double> menuPerfOpenStartUptime_;
    bool didLogMenuFirstPaint_ = false;
    bool didLogMenuFirstHydrate_ = false;
};

}  // namespace corvane
