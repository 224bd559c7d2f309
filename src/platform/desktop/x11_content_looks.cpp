#include "platform/desktop/x11_content_looks.h"

#include <utility>

namespace corvane {

X11ContentLooks::X11ContentLooks(std::function<bool(const Mark&)> look, std::function<void()> baseline)
    : look_(std::move(look)), baseline_(std::move(baseline)) {}

X11ContentLooks::~X11ContentLooks() {
    stop();
}

void X11ContentLooks::start() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { run(); });
}

void X11ContentLooks::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    stop_ = false;
    schedule_ = ContentProbeSchedule{};
}

void X11ContentLooks::copyInputCame(Mark mark) {
    std::lock_guard lock(mutex_);
    mark_ = mark;
    schedule_.chordPressed(Clock::now());
    wake_.notify_one();
}

void X11ContentLooks::run() {
    if (baseline_) baseline_();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const auto look = schedule_.nextLook();
        if (!look) {
            wake_.wait(lock);
            continue;
        }
        if (Clock::now() < look->due) {
            wake_.wait_until(lock, look->due);
            continue;
        }
        const Mark mark = mark_;
        lock.unlock();
        const bool ended = look_(mark);
        lock.lock();
        schedule_.looked(look->ticket, ended);
    }
}

}  // namespace corvane
