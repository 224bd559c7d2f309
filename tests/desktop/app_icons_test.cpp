// Application icons of clip rows on the real desktop: a window icon of another process, the nearest
// size of a _NET_WM_ICON value, and the icon named by an installed desktop entry.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "helper_window.h"
#include "menu/clip_images.h"
#include "platform/desktop/app_icons.h"
#include "platform/desktop/ewmh_workspace.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

// Builds one _NET_WM_ICON entry as a flat list: width, height, then width × height copies of one
// ARGB pixel; iconEntry(2, 2, c) gives {2, 2, c, c, c, c}.
std::vector<unsigned long> iconEntry(unsigned long width, unsigned long height, unsigned long argb) {
    std::vector<unsigned long> out{width, height};
    out.insert(out.end(), width * height, argb);
    return out;
}

// Concatenates entries in order into one property value, the way a window publishing several icon
// sizes lays them out.
std::vector<unsigned long> joined(std::initializer_list<std::vector<unsigned long>> parts) {
    std::vector<unsigned long> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(AppIcons, TheWindowIconNearestThirtySixPixels) {
    struct Case {
        const char* label;
        std::vector<unsigned long> value;
        int expectedWidth;  // 0: no icon
    };
    // The 16 entry takes 2 + 256 values and the 48 entry 2 + 2304, so 2564 in all; dropping the
    // last value leaves the 48 entry one pixel short.
    auto truncated = joined({iconEntry(16, 16, 0xFF0000FF), iconEntry(48, 48, 0xFF00FF00)});
    truncated.resize(truncated.size() - 1);
    // Against 36, size 32 is 4 away and 128 is 92, so 32 wins; 48 is 12 away and 16 is 20, so 48
    // wins. A malformed value yields no icon even when an earlier entry is whole, as the truncated
    // and zero-width cases show.
    const std::vector<Case> cases = {
        {"sizes 16, 32 and 128", joined({iconEntry(16, 16, 1), iconEntry(32, 32, 2), iconEntry(128, 128, 3)}),
         32},
        {"sizes 16 and 48", joined({iconEntry(16, 16, 1), iconEntry(48, 48, 2)}), 48},
        {"one size", iconEntry(256, 256, 1), 256},
        {"empty", {}, 0},
        {"last entry short of pixels", truncated, 0},
        {"claims more pixels than there are", {1000, 1000, 1, 2, 3}, 0},
        {"zero width", joined({iconEntry(16, 16, 1), {0, 5}}), 0},
        {"a lone width", {16}, 0},
    };
    for (const auto& c : cases) {
        auto icon = pickNetWmIcon(c.value, kAppIconPixels);
        EXPECT_EQ(icon ? icon->width() : 0, c.expectedWidth) << c.label;
    }
    // A half-transparent pixel must come back as the same ARGB value, alpha included.
    auto icon = pickNetWmIcon(iconEntry(2, 2, 0x80FF0000), kAppIconPixels);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixel(1, 1), 0x80FF0000u);
}

TEST(AppIcons, DesktopEntriesByWindowClassOrFileNameIgnoringCase) {
    // The process id in the folder name keeps parallel runs apart, and removing it first clears
    // anything a previous run left.
    const auto root =
        std::filesystem::temp_directory_path() / ("corvane-entries-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "first");
    std::filesystem::create_directories(root / "second");
    auto write = [](const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path) << text;
    };
    write(root / "first/org.example.Viewer.desktop",
          "[Desktop Entry]\nName=Viewer\nIcon=viewer-icon\nStartupWMClass=ExampleViewer\n");
    write(root / "first/writer.desktop", "[Desktop Entry]\nName=Writer\nIcon=/opt/writer/icon.png\n");
    write(root / "first/noicon.desktop", "[Desktop Entry]\nName=Nothing\n");
    // Its only Icon key sits under a Desktop Action group, and it must not count as the entry's
    // icon.
    write(root / "first/action.desktop", "[Desktop Action new]\nIcon=wrong\n[Desktop Entry]\nName=A\n");
    write(root / "second/writer.desktop", "[Desktop Entry]\nIcon=later-writer\n");
    // The "missing" folder does not exist and must be passed over. For "Writer", the first
    // folder's entry wins over the later one in the second folder.
    const std::vector<std::filesystem::path> folders{root / "first", root / "second", root / "missing"};
    struct Case {
        std::string identifier;
        std::optional<std::string> icon;
    };
    // An identifier matches a StartupWMClass value or a file name without ".desktop", ignoring
    // case.
    const Case cases[] = {
        {"exampleviewer", "viewer-icon"},
        {"ORG.EXAMPLE.VIEWER", "viewer-icon"},
        {"Writer", "/opt/writer/icon.png"},
        {"noicon", std::nullopt},
        {"action", std::nullopt},
        {"unknown", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopEntryIconName(c.identifier, folders), c.icon) << c.identifier;
    std::filesystem::remove_all(root);
}

TEST(AppIcons, AClipFromAnotherProcessShowsThatWindowsIcon) {
    testing::ensureQApplication();
    testing::HelperWindowOptions options("Icon source", "copied text");
    options.windowClass = "corvane-icon-helper";
    options.iconColor = "#00a000";
    testing::HelperWindow helper(options);
    ASSERT_GT(helper.pid(), 0);

    EwmhWorkspace workspace;
    std::optional<RunningApplication> source;
    // The helper counts as found only once the workspace can also read its icon.
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            for (const auto& app : workspace.runningApplications())
                if (app.processIdentifier == helper.pid() && workspace.applicationIcon(app)) source = app;
            return source.has_value();
        },
        10000));

    // The clip carries only the source's name and class, as a history entry does, so ClipImages
    // must find the icon from those alone.
    RecentClipboardEntry clip;
    clip.id = Uuid::random();
    clip.text = "copied text";
    clip.sourceAppName = source->localizedName;
    clip.sourceAppBundleIdentifier = source->bundleIdentifier;
    ClipImages images(workspace);
    const auto image = images.menuImage(clip, PinBadge::unpinned);
    ASSERT_TRUE(image.bitmap);
    EXPECT_FALSE(image.isTemplate);
    EXPECT_EQ(image.pointWidth, 18);
    EXPECT_EQ(image.bitmap->width(), 48);  // the entry nearest 36 pixels
    EXPECT_EQ(image.bitmap->pixelColor(24, 24), QColor("#00a000"));

    // By name alone, when the class is unknown.
    clip.sourceAppBundleIdentifier = "no-such-class";
    EXPECT_EQ(images.menuImage(clip, PinBadge::unpinned).bitmap->pixelColor(24, 24), QColor("#00a000"));
}

}  // namespace
}  // namespace corvane
