// Global hot keys on a real X server: the grab fires whatever lock keys are on, a combination another
// client holds is refused with its X error, a released grab gives the key back to the focused window,
// and a held hot key acts once while what it pastes reaches the window in front.
#include <gtest/gtest.h>

#include <QString>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/pasteboard_io.h"
#include "helper_window.h"
#include "paste/paste_engine.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/x11_accessibility.h"
#include "platform/desktop/x11_hot_keys.h"
#include "platform/desktop/x11_input_watch.h"
#include "platform/desktop/x11_pasteboard.h"
#include "platform/desktop/xtest_key_events.h"
#include "platform/loop_notification_center.h"
#include "platform/physical_keys.h"
#include "platform/sim/sim_user_defaults.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace corvane {
namespace {

using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::typeKey;
using testing::waitUntil;
using testing::xdotool;

constexpr std::uint32_t kCmd = HotKeyModifier::Command;
constexpr std::uint32_t kShift = HotKeyModifier::Shift;
constexpr std::uint32_t kCtrl = HotKeyModifier::Control;
constexpr std::uint32_t kSignature = 0x564F5353;

// Whether a lock key's indicator is on, asked on a connection of the test's own.
bool lockOn(const char* indicator) {
    Display* display = XOpenDisplay(nullptr);
    Bool on = False;
    XkbGetNamedIndicator(display, XInternAtom(display, indicator, False), nullptr, &on, nullptr, nullptr);
    XCloseDisplay(display);
    return on == True;
}

bool setLock(const char* indicator, const QString& key, bool on) {
    if (lockOn(indicator) != on && !typeKey(key)) return false;
    return waitUntil([&] { return lockOn(indicator) == on; });
}

class HotKeysTest : public ::testing::Test {
  protected:
    HotKeysTest() {
        hotKeys.installHandler(
            [this](HotKeyIdentifier identifier, std::uint32_t) { fired.push_back(identifier); });
    }
    ~HotKeysTest() override {
        setLock("Num Lock", "Num_Lock", false);
        setLock("Caps Lock", "Caps_Lock", false);
    }

    HotKeyRef grab(std::uint16_t keyCode, std::uint32_t modifiers, std::uint32_t id) {
        const HotKeyRegistration result = hotKeys.registerHotKey(keyCode, modifiers, {kSignature, id});
        EXPECT_EQ(result.status, 0);
        return result.ref.value_or(0);
    }

    // Before the port: its connection is served by the application's event loop, and Qt's own X error
    // handler must not replace the one that reports our grabs' errors.
    QApplication& app = testing::ensureQApplication();
    X11HotKeys hotKeys;
    std::vector<HotKeyIdentifier> fired;
};

TEST_F(HotKeysTest, AGrabFiresWithAndWithoutTheLockKeys) {
    ASSERT_TRUE(hotKeys.isAvailable());
    grab(*keyCodeForCharacter("v"), kCmd | kShift, 1);
    struct Case {
        bool numLock;
        bool capsLock;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.numLock) + " " + std::to_string(c.capsLock));
        ASSERT_TRUE(setLock("Num Lock", "Num_Lock", c.numLock));
        ASSERT_TRUE(setLock("Caps Lock", "Caps_Lock", c.capsLock));
        fired.clear();
        ASSERT_TRUE(typeKey("super+shift+v"));
        EXPECT_TRUE(waitUntil([&] { return !fired.empty(); }));
        EXPECT_EQ(fired, (std::vector<HotKeyIdentifier>{{kSignature, 1}}));
    }
}

TEST_F(HotKeysTest, ACombinationAnotherClientHoldsIsRefusedWithBadAccess) {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const auto keycode = XKeysymToKeycode(other, XStringToKeysym("t"));
    XGrabKey(other, keycode, ShiftMask | Mod4Mask, DefaultRootWindow(other), False, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);
    const HotKeyRegistration taken =
        hotKeys.registerHotKey(*keyCodeForCharacter("t"), kCmd | kShift, {kSignature, 3});
    EXPECT_EQ(taken.status, 10);
    EXPECT_FALSE(taken.ref.has_value());
    // The other hot keys are not disturbed, and the one that failed took nothing of the key.
    grab(*keyCodeForCharacter("a"), kCmd | kShift, 7);
    XCloseDisplay(other);
    grab(*keyCodeForCharacter("t"), kCmd | kShift, 3);
    ASSERT_TRUE(typeKey("super+shift+t"));
    EXPECT_TRUE(waitUntil([&] { return fired.size() == 1; }));
    EXPECT_EQ(fired.front().id, 3u);
}

TEST_F(HotKeysTest, AReleasedGrabGivesTheKeyBackToTheFocusedWindow) {
    HelperWindow helper(HelperWindowOptions("released grab", "text"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    const HotKeyRef ref = grab(*keyCodeForCharacter("v"), kCtrl | kShift, 4);
    ASSERT_TRUE(typeKey("ctrl+shift+v"));
    ASSERT_TRUE(waitUntil([&] { return fired.size() == 1; }));
    hotKeys.unregisterHotKey(ref);
    ASSERT_TRUE(typeKey("ctrl+shift+v"));
    EXPECT_TRUE(waitUntil([&] { return helper.received() == "ctrl+shift+v\n"; })) << helper.received();
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(HotKeysTest, WhileSuspendedOurOwnChordPassesThrough) {
    HelperWindow helper(HelperWindowOptions("suspended", "text"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    grab(*keyCodeForCharacter("v"), kCtrl | kShift, 4);
    hotKeys.setSuspended(true);
    ASSERT_TRUE(typeKey("ctrl+shift+v"));
    EXPECT_TRUE(waitUntil([&] { return helper.received() == "ctrl+shift+v\n"; })) << helper.received();
    hotKeys.setSuspended(false);
    ASSERT_TRUE(typeKey("ctrl+shift+v"));
    EXPECT_TRUE(waitUntil([&] { return fired.size() == 1; }));
    EXPECT_EQ(helper.received(), "ctrl+shift+v\n");
}

// A round trip of ours (suspending and taking back the grabs around a synthetic chord) reads whatever the
// server sent meanwhile off the connection, where the event loop no longer sees it: a hot key pressed
// just before still arrives.
TEST_F(HotKeysTest, AHotKeyPressedJustBeforeARoundTripOfOursStillArrives) {
    grab(*keyCodeForCharacter("v"), kCmd | kShift, 5);
    // Blocking, so the event loop does not run between the press and the round trips.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("key"), QStringLiteral("super+shift+v")}),
              0);
    hotKeys.setSuspended(true);
    hotKeys.setSuspended(false);
    EXPECT_TRUE(waitUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, (std::vector<HotKeyIdentifier>{{kSignature, 5}}));
}

// Key repeat at a quick pace while it lives, so that a held key repeats within a moment.
class QuickKeyRepeat {
  public:
    QuickKeyRepeat() {
        display_ = XOpenDisplay(nullptr);
        XkbGetAutoRepeatRate(display_, XkbUseCoreKbd, &delay_, &interval_);
        XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, 60, 20);
        XSync(display_, False);
    }
    ~QuickKeyRepeat() {
        XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, delay_, interval_);
        XCloseDisplay(display_);
    }

  private:
    Display* display_ = nullptr;
    unsigned int delay_ = 660;
    unsigned int interval_ = 40;
};

TEST_F(HotKeysTest, AHeldHotKeyActsOnceAndItsPasteReachesTheWindowWhileHeld) {
    QtMainLoop loop;
    X11Pasteboard pasteboard{loop};
    PasteboardIO io{pasteboard};
    EwmhWorkspace workspace;
    X11Accessibility accessibility;
    XTestKeyEvents keyEvents;
    StandInEditBeforePaste editor;
    SimUserDefaults defaults;
    LoopNotificationCenter notifications{loop};
    CorvaneAchievementStore achievements{defaults, notifications, loop};
    std::optional<RunningApplication> remembered;
    PasteEngine engine{
        PasteEngine::Ports{loop, pasteboard, workspace, accessibility, keyEvents, editor, achievements},
        PasteEngine::Hooks{.adoptPasteboardChangeCount = nullptr,
                           .beforeOwnWrite = nullptr,
                           .markPasteboardChangeIgnored = nullptr,
                           .readClipboardToKeep = [&](auto then) { then(io.readContentToKeep()); },
                           .writeClipToPasteboard =
                               [&](const std::vector<PasteboardItem>& items, const std::string& text) {
                                   return io.writeClipToPasteboard(items, text);
                               },
                           .lastFocusedApplication = [&] { return remembered; },
                           .lastFocusedElement = nullptr,
                           .showPastePermissionAlert = nullptr,
                           .incrementUsage = nullptr,
                           .suspendHotKeys = [&](bool suspended) { hotKeys.setSuspended(suspended); }}};

    HelperWindow helper(HelperWindowOptions("held hot key", "before"));
    ASSERT_TRUE(waitUntil([&] {
        remembered = workspace.frontmostApplication();
        return helper.isReady() && helper.hasFocused() && remembered &&
               remembered->processIdentifier == helper.pid();
    }));
    grab(*keyCodeForCharacter("1"), kCmd | kCtrl, 100);
    {
        // Held with quick key repeat: the repeats reach our grab and are passed over.
        QuickKeyRepeat quickRepeat;
        ASSERT_TRUE(xdotool({"keydown", "ctrl+super+1"}));
        EXPECT_TRUE(waitUntil([&] { return hotKeys.repeatsIgnored() >= 3; }));
        // The digit first: released after the modifiers, its next quick repeat would type a bare "1".
        ASSERT_TRUE(xdotool({"keyup", "1"}));
        ASSERT_TRUE(xdotool({"keyup", "ctrl+super"}));
    }
    EXPECT_EQ(fired.size(), 1u);

    // Held again, now pasting: the paste reaches the window while the keys are still down.
    hotKeys.installHandler([&](HotKeyIdentifier identifier, std::uint32_t) {
        fired.push_back(identifier);
        engine.pasteText("quick paste", false, false);
    });
    ASSERT_TRUE(xdotool({"keydown", "ctrl+super+1"}));
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "quick paste"; })) << helper.text();
    ASSERT_TRUE(xdotool({"keyup", "ctrl+super+1"}));
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(helper.received(), "ctrl+v\n");
}

// Holds the process's input watch back: from `hold()` on, its thread stops at the next raw key event
// until `letGo()`. It counts the key ups it is told.
class HeldBackWatch {
  public:
    explicit HeldBackWatch(std::shared_ptr<X11InputWatch> watch) : watch_(std::move(watch)) {
        using Watch = X11InputWatch;
        const Watch::RawInputTypes keys = Watch::rawInputType(EventType::keyDown) |
                                          Watch::rawInputType(EventType::keyUp) |
                                          Watch::rawInputType(EventType::flagsChanged);
        token_ = watch_->addRawInputListener(keys, [this](const KeyEvent& event) {
            std::unique_lock lock(mutex_);
            if (event.type == EventType::keyUp) ++keyUps_;
            changed_.wait(lock, [&] { return !holding_; });
        });
    }
    ~HeldBackWatch() {
        letGo();
        watch_->removeRawInputListener(token_);
    }
    int keyUps() {
        std::lock_guard lock(mutex_);
        return keyUps_;
    }
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void letGo() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }

  private:
    std::shared_ptr<X11InputWatch> watch_;
    X11InputWatch::Token token_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    int keyUps_ = 0;
};

// A press of the hot key's key without its modifiers is an ordinary one, which no hot key takes. While the
// watch is behind, the hot key's own press comes before the watch has read its raw press: that press acts
// once, and neither the ordinary press before it nor its own raw press read late makes a repeat act again.
TEST_F(HotKeysTest, AnOrdinaryPressBeforeAHotKeyMakesNoRepeatOfItActWhileTheWatchIsBehind) {
    ASSERT_TRUE(hotKeys.isAvailable());
    auto watch = X11InputWatch::shared();
    ASSERT_TRUE(watch->watchesRawInput());
    // The main thread may be busy with the grabbed presses when the hot key has acted: the watch is let
    // go from another thread.
    std::mutex actedMutex;
    std::condition_variable actedChanged;
    bool acted = false;
    hotKeys.installHandler([&](HotKeyIdentifier identifier, std::uint32_t) {
        fired.push_back(identifier);
        std::lock_guard lock(actedMutex);
        acted = true;
        actedChanged.notify_all();
    });
    grab(*keyCodeForCharacter("v"), kCmd | kShift, 6);
    HeldBackWatch heldBack(watch);
    ASSERT_TRUE(typeKey("v"));
    ASSERT_TRUE(waitUntil([&] { return heldBack.keyUps() == 1; }));
    {
        QuickKeyRepeat quickRepeat;
        // Stopped at Super, the first key of the chord: the hot key's press is told before the watch has
        // read its raw press.
        heldBack.hold();
        std::thread lettingGo([&] {
            std::unique_lock lock(actedMutex);
            actedChanged.wait_for(lock, std::chrono::seconds(60), [&] { return acted; });
            heldBack.letGo();
        });
        const bool pressed = xdotool({"keydown", "super+shift+v"});
        EXPECT_TRUE(waitUntil([&] { return !fired.empty(); }));
        lettingGo.join();
        ASSERT_TRUE(pressed);
        EXPECT_TRUE(waitUntil([&] { return hotKeys.repeatsIgnored() >= 3; }));
        ASSERT_TRUE(xdotool({"keyup", "v"}));
        ASSERT_TRUE(xdotool({"keyup", "super+shift"}));
    }
    EXPECT_EQ(fired, (std::vector<HotKeyIdentifier>{{kSignature, 6}}));
}

}  // namespace
}  // namespace corvane
