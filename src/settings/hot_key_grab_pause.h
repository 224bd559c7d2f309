// While a hot-key row records, the application's own global grabs are released: a grabbed chord never
// reaches the focused window, so the chord of a current hot key could not be recorded, and pressing it
// would run the hot key. The grabs come back when the last recording ends. Main thread only.
#pragma once

#include <functional>

namespace corvane {

class HotKeyGrabPause {
  public:
    // What takes the grabs away and what gives them back.
    struct Hooks {
        std::function<void()> release;
        std::function<void()> restore;
    };

    explicit HotKeyGrabPause(Hooks hooks) : hooks_(std::move(hooks)) {}

    // The first of overlapping recordings releases the grabs.
    void begin() {
        if (depth_++ == 0 && hooks_.release) hooks_.release();
    }
    // The last one to end takes them again.
    void end() {
        if (depth_ == 0) return;
        if (--depth_ == 0 && hooks_.restore) hooks_.restore();
    }
    // Something took the grabs again (a stored hot key registers them all) while a recording runs:
    // release them once more.
    void reassert() {
        if (depth_ > 0 && hooks_.release) hooks_.release();
    }
    bool isActive() const { return depth_ > 0; }

  private:
    Hooks hooks_;
    int depth_ = 0;
};

}  // namespace corvane
