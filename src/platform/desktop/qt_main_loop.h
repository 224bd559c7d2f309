// The main loop on Qt's event loop: posted blocks, cancellable delayed blocks and repeating timers that
// keep running while a menu or a modal window runs its own nested loop.
#pragma once

#include <QObject>

#include "platform/main_loop.h"

class QTimer;

namespace corvane {

// Construct on the main thread once the QApplication exists; everything runs on the thread that
// constructed the loop. Destroying the loop drops the blocks not yet run and stops its timers; it must
// outlive the threads that post to it.
class QtMainLoop : public MainLoop {
  public:
    QtMainLoop();
    ~QtMainLoop() override;
    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    // Safe from any thread; blocks run in the order they were posted.
    void post(std::function<void()> block) override;
    // Safe from any thread. Precise single-shot timing; a negative delay counts as zero.
    WorkItemPtr postAfter(double seconds, std::function<void()> block) override;
    // The loop keeps the timer alive: dropping the returned pointer does not stop it, invalidate() does.
    // Called from another thread, the timer starts once the main loop gets to it.
    RepeatingTimerPtr scheduleRepeating(double seconds, std::function<void()> tick) override;

    Date now() const override;
    // CLOCK_MONOTONIC: time spent suspended does not count, and setting the clock moves nothing.
    double uptime() const override;

  private:
    bool onLoopThread() const;
    void startTimer(double seconds, std::function<void()> fire, bool repeating,
                    const std::function<void(QTimer*)>& created = {});

    // Blocks and timers are delivered through this object, so they stop together with the loop.
    QObject* context_;
};

}  // namespace corvane
