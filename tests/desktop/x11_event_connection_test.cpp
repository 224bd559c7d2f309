// An event connection whose X server goes away while it waits for events: the reading stops, the
// connection goes without hanging, and the process carries on, whether it reads on a thread of its own or
// on the main loop. The server is a private one the test kills, not the one the other tests share.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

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

}  // namespace
}  // namespace corvane
