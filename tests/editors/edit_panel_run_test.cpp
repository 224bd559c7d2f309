// The modal run with the simulated panel, monitors and virtual clock: the test plays the user inside
// the run.
#include "editors/edit_panel_run.h"

#include <gtest/gtest.h>

#include "editors/edit_panel_response.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_modal_panel.h"

namespace corvane {
namespace {

// Window ids used only in window chains: 77 is another window of the application, 78 a menu of the
// panel, and 79 a list inside that menu.
constexpr WindowId kOtherWindow = 77;
constexpr WindowId kMenuOfPanel = 78;

// A key-down event whose characters and characters-ignoring-modifiers are the same string, empty
// unless given.
KeyEvent keyDown(std::uint16_t code, std::string characters = "") {
    KeyEvent event;
    event.type = EventType::keyDown;
    event.keyCode = code;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    return event;
}

// A mouse-down event of the given button type. Going by the cases below, `chain` lists the clicked
// window first and then the windows it belongs to.
KeyEvent mouseDown(EventType type, std::vector<WindowId> chain) {
    KeyEvent event;
    event.type = type;
    event.windowChain = std::move(chain);
    return event;
}

// Runs the edit panel with the simulated loop, monitors and panels. The panel stays in the fixture
// after the run, so expectNothingLeft and the later checks can still inspect it.
class EditPanelRunTest : public ::testing::Test {
  protected:
    // Runs the panel with `user` played inside; the response.
    int run(std::function<void(SimModalPanel&)> user) {
        // The user callback is given to the panel factory before the panel is made.
        // runEditPanelModally returns only once the panel is stopped, or throws when nobody stops
        // it, so everything `user` does happens inside the run.
        panels.user = std::move(user);
        panel = panels.makePanel(864, 500);
        return runEditPanelModally(panel, monitors, loop);
    }
    SimModalPanel& sim() { return static_cast<SimModalPanel&>(*panel); }
    // Pointer positions for the outside-click cases: inside() counts as over the panel's frame and
    // outside() as away from it.
    ScreenPoint inside() const { return {700, 400}; }
    ScreenPoint outside() const { return {20, 20}; }
    // After a run, every monitor must be removed and the panel hidden. Advancing the clock by 5 s,
    // well past the 0.5 s arming delay, shows that no pending timer installs the global mouse
    // monitors later.
    void expectNothingLeft() {
        EXPECT_EQ(monitors.localMonitorCount(), 0u);
        EXPECT_EQ(monitors.globalMonitorCount(), 0u);
        EXPECT_FALSE(panel->isVisible());
        // Nothing of the run fires later either: the arming was cancelled.
        loop.advance(5);
        EXPECT_EQ(monitors.globalMonitorCount(), 0u);
    }

    SimMainLoop loop;
    SimEventMonitors monitors;
    SimModalPanels panels;
    std::shared_ptr<ModalPanel> panel;
};

TEST_F(EditPanelRunTest, EscapeInsideCancelsAndIsConsumed) {
    // Starts holding an event, so the EXPECT_FALSE below proves that deliverLocal returned nothing
    // for Escape, not that it never ran.
    std::optional<KeyEvent> reached = keyDown(0);
    std::optional<KeyEvent> letter;
    const int response = run([&](SimModalPanel& p) {
        EXPECT_TRUE(p.isVisible());
        letter = monitors.deliverLocal(keyDown(KeyCode::Other, "a"));
        reached = monitors.deliverLocal(keyDown(KeyCode::Escape));
    });
    EXPECT_EQ(response, EditPanelResponse::cancel);
    EXPECT_FALSE(reached) << "the watcher swallows Escape";
    ASSERT_TRUE(letter) << "other keys go on to the panel";
    EXPECT_EQ(letter->characters, "a");
    expectNothingLeft();
}

// A global Escape does not touch the panel at once. Its handling is queued on the main loop, so
// the panel is still shown until runPending runs the queued work and cancels. The "x" key before
// it has no effect.
TEST_F(EditPanelRunTest, EscapeInAnotherApplicationCancelsOnTheNextTurn) {
    const int response = run([&](SimModalPanel& p) {
        monitors.deliverGlobal(keyDown(KeyCode::Other, "x"));
        monitors.deliverGlobal(keyDown(KeyCode::Escape));
        EXPECT_TRUE(p.isVisible()) << "the panel is touched only on the main loop";
        loop.runPending();
    });
    EXPECT_EQ(response, EditPanelResponse::cancel);
    expectNothingLeft();
}

struct LocalClickCase {
    const char* name;
    EventType type;
    std::vector<WindowId> chain;  // the panel's own id is spelled 0 here and filled in
    bool cancels;
};

// A local click cancels unless the panel's id appears in its window chain: the panel itself, its
// menu, or a list in that menu. A click in another window, or one with an empty chain, cancels. In
// every case deliverLocal passes the event on.
TEST_F(EditPanelRunTest, LocalClicksCancelOnlyOutsideThePanelAndItsChildren) {
    const std::vector<LocalClickCase> cases = {
        {"in the panel", EventType::leftMouseDown, {0}, false},
        {"right click in the panel", EventType::rightMouseDown, {0}, false},
        {"in the panel's context menu", EventType::leftMouseDown, {kMenuOfPanel, 0}, false},
        {"in a list of that menu", EventType::otherMouseDown, {kMenuOfPanel + 1, kMenuOfPanel, 0}, false},
        {"in another of our windows", EventType::leftMouseDown, {kOtherWindow}, true},
        {"with no window", EventType::rightMouseDown, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<KeyEvent> reached;
        bool stillShown = false;
        const int response = run([&](SimModalPanel& p) {
            auto chain = c.chain;
            // The panel's id is known only once the run has made the panel, so each 0 in the chain
            // is replaced here.
            for (auto& id : chain)
                if (id == 0) id = p.windowId();
            reached = monitors.deliverLocal(mouseDown(c.type, chain));
            stillShown = p.isVisible();
            // A click that did not cancel leaves the run going, so it is stopped with paste. A
            // paste response then shows that no cancel happened first.
            if (stillShown) stopEditPanel(panel, EditPanelResponse::paste);
        });
        EXPECT_EQ(response, c.cancels ? EditPanelResponse::cancel : EditPanelResponse::paste);
        EXPECT_EQ(stillShown, !c.cancels);
        EXPECT_TRUE(reached) << "the click still reaches its target";
        expectNothingLeft();
    }
}

struct OutsideClickCase {
    const char* name;
    double after;  // seconds after the start
    bool pointerInside;
    bool cancels;
};

// A click in another application cancels only once global mouse monitoring is armed, at 0.5 s:
// 0.49 s does nothing and 0.5 s cancels. Even then, a click with the pointer over the panel's
// frame, as at 1.0 s, is ignored. runPending is needed because global events are handled on the
// main loop.
TEST_F(EditPanelRunTest, ClicksInOtherApplicationsCountFromHalfASecondOutsideTheFrame) {
    const std::vector<OutsideClickCase> cases = {
        {"outside, at once", 0.0, false, false},
        {"outside, just before arming", 0.49, false, false},
        {"outside, once armed", 0.5, false, true},
        {"outside, later", 3.0, false, true},
        {"over the panel's frame, once armed", 1.0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool stillShown = false;
        const int response = run([&](SimModalPanel& p) {
            // Moving the clock first lets the arming timer fire, or not, before the click arrives.
            loop.advance(c.after);
            monitors.setPointerLocation(c.pointerInside ? inside() : outside());
            monitors.deliverGlobal(mouseDown(EventType::leftMouseDown, {}));
            loop.runPending();
            stillShown = p.isVisible();
            if (stillShown) stopEditPanel(panel, EditPanelResponse::paste);
        });
        EXPECT_EQ(response, c.cancels ? EditPanelResponse::cancel : EditPanelResponse::paste);
        EXPECT_EQ(stillShown, !c.cancels);
        expectNothingLeft();
    }
}

// Stopping at 0.2 s, before arming, leaves only the Escape watcher as a global monitor.
// expectNothingLeft then shows the arming timer was cancelled, not just delayed.
TEST_F(EditPanelRunTest, AButtonWithinHalfASecondLeavesNoGlobalMouseMonitor) {
    std::size_t globalsDuringRun = 0;
    const int response = run([&](SimModalPanel&) {
        loop.advance(0.2);
        globalsDuringRun = monitors.globalMonitorCount();
        stopEditPanel(panel, EditPanelResponse::copy);
    });
    EXPECT_EQ(response, EditPanelResponse::copy);
    EXPECT_EQ(globalsDuringRun, 1u) << "only the Escape watcher before arming";
    expectNothingLeft();
}

// At 0.6 s, past the 0.5 s arming, there are 4 local and 4 global monitors: Escape plus the left,
// right and other buttons each.
TEST_F(EditPanelRunTest, AllWatchersAreInstalledDuringTheRunAndRemovedAfterIt) {
    std::size_t locals = 0, globals = 0;
    run([&](SimModalPanel&) {
        loop.advance(0.6);
        locals = monitors.localMonitorCount();
        globals = monitors.globalMonitorCount();
        stopEditPanel(panel, EditPanelResponse::paste);
    });
    EXPECT_EQ(locals, 4u) << "Escape and the three mouse buttons";
    EXPECT_EQ(globals, 4u) << "Escape and, armed, the three mouse buttons";
    expectNothingLeft();
}

// A global Escape and an outside click are queued, but the paste stop comes first. The queued
// handlers, a local Escape, a local outside click and a direct cancel all find the panel hidden.
// stopCodes then holds paste alone, so the panel was stopped exactly once.
TEST_F(EditPanelRunTest, AHiddenPanelIsNeverStoppedTwice) {
    const int response = run([&](SimModalPanel& p) {
        loop.advance(1);
        monitors.deliverGlobal(keyDown(KeyCode::Escape));
        monitors.setPointerLocation(outside());
        monitors.deliverGlobal(mouseDown(EventType::leftMouseDown, {}));
        // The button wins before the queued watchers run; they then find the panel hidden.
        stopEditPanel(panel, EditPanelResponse::paste);
        loop.runPending();
        monitors.deliverLocal(keyDown(KeyCode::Escape));
        monitors.deliverLocal(mouseDown(EventType::leftMouseDown, {kOtherWindow}));
        cancelEditPanel(std::weak_ptr<ModalPanel>(panel));
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(response, EditPanelResponse::paste);
    EXPECT_EQ(sim().stopCodes(), std::vector<int>{EditPanelResponse::paste});
    expectNothingLeft();
}

TEST_F(EditPanelRunTest, WatchersQueuedBeforeTheEndDoNothingOnceThePanelIsGone) {
    run([&](SimModalPanel&) {
        loop.advance(1);
        monitors.deliverGlobal(keyDown(KeyCode::Escape));
        monitors.setPointerLocation(outside());
        monitors.deliverGlobal(mouseDown(EventType::leftMouseDown, {}));
        stopEditPanel(panel, EditPanelResponse::paste);
    });
    // Dropping the fixture's pointer expires `weak`, so the run itself kept no owning reference to
    // the panel.
    std::weak_ptr<ModalPanel> weak = panel;
    panel.reset();
    EXPECT_TRUE(weak.expired());
    // The queued handlers reach the panel only through a weak reference, so they do nothing once
    // it is gone. The stop and cancel after them are also given only an expired weak pointer.
    loop.runPending();  // neither queued watcher reaches a panel
    stopEditPanel(weak, EditPanelResponse::cancel);
    cancelEditPanel(weak);
}

// A run that nobody stops throws UnstoppedModalRun instead of waiting forever, and it still
// removes every monitor it installed.
TEST_F(EditPanelRunTest, ARunNobodyStopsFailsInsteadOfHanging) {
    EXPECT_THROW(run([&](SimModalPanel&) { loop.advance(10); }), UnstoppedModalRun);
    expectNothingLeft();
}

}  // namespace
}  // namespace corvane
