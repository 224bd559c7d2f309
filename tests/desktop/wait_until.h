// The one way the desktop tests wait: until a condition holds, with a deadline, keeping the Qt event
// loop of the test's own windows running meanwhile.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <chrono>
#include <functional>
#include <thread>

namespace corvane::testing {

// Generous on purpose: a wait ends as soon as its condition holds, and the suite must also pass on a
// machine that is busy with other work.
inline constexpr std::chrono::milliseconds kDefaultWait = std::chrono::seconds(60);

// Checks `done` until it holds or `timeout` passed; returns whether it holds. On the main thread of a
// test with a QApplication the events that arrive meanwhile are handled, so the test's windows answer.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kDefaultWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        const QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr && QThread::currentThread() == app->thread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The same with the limit in seconds.
inline bool waitUntil(const std::function<bool()>& done, double seconds) {
    return waitUntil(done, std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
}

}  // namespace corvane::testing
