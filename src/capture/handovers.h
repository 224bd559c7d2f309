// Blocks a queue hands to the main loop, each run once: by the main loop when it comes to it, or by a
// quit, which runs those still waiting at once (the main loop runs no more by then).
#pragma once

#include <functional>
#include <memory>

#include "platform/main_loop.h"

namespace corvane {

// A handle: its copies share one list, so a queue's block holds a copy of its own and never the owner.
class Handovers {
  public:
    explicit Handovers(MainLoop& loop);

    // Posts `block` to the main loop, and keeps it until it runs (any thread).
    void handOver(std::function<void()> block) const;
    // Runs every block still waiting, in the order they were handed over (the main thread).
    void runWaiting() const;

  private:
    struct List;
    MainLoop* loop_;
    std::shared_ptr<List> list_;
};

}  // namespace corvane
