#include "platform/desktop/qt_main_loop.h"

#include <time.h>

#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>

namespace corvane {
namespace {

int toMilliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    double ms = std::round(seconds * 1000.0);
    return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// The block is released as soon as the item is cancelled or has run, so whatever it captured does not
// live on until the timer would have fired.
class DelayedBlock : public WorkItem {
  public:
    DelayedBlock(std::function<void()> block, QThread* loopThread)
        : block_(std::move(block)), loopThread_(loopThread) {}

    void cancel() override {
        std::function<void()> dropped;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            dropped = std::move(block_);
            block_ = nullptr;
        }
        // The timer can only be touched from its own thread; elsewhere it fires later and finds no block.
        if (QThread::currentThread() == loopThread_ && timer_) timer_->deleteLater();
    }
    bool isCancelled() const override {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

    void run() {
        std::function<void()> block;
        {
            std::lock_guard lock(mutex_);
            block = std::move(block_);
            block_ = nullptr;
        }
        if (block) block();
    }
    void attach(QTimer* timer) { timer_ = timer; }

  private:
    mutable std::mutex mutex_;
    std::function<void()> block_;
    bool cancelled_ = false;
    QThread* loopThread_;
    QPointer<QTimer> timer_;  // loop thread only
};

class QtRepeatingTimer : public RepeatingTimer {
  public:
    QtRepeatingTimer(double interval, QThread* loopThread) : interval_(interval), loopThread_(loopThread) {}

    void invalidate() override {
        valid_ = false;
        // Off the loop thread the timer is stopped at its next tick instead.
        if (QThread::currentThread() == loopThread_ && timer_) {
            timer_->stop();
            timer_->deleteLater();
        }
    }
    bool isValid() const override { return valid_; }
    double interval() const override { return interval_; }

    void attach(QTimer* timer) { timer_ = timer; }
    void markGone() { valid_ = false; }

  private:
    double interval_;
    QThread* loopThread_;
    std::atomic<bool> valid_{true};
    QPointer<QTimer> timer_;  // loop thread only
};

}  // namespace

QtMainLoop::QtMainLoop() : context_(new QObject) {}

QtMainLoop::~QtMainLoop() {
    delete context_;
}

bool QtMainLoop::onLoopThread() const {
    return QThread::currentThread() == context_->thread();
}

void QtMainLoop::post(std::function<void()> block) {
    // Queued calls to one receiver are delivered in the order they were made, also from nested loops.
    QMetaObject::invokeMethod(context_, std::move(block), Qt::QueuedConnection);
}

void QtMainLoop::startTimer(double seconds, std::function<void()> fire, bool repeating,
                            const std::function<void(QTimer*)>& created) {
    auto* timer = new QTimer(context_);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    // A zero-interval repeating timer would spin the loop; one millisecond is the finest Qt offers.
    timer->setInterval(repeating ? std::max(1, toMilliseconds(seconds)) : toMilliseconds(seconds));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, repeating, fire = std::move(fire)] {
        if (!repeating) timer->deleteLater();
        fire();
    });
    if (created) created(timer);
    timer->start();
}

WorkItemPtr QtMainLoop::postAfter(double seconds, std::function<void()> block) {
    auto item = std::make_shared<DelayedBlock>(std::move(block), context_->thread());
    auto start = [this, seconds, item] {
        startTimer(
            seconds, [item] { item->run(); }, false, [item](QTimer* timer) { item->attach(timer); });
    };
    if (onLoopThread()) {
        start();
    } else {
        post(std::move(start));
    }
    return item;
}

RepeatingTimerPtr QtMainLoop::scheduleRepeating(double seconds, std::function<void()> tick) {
    auto state = std::make_shared<QtRepeatingTimer>(seconds, context_->thread());
    auto start = [this, seconds, state, tick = std::move(tick)]() mutable {
        if (!state->isValid()) return;
        auto fire = [state, tick = std::move(tick)] {
            if (state->isValid()) {
                tick();
            } else {
                state->invalidate();  // invalidated from another thread: stop here
            }
        };
        startTimer(seconds, std::move(fire), true, [state](QTimer* timer) {
            state->attach(timer);
            // Also covers the loop going away with the timer still running.
            QObject::connect(timer, &QObject::destroyed, [state] { state->markGone(); });
        });
    };
    if (onLoopThread()) {
        start();
    } else {
        post(std::move(start));
    }
    return state;
}

Date QtMainLoop::now() const {
    return Date::systemNow();
}

double QtMainLoop::uptime() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace corvane
