// The settings' root values and callbacks on the application delegate built from the desktop ports, as
// the executable builds it: the autostart entry, the failure alert, the status item's mode and the stored
// values after an orderly shutdown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "base/files.h"
#include "corvane_session.h"
#include "desktop_app_ports.h"
#include "platform/desktop/file_user_defaults.h"
#include "platform/desktop/x11_hot_keys.h"
#include "platform/desktop/xdg_autostart_login_item.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "scoped_env.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

fs::path freshFolder() {
    const auto folder =
        fs::temp_directory_path() / ("corvane-settings-desktop-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Calls `change` while answering every alert it shows with its first button; the titles seen, in order.
QStringList answeringAlerts(const std::function<void()>& change) {
    QStringList titles;
    QMessageBox* last = nullptr;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last) return;
        last = box;
        titles << box->text();
        box->buttons().front()->click();
    });
    poll.start();
    change();
    return titles;
}

TEST(SettingsCallbacksDesktop, RootCallbacksOnTheDesktopPorts) {
    QApplication& qt = testing::ensureQApplication();
    const fs::path root = freshFolder();
    ScopedEnv home("HOME", root.string());
    ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
    ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
    // A private lock location: a corvane running elsewhere on the machine must not make this one step back.
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all);
    ScopedEnv runtime("XDG_RUNTIME_DIR", (root / "runtime").string());
    ScopedEnv scratch("TMPDIR", (root / "runtime").string());

    testing::DesktopAppPorts ports(qt);
    const fs::path entry = XdgAutostartLoginItem::defaultFile(ports.paths);
    X11HotKeys hotKeys;
    AppPorts appPorts = appPortsFrom(ports);
    appPorts.hotKeys = &hotKeys;
    auto delegate = std::make_shared<AppDelegate>(appPorts);
    // Screenshots land in Pictures/Screenshots once that folder exists.
    const fs::path screenshots = root / "Pictures" / "Screenshots";
    fs::create_directories(screenshots);
    delegate->applicationDidFinishLaunching();
    auto controller = delegate->settingsRootController();
    auto content = controller->makeRootView();
    EXPECT_FALSE(content.launchAtLoginEnabled);

    // The autostart entry starts the running program.
    EXPECT_TRUE(content.onLaunchAtLoginChanged(true));
    ASSERT_TRUE(fs::exists(entry));
    const auto text = readWholeFile(entry);
    ASSERT_TRUE(text);
    EXPECT_EQ(XdgAutostartLoginItem::programOfEntry(*text), fs::canonical("/proc/self/exe").string());
    EXPECT_TRUE(controller->makeRootView().launchAtLoginEnabled);
    EXPECT_TRUE(content.onLaunchAtLoginChanged(false));
    EXPECT_FALSE(fs::exists(entry));

    // An autostart folder that cannot hold the entry (a file in its place stops even the superuser).
    fs::remove_all(entry.parent_path());
    ASSERT_TRUE(writeFileAtomically(entry.parent_path(), "not a folder"));
    bool answer = true;
    const auto titles = answeringAlerts([&] { answer = content.onLaunchAtLoginChanged(true); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(titles, QStringList{"Start at login could not be changed"});
    EXPECT_FALSE(controller->makeRootView().launchAtLoginEnabled);

    // The custom panel cannot show its rows yet: whatever its switch says, the tray icon keeps the menu.
    EXPECT_TRUE(content.onCustomMenuChanged(false));
    EXPECT_EQ(ports.statusItem.menu(), delegate->menu());
    EXPECT_TRUE(content.onCustomMenuChanged(true));
    EXPECT_EQ(ports.statusItem.menu(), delegate->menu());

    // A new open-menu chord takes effect at once on the desktop.
    const SnippetShortcut superShiftK{"k", ModifierFlag::Command | ModifierFlag::Shift};
    EXPECT_TRUE(content.onOpenMenuHotKeyChanged(superShiftK));
    ASSERT_TRUE(testing::typeKey("super+shift+k"));
    EXPECT_TRUE(testing::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    // Closed the way a user closes it, so the menu's own closing steps run.
    ASSERT_TRUE(testing::typeKey("Escape"));
    EXPECT_TRUE(testing::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    const auto storedChord = [&] { return ports.defaults.optionalData("openMenuHotKey"); };
    const auto chordBefore = storedChord();

    // A chord another client holds is refused, and the stored chord stays as it was.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XGrabKey(other, XKeysymToKeycode(other, XStringToKeysym("j")), Mod4Mask | ShiftMask,
             DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);
    EXPECT_FALSE(
        content.onOpenMenuHotKeyChanged(SnippetShortcut{"j", ModifierFlag::Command | ModifierFlag::Shift}));
    EXPECT_EQ(storedChord(), chordBefore);
    XCloseDisplay(other);

    // Twenty copies, then a visible limit of 2: four stored clips per visible one remain, on disk too.
    for (int i = 0; i < 20; ++i) {
        const std::string text = "limit copy " + std::to_string(i);
        ASSERT_TRUE(testing::copyWithXclip(text));
        ASSERT_TRUE(testing::waitUntil([&] {
            const auto history = readWholeFile(delegate->history().clipboardHistoryFileURL()).value_or("");
            return history.find("\"" + text + "\"") != std::string::npos;
        }));
    }
    const auto storedCopies = [&] {
        const auto history = readWholeFile(delegate->history().clipboardHistoryFileURL()).value_or("");
        int count = 0;
        for (auto at = history.find("\"limit copy "); at != std::string::npos;
             at = history.find("\"limit copy ", at + 1))
            ++count;
        return count;
    };
    EXPECT_TRUE(content.onClipboardHistoryLimitChanged(2));
    EXPECT_TRUE(testing::waitUntil([&] { return storedCopies() == 8; })) << storedCopies();

    // A screenshot saved just before a settings change still becomes a clip: the change leaves the
    // folder watcher running rather than starting it again after the file has landed.
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    ASSERT_TRUE(
        shot.save(QString::fromStdString((screenshots / "Screenshot_2026-12-15_01-00-00.png").string())));
    const auto saved = std::chrono::steady_clock::now();
    testing::waitUntil(
        [&] { return std::chrono::steady_clock::now() - saved >= std::chrono::milliseconds(100); }, 1);
    EXPECT_TRUE(content.onSmartFolderEnabledChanged(SmartFolderKind::screenshots, true));
    const auto screenshotClips = [&] {
        return std::count_if(
            delegate->history().recentClipboard().begin(), delegate->history().recentClipboard().end(),
            [](const auto& clip) { return clip.sourceAppName == "Screenshot" && clip.imagePNGData; });
    };
    EXPECT_TRUE(testing::waitUntil([&] { return screenshotClips() == 1; })) << screenshotClips();

    // Values stored through the callbacks survive the orderly shutdown.
    EXPECT_TRUE(content.onHintsChanged(false));
    EXPECT_TRUE(content.onClipboardHistoryLimitChanged(80));
    EXPECT_TRUE(content.onMenuSearchResultLimitChanged(7));
    EXPECT_TRUE(content.onSmartFolderEnabledChanged(SmartFolderKind::links, false));
    EXPECT_TRUE(content.onTranslationTargetLanguageCodeChanged("de"));
    EXPECT_TRUE(
        content.onOpenMenuHotKeyChanged(SnippetShortcut{"k", ModifierFlag::Command | ModifierFlag::Shift}));
    content.onMenuBarIconChanged(MenuBarIconOption::bolt);
    delegate->applicationWillTerminate();
    ports.defaults.synchronize();

    FileUserDefaults reread(ports.loop, ports.defaultsFile);
    EXPECT_EQ(reread.optionalBool("hintsEnabled"), false);
    EXPECT_EQ(reread.optionalInteger("clipboardHistoryLimit"), 50);
    EXPECT_EQ(reread.optionalInteger("menuSearchResultLimit"), 7);
    EXPECT_EQ(reread.optionalBool("smartFolderLinksEnabled"), false);
    EXPECT_EQ(reread.optionalString("translationTargetLanguageCode"), "de");
    EXPECT_EQ(reread.optionalBool("customMenuEnabled"), true);
    EXPECT_TRUE(reread.optionalData("openMenuHotKey").has_value());
    EXPECT_EQ(reread.optionalString("support.selectedIcon"), "bolt");

    delegate.reset();
    fs::remove_all(root);
}

}  // namespace
}  // namespace corvane
