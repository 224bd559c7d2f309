// The smart-folder and about pages on a real X display over the application built from the desktop
// ports: the screenshots switch stops and restarts the real folder watcher, an address typed with real
// key events is stored trimmed in defaults.json while the field keeps its blanks, a Down key cannot
// reach the locked threshold, and the about page reads "Corvane" with the build's version text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "base/base64.h"
#include "base/files.h"
#include "base/json_fields.h"
#include "base/log.h"
#include "desktop_app_ports.h"
#include "platform/bundle.h"
#include "platform/desktop/tesseract_text_recognizer.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"
#include "settings/views/qt_about_settings_page.h"
#include "settings/views/qt_smart_folders_settings_page.h"
#include "wait_until.h"
#include "x_event_marker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::waitUntil;

std::string pngOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out.toStdString();
}

// Whether this process watches the folder with inotify: its inotify descriptors list each watched inode
// (in hex) under /proc/self/fdinfo.
bool watchesFolder(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return false;
    std::ostringstream inode;
    inode << " ino:" << std::hex << info.st_ino << " ";
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/self/fdinfo", error)) {
        std::ifstream in(fd.path());
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("inotify ") && (line + " ").find(inode.str()) != std::string::npos)
                return true;
    }
    return false;
}

// The screenshot clips of the history whose picture has this size.
std::size_t screenshotClipsOfSize(AppDelegate& app, QSize size) {
    std::size_t count = 0;
    for (const auto& clip : app.history().recentClipboard()) {
        if (clip.sourceAppName != "Screenshot" || !clip.imagePNGData) continue;
        const auto& bytes = clip.imagePNGData->bytes();
        const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
        const bool tagged = std::find(clip.autoTags.begin(), clip.autoTags.end(),
                                      ClipboardAutoTag::screenshot) != clip.autoTags.end();
        if (image.size() == size && tagged) ++count;
    }
    return count;
}

// The value stored under `key` in the defaults file, as written on disk.
std::optional<JsonValue> storedValue(const fs::path& file, const std::string& key) {
    auto text = readWholeFile(file);
    auto json = text ? decodeJson(*text) : std::nullopt;
    if (!json || !json->contains(key)) return std::nullopt;
    return (*json)[key];
}

// The JSON list stored as data under `key` (a list encoded into bytes, as the settings store it).
std::optional<JsonValue> storedList(const fs::path& file, const std::string& key) {
    auto value = storedValue(file, key);
    if (!value || value->value("type", std::string()) != "data") return std::nullopt;
    const auto bytes = base64Decode(value->value("value", std::string()));
    if (!bytes) return std::nullopt;
    return decodeJson(std::string(bytes->begin(), bytes->end()));
}

// Real key events through the X server, to whatever window has the focus.
bool typeWithXdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Made before the ports, which live in its folders.
struct DesktopAppFolders {
    fs::path root = fs::temp_directory_path() / ("corvane-settings-pages-" + std::to_string(::getpid()));
    ScopedEnv home{"HOME", (root / "home").string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (root / "config").string()};
    ScopedEnv data{"XDG_DATA_HOME", (root / "data").string()};
    // A runtime folder of its own, so the single-instance lock is never one a parallel test holds.
    bool runtimeMade = fs::create_directories(root / "runtime");
    ScopedEnv runtime{"XDG_RUNTIME_DIR", (root / "runtime").string()};
};

struct DesktopApp : DesktopAppFolders, testing::DesktopAppPorts {
    std::shared_ptr<AppDelegate> app;

    DesktopApp() : DesktopAppPorts(testing::ensureQApplication()) {
        fs::create_directories(screenshots());
        app = std::make_shared<AppDelegate>(appPortsFrom(*this));
        app->applicationDidFinishLaunching();
    }
    ~DesktopApp() {
        app->applicationWillTerminate();
        app.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path screenshots() const { return root / "home" / "Pictures" / "Screenshots"; }

    SettingsPageContext context() {
        SettingsPageContext context;
        context.root = std::make_shared<SettingsRootContent>(app->settingsRootController()->makeRootView());
        return context;
    }
};

// Shows the page as the only window and waits until it has the keyboard focus.
bool showFocused(QWidget& page) {
    page.resize(620, 760);
    page.show();
    page.activateWindow();
    page.raise();
    return waitUntil([&] { return page.isActiveWindow(); });
}

TEST(SettingsPagesDesktop, TheScreenshotsSwitchStopsAndRestartsTheFolderWatcher) {
    DesktopApp desktop;
    ASSERT_TRUE(waitUntil([&] { return watchesFolder(desktop.screenshots()); }));
    QtSmartFoldersSettingsPage page(desktop.context());
    ASSERT_TRUE(showFocused(page));
    QtSmartFolderToggleRow* screenshots = page.folderRows().front();
    ASSERT_EQ(screenshots->folder(), SmartFolderKind::screenshots);

    screenshots->toggle()->click();
    EXPECT_FALSE(screenshots->toggle()->isChecked());
    desktop.defaults.synchronize();
    EXPECT_EQ(storedValue(desktop.defaultsFile, "smartFolderScreenshotsEnabled"),
              (JsonValue{{"type", "bool"}, {"value", false}}));
    ASSERT_TRUE(waitUntil([&] { return !watchesFolder(desktop.screenshots()); }));
    // Not watched, so not imported: nothing looks at the folder while the switch is off.
    ASSERT_TRUE(writeFileAtomically(desktop.screenshots() / "Screenshot from 2024-05-01 10-00-00.png",
                                    pngOfSize(41, 23)));

    screenshots->toggle()->click();
    EXPECT_TRUE(screenshots->toggle()->isChecked());
    ASSERT_TRUE(waitUntil([&] { return watchesFolder(desktop.screenshots()); }));
    ASSERT_TRUE(writeFileAtomically(desktop.screenshots() / "Screenshot from 2024-05-01 10-01-00.png",
                                    pngOfSize(42, 24)));
    ASSERT_TRUE(waitUntil([&] { return screenshotClipsOfSize(*desktop.app, QSize(42, 24)) == 1; }));
    EXPECT_EQ(screenshotClipsOfSize(*desktop.app, QSize(41, 23)), 0u);
}

// Typed key by key through the X server: nothing is stored while the entry is typed; Return stores it (an
// entry that is no address is left out with one line), and so does the keyboard leaving the field.
TEST(SettingsPagesDesktop, ATypedAddressIsStoredTrimmedWhenItsEntryIsDoneWhileTheFieldKeepsItsBlanks) {
    DesktopApp desktop;
    QtSmartFoldersSettingsPage page(desktop.context());
    ASSERT_TRUE(showFocused(page));
    QtBaseAddressListEditor* editor = page.listEditor(BaseAddressList::ticketTracker);
    editor->addButton()->click();
    ASSERT_EQ(editor->fields().size(), 1u);
    QLineEdit* field = editor->fields().front();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    desktop.defaults.synchronize();
    const auto storedBefore = storedList(desktop.defaultsFile, "ticketTrackerBaseURLs");

    std::vector<std::string> leftOut;
    std::mutex logged;
    setLogSink([&](LogStream, std::string_view line) {
        std::lock_guard lock(logged);
        if (line.find("not a base URL") != std::string_view::npos) leftOut.emplace_back(line);
    });
    ASSERT_TRUE(typeWithXdotool("type --delay 15 'not a url'"));
    ASSERT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("not a url"); }));
    EXPECT_TRUE(leftOut.empty()) << ::testing::PrintToString(leftOut);
    desktop.defaults.synchronize();
    EXPECT_EQ(storedList(desktop.defaultsFile, "ticketTrackerBaseURLs"), storedBefore)
        << "stored at a keystroke";
    ASSERT_TRUE(typeWithXdotool("key Return"));
    ASSERT_TRUE(testing::waitForEarlierXEvents());
    desktop.defaults.synchronize();
    EXPECT_EQ(storedList(desktop.defaultsFile, "ticketTrackerBaseURLs"), JsonValue::array());
    setLogSink(nullptr);
    EXPECT_EQ(leftOut.size(), 1u) << ::testing::PrintToString(leftOut);

    ASSERT_TRUE(typeWithXdotool("key ctrl+a"));
    ASSERT_TRUE(typeWithXdotool("type --delay 15 ' jira.example.com '"));
    ASSERT_TRUE(waitUntil([&] { return field->text() == QStringLiteral(" jira.example.com "); }));
    ASSERT_TRUE(typeWithXdotool("key Tab"));
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
    desktop.defaults.synchronize();
    EXPECT_EQ(storedList(desktop.defaultsFile, "ticketTrackerBaseURLs"),
              JsonValue::array({"https://jira.example.com"}));
    EXPECT_EQ(field->text(), QStringLiteral(" jira.example.com "));

    editor->removeButtons().front()->click();
    desktop.defaults.synchronize();
    EXPECT_EQ(storedList(desktop.defaultsFile, "ticketTrackerBaseURLs"), JsonValue::array());
    EXPECT_NE(editor->emptyText(), nullptr);
}

TEST(SettingsPagesDesktop, ADownKeyCannotChangeTheThresholdWhileMostUsedIsOff) {
    DesktopApp desktop;
    QtSmartFoldersSettingsPage page(desktop.context());
    ASSERT_TRUE(showFocused(page));
    SettingsStepper* stepper = page.thresholdRow()->stepper();
    const int before = stepper->value();
    if (!page.mostUsedRow()->toggle()->isChecked()) page.mostUsedRow()->toggle()->click();
    stepper->setFocus();
    ASSERT_TRUE(waitUntil([&] { return stepper->hasFocus(); }));

    page.mostUsedRow()->toggle()->click();
    EXPECT_FALSE(page.mostUsedRow()->toggle()->isChecked());
    EXPECT_DOUBLE_EQ(page.thresholdOpacity(), 0.5);
    ASSERT_TRUE(typeWithXdotool("key Down Down"));
    ASSERT_TRUE(testing::waitForEarlierXEvents());
    desktop.defaults.synchronize();
    EXPECT_EQ(stepper->value(), before);
    EXPECT_EQ(page.model().mostUsedThreshold(), before);
    EXPECT_FALSE(storedValue(desktop.defaultsFile, "smartFolderMostUsedThreshold").has_value());
}

TEST(SettingsPagesDesktop, TheAboutPageReadsTheNameAndTheVersionOfTheBuild) {
    DesktopApp desktop;
    QtAboutSettingsPage page(desktop.context());
    ASSERT_TRUE(showFocused(page));
    EXPECT_EQ(page.autoUpdateRow(), nullptr);  // the default build is the store-like channel
    QWidget* card = page.versionCard();
    ASSERT_TRUE(waitUntil([&] { return card->isVisible() && card->width() > 0; }));
    QImage shot = card->grab().toImage().scaled(card->width() * 3, card->height() * 3, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shot.save(&buffer, "PNG");
    TesseractTextRecognizer recognizer("eng");  // whatever other language data the machine has
    std::atomic<bool> cancelled{false};
    const auto text = recognizer.recognizeText(Bytes(png.begin(), png.end()), cancelled);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("Corvane"), std::string::npos) << *text;
    const std::string version = mainBundleInfo().shortVersion + " (" + mainBundleInfo().build + ")";
    EXPECT_NE(text->find(version), std::string::npos) << *text;
}

}  // namespace
}  // namespace corvane
