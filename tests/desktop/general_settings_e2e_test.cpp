// The general settings pages of the running corvane, driven from the keyboard as a user would: arrows in
// the sidebar, Tab and Space on the page. A change is in the settings file at once, and the hot-key rows
// record chords over the real X server: while one records, corvane's own grabs are released.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

#include "base/base64.h"
#include "base/files.h"
#include "base/json.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "helper_window.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tool_runs.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::occurrences;
using testing::typeKey;
using testing::waitUntil;

std::string trimmedXdotoolOutput(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    waitUntil([&] { return xdotool.state() == QProcess::NotRunning; });
    return xdotool.readAllStandardOutput().trimmed().toStdString();
}

// Where corvane's icon sits in the tray, a square around its centre; nothing while it is not shown on the
// screen. The minimal window manager of the test display sometimes shifts trayer's panel off the screen
// or unmaps it; it is put back where a desktop panel would be.
std::optional<QRect> trayIconRect() {
    const std::optional<QPoint> centre = testing::corvaneTrayIconCentre();
    if (centre) {
        const QRect rect(centre->x() - 8, centre->y() - 8, 16, 16);
        if (QGuiApplication::primaryScreen()->geometry().contains(rect)) return rect;
    }
    testing::putTrayHostPanelBack();
    return std::nullopt;
}

// What the screen shows of corvane's tray icon, once the icon is painted there: more than one colour.
// A panel mapped again is blank until the icon has redrawn itself.
std::optional<QImage> trayIconPixels() {
    const std::optional<QRect> rect = trayIconRect();
    if (!rect) return std::nullopt;
    const QImage pixels = QGuiApplication::primaryScreen()
                              ->grabWindow(0, rect->x(), rect->y(), rect->width(), rect->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixel(x, y) != pixels.pixel(0, 0)) return pixels;
    return std::nullopt;
}

// The order of the sidebar from the top.
enum SidebarEntry { general, clipboard, translation, shortcuts, appearance, privacy };

class SettingsWindowSession {
  public:
    SettingsWindowSession() { session.setArguments({"--show-feedback"}); }

    bool start() {
        tabsOnPage_ = 0;
        return session.start() && waitUntil([&] { return !window().empty(); }) && focus();
    }
    std::string window() const {
        const std::string found =
            trimmedXdotoolOutput({"search", "--onlyvisible", "--name", "Corvane Settings"});
        return found.substr(0, found.find('\n'));
    }
    bool focus() const {
        const std::string id = window();
        if (id.empty() || !testing::xdotool({"windowactivate", "--sync", QString::fromStdString(id)}))
            return false;
        // Typed keys reach the window once it holds the X input focus, which may follow the activation
        // late on a busy machine.
        return waitUntil([&] { return trimmedXdotoolOutput({"getwindowfocus"}) == id; });
    }
    // From the feedback page the window opens at, up to the top of the sidebar, then down to `entry`,
    // then Tab into the page.
    bool openPage(SidebarEntry entry) {
        if (!focus()) return false;
        // Back from the page's controls to the sidebar first.
        for (; tabsOnPage_ > 0; --tabsOnPage_)
            if (!typeKey("shift+Tab")) return false;
        for (int i = 0; i < 12; ++i)
            if (!typeKey("Up")) return false;
        for (int i = 0; i < entry; ++i)
            if (!typeKey("Down")) return false;
        return tab();
    }
    // To the next control of the page.
    bool tab() {
        ++tabsOnPage_;
        return typeKey("Tab");
    }
    std::string log() const { return readWholeFile(session.logFile()).value_or(""); }
    std::optional<JsonValue> defaults() const {
        auto text = readWholeFile(session.defaultsFile());
        return text ? decodeJson(*text) : std::nullopt;
    }
    // The stored value of `key`; nothing while it is not stored.
    std::optional<JsonValue> stored(const std::string& key) const {
        auto all = defaults();
        if (!all || !all->contains(key)) return std::nullopt;
        return (*all)[key]["value"];
    }
    // A stored shortcut as its JSON text; empty while it is not stored.
    std::optional<JsonValue> storedShortcut(const std::string& key) const {
        auto data = stored(key);
        if (!data || !data->is_string()) return std::nullopt;
        auto bytes = base64Decode(data->get<std::string>());
        if (!bytes) return std::nullopt;
        return decodeJson(std::string(bytes->begin(), bytes->end()));
    }
    std::size_t visibleWindows() const {
        const std::string found =
            trimmedXdotoolOutput({"search", "--onlyvisible", "--pid", QString::number(session.pid())});
        return found.empty() ? 0 : occurrences(found, "\n") + 1;
    }

    CorvaneSession session;

  private:
    int tabsOnPage_ = 0;
};

constexpr const char* kReleased = "[Corvane Settings] notice: hot keys released while a shortcut is recorded";
constexpr const char* kRestored = "[Corvane Settings] notice: hot keys registered again after recording";

// Another X client that holds Super+Shift+<key> as a global hot key of its own while it lives.
class ChordHeldElsewhere {
  public:
    explicit ChordHeldElsewhere(const char* key) : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(key));
        XGrabKey(display_, code, ShiftMask | Mod4Mask, DefaultRootWindow(display_), False, GrabModeAsync,
                 GrabModeAsync);
        XSync(display_, False);
    }
    ~ChordHeldElsewhere() {
        if (display_) XCloseDisplay(display_);
    }
    ChordHeldElsewhere(const ChordHeldElsewhere&) = delete;
    ChordHeldElsewhere& operator=(const ChordHeldElsewhere&) = delete;
    bool holds() const { return display_ != nullptr; }

  private:
    Display* display_;
};

TEST(GeneralSettingsEndToEnd, ARecordedOpenMenuHotKeyReplacesTheOldOneOnTheDesktop) {
    testing::ensureQApplication();
    SettingsWindowSession s;
    ASSERT_TRUE(s.start()) << s.log();
    ASSERT_TRUE(s.openPage(shortcuts));
    ASSERT_TRUE(typeKey("space"));  // Record on "Open menu"
    ASSERT_TRUE(waitUntil([&] { return occurrences(s.log(), kReleased) == 1; })) << s.log();

    // Shift alone cannot make a global hot key: nothing is stored and the row goes on recording.
    ASSERT_TRUE(typeKey("shift+k"));
    ASSERT_TRUE(typeKey("super+shift+k"));
    ASSERT_TRUE(waitUntil([&] { return s.storedShortcut("openMenuHotKey").has_value(); })) << s.log();
    EXPECT_EQ(*s.storedShortcut("openMenuHotKey"), (JsonValue{{"key", "k"}, {"modifiersRawValue", 1179648}}));
    EXPECT_TRUE(waitUntil([&] { return occurrences(s.log(), kRestored) == 1; })) << s.log();

    // Recording again, Escape ends it and the window stays open.
    ASSERT_TRUE(s.focus());
    ASSERT_TRUE(typeKey("space"));
    ASSERT_TRUE(waitUntil([&] { return occurrences(s.log(), kReleased) == 2; })) << s.log();
    ASSERT_TRUE(typeKey("Escape"));
    ASSERT_TRUE(waitUntil([&] { return occurrences(s.log(), kRestored) == 2; })) << s.log();
    EXPECT_FALSE(s.window().empty());
    EXPECT_EQ(*s.storedShortcut("openMenuHotKey"), (JsonValue{{"key", "k"}, {"modifiersRawValue", 1179648}}));

    // Over another application's window, the new chord opens the menu and the old one does nothing.
    HelperWindow helper(HelperWindowOptions("hot key target", "text"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    const std::size_t before = s.visibleWindows();
    ASSERT_TRUE(typeKey("super+shift+v"));
    ASSERT_TRUE(testing::waitForCorvaneToHandleEarlierXEvents());
    EXPECT_EQ(s.visibleWindows(), before);
    ASSERT_TRUE(typeKey("super+shift+k"));
    EXPECT_TRUE(waitUntil([&] { return s.visibleWindows() > before; }));
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_EQ(s.session.terminate(), 0);
}

TEST(GeneralSettingsEndToEnd, ARecordingLeftForAnotherWindowEndsAndTheHotKeysWorkAgain) {
    testing::ensureQApplication();
    SettingsWindowSession s;
    ASSERT_TRUE(s.start()) << s.log();
    ASSERT_TRUE(s.openPage(shortcuts));
    ASSERT_TRUE(typeKey("space"));  // Record on "Open menu"
    ASSERT_TRUE(waitUntil([&] { return occurrences(s.log(), kReleased) == 1; })) << s.log();

    // The user goes to another application without finishing the recording.
    HelperWindow helper(HelperWindowOptions("elsewhere", "text"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(waitUntil([&] { return occurrences(s.log(), kRestored) == 1; })) << s.log();
    EXPECT_FALSE(s.storedShortcut("openMenuHotKey").has_value());

    // The default chord opens the menu over that window again.
    const std::size_t before = s.visibleWindows();
    ASSERT_TRUE(typeKey("super+shift+v"));
    EXPECT_TRUE(waitUntil([&] { return s.visibleWindows() > before; }));
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_EQ(s.session.terminate(), 0);
}

TEST(GeneralSettingsEndToEnd, AChordAnotherClientHoldsReachesTheRecorderAndIsRefused) {
    testing::ensureQApplication();
    // Another client holds Super+Shift+K as a global hot key of its own.
    const ChordHeldElsewhere other("k");
    ASSERT_TRUE(other.holds());

    SettingsWindowSession s;
    ASSERT_TRUE(s.start()) << s.log();
    ASSERT_TRUE(s.openPage(shortcuts));
    ASSERT_TRUE(typeKey("space"));  // Record on "Open menu"
    ASSERT_TRUE(waitUntil([&] { return occurrences(s.log(), kReleased) == 1; })) << s.log();
    ASSERT_TRUE(typeKey("super+shift+k"));
    // The recording ends on that chord; it cannot be registered (stored for a moment, then), so the row
    // springs back to Super+Shift+V and says why.
    ASSERT_TRUE(waitUntil([&] {
        return occurrences(s.log(),
                           "[Corvane Settings] notice: Super+Shift+K is marked as in use by another "
                           "application") >= 1;
    })) << s.log();
    EXPECT_EQ(occurrences(s.log(), "registration failed id=1 "), 1u) << s.log();
    const JsonValue springBack{{"key", "v"}, {"modifiersRawValue", 1179648}};
    // Super+Shift+V is the default, which is stored as no value at all.
    EXPECT_TRUE(waitUntil([&] {
        const auto stored = s.storedShortcut("openMenuHotKey");
        return !stored || stored == springBack;
    })) << encodeJson(s.storedShortcut("openMenuHotKey").value_or(JsonValue()))
        << s.log();

    // The old chord still opens the menu over another window.
    HelperWindow helper(HelperWindowOptions("hot key target", "text"));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    const std::size_t before = s.visibleWindows();
    ASSERT_TRUE(typeKey("super+shift+v"));
    EXPECT_TRUE(waitUntil([&] { return s.visibleWindows() > before; })) << s.log();
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_EQ(s.session.terminate(), 0);
}

TEST(GeneralSettingsEndToEnd, AnOpenMenuChordHeldBeforeTheLaunchIsMarkedOnItsRow) {
    testing::ensureQApplication();
    // Another client holds Super+Shift+V, the open-menu default, before corvane starts.
    const ChordHeldElsewhere other("v");
    ASSERT_TRUE(other.holds());

    SettingsWindowSession s;
    ASSERT_TRUE(s.start()) << s.log();
    EXPECT_EQ(occurrences(s.log(), "registration failed id=1 "), 1u) << s.log();
    ASSERT_TRUE(s.openPage(shortcuts));
    // The page is built whenever the sidebar passes over it: the row says so at least once.
    constexpr const char* kMarked =
        "[Corvane Settings] notice: Super+Shift+V is marked as in use by another application";
    EXPECT_TRUE(waitUntil([&] { return occurrences(s.log(), kMarked) >= 1; })) << s.log();
    // Only that row: the other hot keys registered.
    EXPECT_EQ(occurrences(s.log(), "is marked as in use by another application"),
              occurrences(s.log(), kMarked))
        << s.log();
    EXPECT_EQ(s.session.terminate(), 0);
}

TEST(GeneralSettingsEndToEnd, UnderARussianLayoutTheKeyIsRecordedByItsPosition) {
    testing::ensureQApplication();
    ASSERT_EQ(std::system("setxkbmap -layout ru,us"), 0);
    SettingsWindowSession s;
    ASSERT_TRUE(s.start()) << s.log();
    ASSERT_TRUE(s.openPage(shortcuts));
    ASSERT_TRUE(typeKey("space"));
    ASSERT_TRUE(waitUntil([&] { return occurrences(s.log(), kReleased) == 1; })) << s.log();
    // The key that types "л" under the Russian layout is K's.
    ASSERT_TRUE(typeKey("super+shift+Cyrillic_el"));
    ASSERT_TRUE(waitUntil([&] { return s.storedShortcut("openMenuHotKey").has_value(); })) << s.log();
    EXPECT_EQ(*s.storedShortcut("openMenuHotKey"), (JsonValue{{"key", "k"}, {"modifiersRawValue", 1179648}}));
    EXPECT_EQ(s.session.terminate(), 0);
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
}

TEST(GeneralSettingsEndToEnd, SwitchesAndSteppersStoreTheirValuesAtOnce) {
    testing::ensureQApplication();
    SettingsWindowSession s;
    const std::filesystem::path autostart = s.session.scratchFolder().parent_path() / "config" / "autostart" /
                                            "com.hollowmintstudio.Corvane.desktop";
    ASSERT_TRUE(s.start()) << s.log();

    // General: Start at login on, then off; "Use standard menu" on.
    ASSERT_TRUE(s.openPage(general));
    ASSERT_TRUE(typeKey("space"));
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(autostart); }));
    ASSERT_TRUE(typeKey("space"));
    EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(autostart); }));
    ASSERT_TRUE(s.tab());
    ASSERT_TRUE(typeKey("space"));
    EXPECT_TRUE(waitUntil([&] { return s.stored("customMenuEnabled") == JsonValue(false); }));
    // The tray icon as it is before another icon is chosen.
    std::optional<QImage> iconBefore;
    ASSERT_TRUE(waitUntil([&] { return (iconBefore = trayIconPixels()).has_value(); }));

    // Clipboard: with 30 clips, four steps down from 5 keep one.
    for (int i = 1; i <= 30; ++i) {
        const std::string text = "clip " + std::to_string(i);
        ASSERT_TRUE(copyWithXclip(text));
        ASSERT_TRUE(s.session.waitForHistoryText(text));
    }
    ASSERT_TRUE(s.openPage(clipboard));
    ASSERT_TRUE(s.tab());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(typeKey("Down"));
    EXPECT_TRUE(waitUntil([&] { return s.stored("clipboardHistoryLimit") == JsonValue(1); })) << s.log();
    EXPECT_TRUE(waitUntil([&] {
        auto history = s.session.history();
        return history && history->contains("entries") && (*history)["entries"].size() == 4;
    }));

    // Appearance: the tray icon's picker, down to Bolt, the last of the six.
    ASSERT_TRUE(s.openPage(appearance));
    ASSERT_TRUE(s.tab());
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(typeKey("Down"));
    EXPECT_TRUE(waitUntil([&] { return s.stored("support.selectedIcon") == JsonValue("bolt"); })) << s.log();
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<QImage> icon = trayIconPixels();
        return icon && *icon != *iconBefore;
    }));

    // After a restart the page is built from what was stored: one step up from 1 stores 2.
    EXPECT_EQ(s.session.terminate(), 0);
    ASSERT_TRUE(s.start()) << s.log();
    ASSERT_TRUE(s.openPage(clipboard));
    ASSERT_TRUE(s.tab());
    ASSERT_TRUE(typeKey("Up"));
    EXPECT_TRUE(waitUntil([&] { return s.stored("clipboardHistoryLimit") == JsonValue(2); })) << s.log();
    EXPECT_EQ(s.session.terminate(), 0);
}

// The dialog of this process named after the application, when one is on screen.
bool dialogIsShown(pid_t pid) {
    const QString windows = QString::fromStdString(
        trimmedXdotoolOutput({"search", "--onlyvisible", "--pid", QString::number(pid)}));
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts)) {
        if (trimmedXdotoolOutput({"getwindowname", window}) != "Corvane") continue;
        QProcess xprop;
        xprop.start("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"});
        waitUntil([&] { return xprop.state() == QProcess::NotRunning; });
        if (xprop.readAllStandardOutput().contains("_NET_WM_WINDOW_TYPE_DIALOG")) return true;
    }
    return false;
}

TEST(GeneralSettingsEndToEnd, ARefusedStartAtLoginShowsTheAlertAndTheSwitchIsOffAgain) {
    testing::ensureQApplication();
    SettingsWindowSession s;
    const std::filesystem::path config = s.session.scratchFolder().parent_path() / "config";
    const std::filesystem::path entry = config / "autostart" / "com.hollowmintstudio.Corvane.desktop";
    // A file where the autostart folder belongs: no entry can be written there (whoever runs the test).
    ASSERT_TRUE(writeFileAtomically(config / "autostart", "not a folder"));
    ASSERT_TRUE(s.start()) << s.log();
    ASSERT_TRUE(s.openPage(general));
    ASSERT_TRUE(typeKey("space"));
    ASSERT_TRUE(waitUntil([&] { return dialogIsShown(s.session.pid()); })) << s.log();
    ASSERT_TRUE(typeKey("Return"));
    ASSERT_TRUE(waitUntil([&] { return !dialogIsShown(s.session.pid()); }));

    // With the folder usable again, one Space turns the switch on: it had sprung back to off.
    std::filesystem::remove(config / "autostart");
    ASSERT_TRUE(s.focus());
    ASSERT_TRUE(typeKey("space"));
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(entry); })) << s.log();
    EXPECT_EQ(s.session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
