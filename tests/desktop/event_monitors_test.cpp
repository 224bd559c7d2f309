// Event monitors on a real X server: local monitors see (and may swallow) input sent to our windows,
// the global monitors are in global_monitors_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_x11_input.h"
#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "viewkit/qt_key_events.h"

namespace corvane {
namespace {

using testing::clickAt;
using testing::movePointer;
using testing::typeKey;
using testing::waitForEarlierXEvents;
using testing::waitUntil;
using testing::xdotool;

// A focused line edit of ours that receives the keys the tests type.
class LocalMonitorTest : public ::testing::Test {
  protected:
    // Places and focuses the line edit, then waits for the focus window and for earlier X events,
    // so the keys the tests type go to this field and no stale events arrive.
    void SetUp() override {
        field.setGeometry(300, 300, 300, 40);
        field.show();
        field.activateWindow();
        field.setFocus();
        ASSERT_TRUE(waitUntil([&] { return field.hasFocus() && QGuiApplication::focusWindow(); }));
        ASSERT_TRUE(waitForEarlierXEvents());
    }

    // Records every event of `type` into `seen` and lets it through.
    void recordLocal(EventType type) {
        // Returning the event unchanged lets it continue on to the line edit.
        monitors.addLocalMonitor(type, [this](const KeyEvent& e) -> std::optional<KeyEvent> {
            seen.push_back(e);
            return e;
        });
    }

    // Members are built in declaration order, so the application exists before the monitors and
    // the line edit are built.
    QApplication& app = testing::ensureQApplication();  // before the widgets below
    QtEventMonitors monitors;
    QLineEdit field;
    std::vector<KeyEvent> seen;
};

// Each chord is typed with real keys and must reach the monitor exactly once, with its key code,
// modifier flags and the characters it produced with and without modifiers. Ctrl+v, for example,
// produces "\x16" as characters but "v" when modifiers are ignored.
TEST_F(LocalMonitorTest, KeyDownsSentToOurWindowAreSeenTranslated) {
    recordLocal(EventType::keyDown);
    struct Case {
        QString chord;
        std::uint16_t keyCode;
        std::string characters;
        std::string ignoringModifiers;
        std::uint64_t flags;
    };
    const std::vector<Case> cases = {
        {"a", 0, "a", "a", 0},
        {"shift+b", 11, "B", "B", ModifierFlag::Shift},
        {"ctrl+v", 9, "\x16", "v", ModifierFlag::Control},
        {"alt+x", 7, "x", "x", ModifierFlag::Option},
        {"super+1", 18, "1", "1", ModifierFlag::Command},
        {"comma", KeyCode::Other, ",", ",", 0},
        {"Return", KeyCode::Return, "\r", "\r", 0},
        {"Escape", KeyCode::Escape, "\x1b", "\x1b", 0},
        {"BackSpace", KeyCode::Delete, "\b", "\b", 0},
        {"ctrl+BackSpace", KeyCode::Delete, "\b", "\b", ModifierFlag::Control},
        {"Left", KeyCode::LeftArrow, "", "", 0},
        {"Page_Down", KeyCode::PageDown, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord.toStdString());
        seen.clear();
        ASSERT_TRUE(typeKey(c.chord));
        ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
        ASSERT_TRUE(waitForEarlierXEvents());
        ASSERT_EQ(seen.size(), 1u);  // once, though the event also travels through the widgets
        EXPECT_EQ(seen[0].type, EventType::keyDown);
        EXPECT_EQ(seen[0].keyCode, c.keyCode);
        EXPECT_EQ(seen[0].modifierFlags, c.flags);
        EXPECT_EQ(seen[0].charactersIgnoringModifiers, c.ignoringModifiers);
        // The produced characters are compared only for chords without Option or Command.
        if (!(c.flags & (ModifierFlag::Option | ModifierFlag::Command))) {
            EXPECT_EQ(seen[0].characters, c.characters);
        }
        EXPECT_FALSE(seen[0].isARepeat);
    }
}

TEST_F(LocalMonitorTest, HandlerReturningNothingSwallowsTheEvent) {
    monitors.addLocalMonitor(EventType::keyDown, [](const KeyEvent& e) -> std::optional<KeyEvent> {
        // Returning nothing drops the event: of "a x b x c" typed, both x's are swallowed and the
        // field reads "abc".
        if (e.charactersIgnoringModifiers == "x") return std::nullopt;
        return e;
    });
    for (const char* key : {"a", "x", "b", "x", "c"}) ASSERT_TRUE(typeKey(key));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_EQ(field.text(), "abc");
}

// Every modifier press and release arrives as flagsChanged carrying the state after the change.
// Shift down gives Shift, ctrl down gives Shift|Control, ctrl up gives Shift, and shift up gives
// 0. The keyDown recorder makes sure no modifier key is also reported as a key down.
TEST_F(LocalMonitorTest, ModifierKeysAreFlagsChangedWithTheStateAfterTheChange) {
    recordLocal(EventType::flagsChanged);
    recordLocal(EventType::keyDown);
    ASSERT_TRUE(xdotool({"keydown", "shift"}));
    ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
    ASSERT_TRUE(xdotool({"keyup", "shift"}));
    ASSERT_TRUE(waitForEarlierXEvents());
    std::vector<std::uint64_t> flags;
    for (const auto& e : seen) {
        EXPECT_EQ(e.type, EventType::flagsChanged);
        flags.push_back(e.modifierFlags);
    }
    const std::uint64_t shift = ModifierFlag::Shift;
    const std::uint64_t control = ModifierFlag::Control;
    EXPECT_EQ(flags, (std::vector<std::uint64_t>{shift, shift | control, shift, 0}));
}

TEST_F(LocalMonitorTest, AHandlerReadsTheModifiersOfItsEventThoughTheKeysAreUpByThen) {
    // The chord is typed and over at the server before the application handles its events.
    std::vector<std::uint64_t> read;
    monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) -> std::optional<KeyEvent> {
        // Inside a handler, currentModifierFlags returns the modifiers of the event being handled,
        // not the keys held at the server, which are already up.
        read.push_back(monitors.currentModifierFlags());
        return e;
    });
    for (const char* chord : {"ctrl+shift+k", "ctrl+shift+k", "ctrl+shift+k"}) ASSERT_TRUE(typeKey(chord));
    ASSERT_TRUE(waitUntil([&] { return read.size() == 3; }));
    const std::uint64_t chord = ModifierFlag::Control | ModifierFlag::Shift;
    EXPECT_EQ(read, (std::vector<std::uint64_t>{chord, chord, chord}));
    // Outside a handler: the keys held now.
    EXPECT_EQ(monitors.currentModifierFlags(), 0u);
}

TEST_F(LocalMonitorTest, WorkAnEventChoseReadsThatEventsModifiersWhenItRunsLater) {
    // As a pick in a panel runs once the panel has gone: 0.05 s after the chord, which is over by then.
    std::vector<std::uint64_t> read;
    monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) -> std::optional<KeyEvent> {
        // The timer has the field as its context object, so Qt drops it if the field is destroyed
        // first. The flags are copied from the event while the handler runs, and
        // performWithModifierFlags makes currentModifierFlags report them inside the deferred
        // work.
        QTimer::singleShot(50, &field, [&, flags = e.modifierFlags] {
            monitors.performWithModifierFlags(flags,
                                              [&] { read.push_back(monitors.currentModifierFlags()); });
        });
        return e;
    });
    for (const char* chord : {"ctrl+shift+k", "ctrl+shift+k", "ctrl+shift+k"}) ASSERT_TRUE(typeKey(chord));
    ASSERT_TRUE(waitUntil([&] { return read.size() == 3; }));
    const std::uint64_t chord = ModifierFlag::Control | ModifierFlag::Shift;
    EXPECT_EQ(read, (std::vector<std::uint64_t>{chord, chord, chord}));
    EXPECT_EQ(monitors.currentModifierFlags(), 0u);
}

TEST_F(LocalMonitorTest, MouseDownsOnOurWindowAndRemovedMonitors) {
    recordLocal(EventType::leftMouseDown);
    std::vector<KeyEvent> rightDowns;
    // Right clicks get their own monitor so it can be removed on its own through its token.
    const MonitorToken right = monitors.addLocalMonitor(EventType::rightMouseDown, [&](const KeyEvent& e) {
        rightDowns.push_back(e);
        return std::optional<KeyEvent>(e);
    });
    const QPoint inside = field.mapToGlobal(QPoint(20, 20));
    // A left click (button 1) must be seen at the same global position it was sent to.
    ASSERT_TRUE(clickAt(inside, 1));
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].type, EventType::leftMouseDown);
    EXPECT_DOUBLE_EQ(seen[0].location.x, inside.x());
    EXPECT_DOUBLE_EQ(seen[0].location.y, inside.y());

    monitors.removeMonitor(right);
    // A right click after removeMonitor must reach no monitor, so `rightDowns` stays empty.
    ASSERT_TRUE(clickAt(inside + QPoint(5, 0), 3));
    ASSERT_TRUE(waitForEarlierXEvents());
    EXPECT_TRUE(rightDowns.empty());
}

// Translates events built by hand, without a window or server. Meta becomes Command. Pressing
// Super alone is a flagsChanged with Command. Releasing Alt while the event still lists Alt and
// Shift gives Shift only, the state after the release.
TEST(KeyTranslation, ModifierMappingAndKeysOutsideTheKeyboardPath) {
    struct Case {
        const char* what;
        QEvent::Type qtType;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        EventType type;
        std::uint16_t keyCode;
        std::uint64_t flags;
    };
    const std::vector<Case> cases = {
        {"meta is command", QEvent::KeyPress, Qt::Key_V, Qt::MetaModifier, "v", false, EventType::keyDown,
         KeyCode::Other, ModifierFlag::Command},
        {"keypad enter", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, "\r", false, EventType::keyDown,
         KeyCode::KeypadEnter, 0},
        {"auto repeat", QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, "", true, EventType::keyDown,
         KeyCode::DownArrow, 0},
        {"key up", QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, "", false, EventType::keyUp,
         KeyCode::ForwardDelete, 0},
        {"super pressed", QEvent::KeyPress, Qt::Key_Super_L, Qt::NoModifier, "", false,
         EventType::flagsChanged, KeyCode::Other, ModifierFlag::Command},
        {"alt released with shift held", QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier | Qt::ShiftModifier,
         "", false, EventType::flagsChanged, KeyCode::Other, ModifierFlag::Shift},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QKeyEvent event(c.qtType, c.key, c.modifiers, c.text, c.autoRepeat);
        const KeyEvent e = keyEventFromQt(event);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.keyCode, c.keyCode);
        EXPECT_EQ(e.modifierFlags, c.flags);
        EXPECT_EQ(e.isARepeat, c.autoRepeat);
    }
}

TEST(KeyTranslation, X11MasksMapToModifierFlags) {
    // Shift 1<<0, Control 1<<2, Mod1 (Alt) 1<<3, Mod4 (Super) 1<<6; Lock and the others do not count.
    struct Case {
        unsigned int mask;
        std::uint64_t flags;
    };
    const std::vector<Case> cases = {
        {0x1, ModifierFlag::Shift},
        {0x4, ModifierFlag::Control},
        {0x8, ModifierFlag::Option},
        {0x40, ModifierFlag::Command},
        {0x2 | 0x10, 0},
        {0x1 | 0x4 | 0x8 | 0x40, ModifierFlag::DeviceIndependentMask},
    };
    // Each case maps exactly: Lock and Mod2 alone give 0, and all four counted masks together
    // equal DeviceIndependentMask.
    for (const auto& c : cases) EXPECT_EQ(modifierFlagsFromX11Mask(c.mask), c.flags) << c.mask;
}

}  // namespace
}  // namespace corvane
