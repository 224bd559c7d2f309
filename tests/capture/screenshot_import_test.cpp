// The screenshot folder, the rules for which of its files are screenshots, and the clip a screenshot
// becomes.
#include <gtest/gtest.h>

#include <filesystem>

#include "../history/history_fixture.h"
#include "base/files.h"
#include "capture/screenshot_import.h"
#include "platform/sim/sim_folder_watcher.h"
#include "platform/sim/sim_paths.h"
#include "platform/sim/sim_user_defaults.h"
#include "screenshot_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

// Each test gets a temporary home folder and simulated paths rooted at it, so "~" and the default
// folders resolve under that root; home is declared first because members are built in declaration
// order and paths needs home.root().
class ScreenshotFolderTest : public ::testing::Test {
  protected:
    TempHome home;
    SimPaths paths{home.root()};
};

TEST_F(ScreenshotFolderTest, TheLocationSettingNamesTheFolder) {
    struct Case {
        std::string location;
        fs::path expected;
    };
    // File URLs are percent-decoded and lose a "localhost" host; "~" expands to the home root; "."
    // segments, doubled slashes and trailing slashes are dropped. The last case shows the
    // fallback: its blank stops it parsing as a URL, so only its slashes are collapsed.
    const Case cases[] = {
        {"file:///tmp/shots/", "/tmp/shots"},
        {"file:///tmp/my%20shots", "/tmp/my shots"},
        {"file://localhost/var/shots", "/var/shots"},
        {"~/Shots/./2024/", home.root() / "Shots" / "2024"},
        {"~", home.root()},
        {"/srv/shots//", "/srv/shots"},
        // A "file://" value that is no URL (the blank) is read as a path.
        {"file:///my shots", "file:/my shots"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screenshotDirectoryURL(c.location, paths), c.expected) << c.location;
    }
}

TEST_F(ScreenshotFolderTest, WithoutALocationThePicturesScreenshotsFolderThenTheDesktop) {
    // An absent setting and an empty one both fall back alike; with no Pictures/Screenshots folder
    // yet, the desktop is chosen.
    for (const std::optional<std::string>& location :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        EXPECT_EQ(screenshotDirectoryURL(location, paths), home.root() / "Desktop");
    }
    fs::create_directories(home.root() / "Pictures" / "Screenshots");
    EXPECT_EQ(screenshotDirectoryURL(std::nullopt, paths), home.root() / "Pictures" / "Screenshots");
    // Once the tools' folder exists it replaces the desktop, but a set location still wins over
    // it.
    EXPECT_EQ(screenshotDirectoryURL("~/Elsewhere", paths), home.root() / "Elsewhere");
}

TEST_F(ScreenshotFolderTest, TheLocationIsReadFromTheScreenshotToolsDomain) {
    // Only the "location" key of the com.apple.screencapture domain counts; the same key outside
    // that domain is ignored, and a value that is not a string, here an empty array, gives
    // nullopt.
    SimUserDefaults defaults;
    EXPECT_EQ(screenshotLocation(defaults), std::nullopt);
    defaults.set("location", "/not/this/domain");
    EXPECT_EQ(screenshotLocation(defaults), std::nullopt);
    defaults.setDomain("com.apple.screencapture", {{"location", "~/Shots"}});
    EXPECT_EQ(screenshotLocation(defaults), "~/Shots");
    defaults.setDomain("com.apple.screencapture", {{"location", DefaultsValue::Array{}}});
    EXPECT_EQ(screenshotLocation(defaults), std::nullopt);
}

TEST(ScreenshotNames, TheLinuxScreenshotToolsNamesCount) {
    struct Case {
        const char* name;
        bool screenshot;
    };
    // A name counts when it starts with "Screenshot" in that exact case, then a space or
    // underscore and at least one more character, and ends in a png, jpg, jpeg or webp extension
    // of any case.
    const Case cases[] = {
        {"Screenshot from 2024-05-01 10-11-12.png", true},
        {"Screenshot_20240501_101112.png", true},
        {"Screenshot_2024-05-01_10-11-12.jpg", true},
        {"Screenshot 2024-05-01 at 10.11.12.PNG", true},
        {"Screenshot from x.webp", true},
        {"Screenshot_1.jpeg", true},
        {"Screenshot.png", false},
        {"Screenshot_.png", false},
        {"screenshot_1.png", false},
        {"Screenshot_1.txt", false},
        {"Screenshot from x", false},
        {"My Screenshot from x.png", false},
        {"photo.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hasScreenshotToolName(c.name), c.screenshot) << c.name;
}

TEST_F(ScreenshotFolderTest, ListsTheVisibleRegularScreenCaptureFilesOnly) {
    const fs::path folder = home.root() / "shots";
    // A directory and a symlink carry screenshot names, so the listing must keep regular files
    // only; the hidden file is dropped despite its name.
    fs::create_directories(folder / "Screenshot_dir.png");
    testing::writeImage(folder / "Screenshot_1.png", 5);
    testing::writeImage(folder / ".Screenshot_hidden.png", 5);
    testing::writeImage(folder / "tagged.png", 5);
    testing::writeImage(folder / "plain.png", 5);
    fs::create_symlink(folder / "Screenshot_1.png", folder / "Screenshot_link.png");
    SimFolderWatcher watcher;
    // User attributes depend on the file system; the watcher port reads them, here the simulated one.
    watcher.setExtendedAttribute(folder / "tagged.png", kScreenCaptureAttribute);
    watcher.setExtendedAttribute(folder / ".hidden-tagged.png", kScreenCaptureAttribute);

    auto files = screenshotFileURLs(folder, watcher);
    // The test does not rely on the listing's order, so it is sorted before comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{folder / "Screenshot_1.png", folder / "tagged.png"}));
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(screenshotFileURLs(home.root() / "missing", watcher).empty());
}

TEST_F(ScreenshotFolderTest, AFileWithoutACreationDateCountsAsTheDistantPast) {
    SimFolderWatcher watcher;
    const auto dated = home.root() / "a.png";
    watcher.setCreationDate(dated, Date::fromSecondsSince1970(1700000000));
    EXPECT_EQ(screenshotCreationDate(dated, watcher), Date::fromSecondsSince1970(1700000000));
    // An undated file gets distantPast, so it sorts before every dated one.
    EXPECT_EQ(screenshotCreationDate(home.root() / "b.png", watcher), Date::distantPast());
}

TEST_F(ScreenshotFolderTest, AFileLargerThan256MiBIsRefusedUnread) {
    const auto file = home.root() / "Screenshot big.png";
    writeFileAtomically(file, "small content");
    EXPECT_EQ(readScreenshotFile(file), std::optional<std::string>("small content"));
    // One byte past kMaxScreenshotFileSize is enough for nullopt, so the check goes by the file's
    // size before reading.
    fs::resize_file(file, kMaxScreenshotFileSize + 1);  // sparse: nothing is written to disk
    EXPECT_EQ(readScreenshotFile(file), std::nullopt);
}

using ScreenshotClipTest = testing::HistoryTest;

// The fixture supplies history and the recorded ocrRequests.
TEST_F(ScreenshotClipTest, AScreenshotIsAnImageClipFromTheScreenshotSourceTaggedScreenshot) {
    const Bytes png = testing::pngBytes(9);
    recordScreenshotClip(*history, png);
    ASSERT_EQ(history->recentClipboard().size(), 1u);
    const auto& clip = history->recentClipboard()[0];
    EXPECT_EQ(clip.text, "");
    // One payload item holding a single entry: the Png type with the screenshot's bytes unchanged.
    EXPECT_EQ(clip.payloadItems, (std::vector<ClipboardSnapshotItem>{{{{PasteboardType::Png, png}}}}));
    EXPECT_EQ(clip.imagePNGData, png);
    EXPECT_EQ(clip.sourceAppName, "Screenshot");
    EXPECT_EQ(clip.sourceAppBundleIdentifier, "com.apple.screencapture");
    EXPECT_EQ(clip.autoTags,
              (std::vector<ClipboardAutoTag>{ClipboardAutoTag::screenshot, ClipboardAutoTag::image}));
    // Like every image clip it is queued for text recognition.
    EXPECT_EQ(ocrRequests, (std::vector<std::string>{storageKeyFor("", png)}));
}

}  // namespace
}  // namespace corvane
