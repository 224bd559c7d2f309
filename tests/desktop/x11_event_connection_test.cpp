// An event connection whose X server goes away while it waits for events: the reading stops, the
// connection goes without hanging, and the process carries on, whether it reads on a thread of its own or
// on the main loop. The server is a private one the test kills, not the one the other tests share.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "private_x_server.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"
#include "wait_until.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xatom.h>

#include "platform/desktop/x11_event_connection.h"

namespace corvane {
namespace {

using testing::PrivateXServer;
using testing::ScopedEnv;
using testing::waitUntil;

// Changes a property of the root window from a connection of the test's own, closed again at once.
void touchRootProperty(const std::string& displayName) {
    Display* other = XOpenDisplay(displayName.c_str());
    ASSERT_NE(other, nullptr);
    const unsigned char mark = 'x';
    XChangeProperty(other, DefaultRootWindow(other), XInternAtom(other, "_CORVANE_EVENT_TEST", False),
                    XA_STRING, 8, PropModeReplace, &mark, 1);
    XCloseDisplay(other);
}

TEST(X11EventConnectionTest, LosingTheServerWhileWaitingStopsTheReadingNotTheProcess) {
    // The main loop's application talks to the shared server.
    testing::ensureQApplication();
    struct Case {
        const char* reader;
        bool ownThread;
    };
    for (const Case c : {Case{"own thread", true}, Case{"main loop", false}}) {
        SCOPED_TRACE(c.reader);
        PrivateXServer server;
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
        std::unique_ptr<X11EventConnection> events;
        {
            ScopedEnv display("DISPLAY", server.display());
            events = std::make_unique<X11EventConnection>();
        }
        ASSERT_TRUE(events->isOpen());
        XSelectInput(events->display(), events->root(), PropertyChangeMask);
        XSync(events->display(), False);
        std::atomic<int> changes{0};
        const auto handle = [&](XEvent& event) {
            if (event.type == PropertyNotify) ++changes;
        };
        ASSERT_TRUE(c.ownThread ? events->startThread(handle) : events->startOnMainLoop(handle));
        EXPECT_TRUE(events->isRunning());
        // An event read while the server is there: the reading waits when the server goes.
        touchRootProperty(server.display());
        ASSERT_TRUE(waitUntil([&] { return changes.load() == 1; }));

        server.kill();
        EXPECT_TRUE(waitUntil([&] { return !events->isRunning(); }));
        events.reset();
    }
}

// A thread asked to sync has handled, by the time it says so, every event the server sent before the ask,
// also one caused on another connection a moment before: what a caller that saw that connection's
// answer may rely on. A sync asked while the thread reads nothing is answered too.
TEST(X11EventConnectionTest, ASyncedThreadHasHandledWhatTheServerSentBeforeTheAsk) {
    X11EventConnection events;
    ASSERT_TRUE(events.isOpen());
    XSelectInput(events.display(), events.root(), PropertyChangeMask);
    XSync(events.display(), False);
    std::mutex mutex;
    std::condition_variable synced;
    int changes = 0;
    int syncs = 0;
    events.setSyncedHandler([&] {
        std::lock_guard lock(mutex);
        ++syncs;
        synced.notify_all();
    });
    ASSERT_TRUE(events.startThread([&](XEvent& event) {
        if (event.type != PropertyNotify) return;
        // Slow to come to it: the sync still waits for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard lock(mutex);
        ++changes;
    }));
    const char* name = std::getenv("DISPLAY");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        touchRootProperty(name != nullptr ? name : "");
        std::unique_lock lock(mutex);
        const int before = syncs;
        lock.unlock();
        events.syncThread();
        lock.lock();
        ASSERT_TRUE(synced.wait_for(lock, std::chrono::seconds(10), [&] { return syncs > before; }));
        EXPECT_EQ(changes, round);
    }
}

}  // namespace
}  // namespace corvane
