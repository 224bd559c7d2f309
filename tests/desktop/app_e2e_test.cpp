// The whole application under Xvfb: copies made by another program land in the history file in its
// documented form, the history survives restarts, and damaged files are kept aside.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QWidget>

#include "base/base64.h"
#include "corvane_session.h"
#include "platform/desktop/ewmh_workspace.h"
#include "process_stats.h"
#include "qt_app_fixture.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

// A window of ours in front, so the captures have a source application to name.
class FrontWindow {
  public:
    FrontWindow() : app_(testing::ensureQApplication()) {
        widget_.setWindowTitle("Capture source");
        widget_.resize(300, 200);
        widget_.show();
        widget_.activateWindow();
        // Mapping and activation go through the window manager: slow when the machine is busy.
        waitUntil([] { return EwmhWorkspace().frontmostApplication().has_value(); },
                  std::chrono::seconds(30));
    }

  private:
    QApplication& app_;
    QWidget widget_;
};

std::string pngOf(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out.toStdString();
}

TEST(AppEndToEnd, CopiesFromAnotherProgramAreCapturedWithTheirSource) {
    FrontWindow front;
    const auto expected = EwmhWorkspace().frontmostApplication();
    ASSERT_TRUE(expected);
    CorvaneSession session;
    ASSERT_TRUE(session.start());

    for (const char* text : {"first copy", "second copy", "third copy", "fourth copy"}) {
        ASSERT_TRUE(copyWithXclip(text));
        // Each copy is recorded before the next replaces it: the clipboard is sampled, not queued.
        ASSERT_TRUE(session.waitForHistoryText(text)) << text;
    }
    for (const char* text : {"first copy", "second copy", "third copy", "fourth copy"}) {
        auto entry = *session.entryWithText(text);
        EXPECT_EQ(entry.value("sourceAppName", std::string()), expected->localizedName) << text;
        EXPECT_EQ(entry.value("sourceAppBundleIdentifier", std::string()),
                  expected->bundleIdentifier.value_or(""));
    }
    auto history = session.history();
    ASSERT_TRUE(history);
    EXPECT_EQ((*history)["entries"][0]["text"], "fourth copy");
    EXPECT_EQ(session.terminate(), 0);
}

TEST(AppEndToEnd, APngCopyBecomesAnImageClipAndTheHistorySurvivesARestart) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    const std::string png = pngOf(40, 30, QColor(200, 40, 90));
    ASSERT_TRUE(copyWithXclip(png, "image/png"));
    ASSERT_TRUE(waitUntil([&] {
        auto h = session.history();
        return h && !(*h)["entries"].empty() && (*h)["entries"][0].contains("imagePNGData");
    }));
    ASSERT_TRUE(copyWithXclip("a text after the image"));
    ASSERT_TRUE(session.waitForHistoryText("a text after the image"));
    EXPECT_EQ(session.terminate(), 0);

    const auto before = readWholeFile(session.historyFile());
    ASSERT_TRUE(before);
    auto decoded = decodeJson(*before);
    ASSERT_TRUE(decoded);
    const auto& image = (*decoded)["entries"][1];
    EXPECT_EQ(base64Decode(image["imagePNGData"].get<std::string>()), bytesFromString(png));
    EXPECT_EQ(image["autoTags"], JsonValue::array({"image"}));
    EXPECT_EQ(image["text"], "");
    // Written in the documented form: sorted keys, " : ", escaped slashes, upper-case UUIDs.
    EXPECT_NE(before->find("\"entries\" : ["), std::string::npos);
    const auto id = image["id"].get<std::string>();
    EXPECT_EQ(id, QString::fromStdString(id).toUpper().toStdString());

    ASSERT_TRUE(session.start());
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(readWholeFile(session.historyFile()), before);
}

TEST(AppEndToEnd, APinnedTextSurvivesTrimmingAndRestarts) {
    CorvaneSession session;
    std::filesystem::create_directories(session.configFolder());
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "clipboardHistoryLimit": {"type": "integer", "value": 1},
      "pinnedClipboardTexts": {"type": "array", "value": [{"type": "string", "value": "pinned for good"}]}
    })"));
    std::filesystem::create_directories(session.dataFolder());
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), R"({"entries": [
      {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "text": "pinned for good", "autoTags": [],
       "copiedAt": 787000000, "pinned": true, "usageCount": 0}]})"));
    ASSERT_TRUE(session.start());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(copyWithXclip("filler " + std::to_string(i)));
        ASSERT_TRUE(session.waitForHistoryText("filler " + std::to_string(i)));
    }
    EXPECT_EQ(session.terminate(), 0);
    auto history = session.history();
    ASSERT_TRUE(history);
    ASSERT_EQ((*history)["entries"].size(), 5u);  // four kept for a limit of one, and the pinned text
    EXPECT_EQ((*history)["entries"][4]["text"], "pinned for good");
    EXPECT_EQ((*history)["entries"][4]["pinned"], true);

    ASSERT_TRUE(session.start());
    EXPECT_EQ(session.terminate(), 0);
    auto again = session.history();
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["entries"].size(), 5u);
    EXPECT_EQ((*again)["entries"][4]["text"], "pinned for good");
}

TEST(AppEndToEnd, AHandWrittenHistoryLoadsAsDocumented) {
    CorvaneSession session;
    std::filesystem::create_directories(session.dataFolder());
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), R"({"entries": [
      {"id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "text": "hand written", "autoTags": ["url", "sparkles"],
       "copiedAt": 787000000.25, "pinned": false, "pinnedUntil": null, "usageCount": 2},
      {"id": "0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A", "text": "  ", "autoTags": [], "copiedAt": 1,
       "pinned": false, "usageCount": 0}
    ]})"));
    ASSERT_TRUE(session.start());
    EXPECT_EQ(session.terminate(), 0);
    auto history = session.history();
    ASSERT_TRUE(history);
    ASSERT_EQ((*history)["entries"].size(), 1u);
    const auto& e = (*history)["entries"][0];
    EXPECT_EQ(e["id"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(e["autoTags"], JsonValue::array({"url"}));
    EXPECT_FALSE(e.contains("pinnedUntil"));
    EXPECT_EQ(e["copiedAt"], 787000000.25);
    EXPECT_EQ(e["usageCount"], 2);
}

TEST(AppEndToEnd, AnUnreadableHistoryIsKeptAsideAndNeverOverwritten) {
    CorvaneSession session;
    std::filesystem::create_directories(session.dataFolder());
    const std::string damaged = "{\"entries\": [ {\"id\": 12";
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), damaged));
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(copyWithXclip("after the damage"));
    ASSERT_TRUE(session.waitForHistoryText("after the damage"));
    EXPECT_EQ(session.terminate(), 0);

    int kept = 0;
    for (const auto& f : std::filesystem::directory_iterator(session.dataFolder())) {
        if (f.path().filename().string().rfind("clipboard-history.json.unreadable-", 0) == 0) {
            ++kept;
            EXPECT_EQ(readWholeFile(f.path()), damaged);
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST(AppEndToEnd, ASecondCopyOnTheSameDataFolderQuitsAtOnceAndLeavesTheFirstAndItsFilesAlone) {
    // The second copy's runtime and temporary folders are the first's, or others of its own: the data
    // folder they share decides either way.
    for (const bool ownRuntimeFolder : {false, true}) {
        SCOPED_TRACE(ownRuntimeFolder ? "another runtime folder" : "the same runtime folder");
        CorvaneSession first;
        ASSERT_TRUE(first.start());
        for (int i = 1; i <= 5; ++i) {
            const std::string text = "kept by the first copy " + std::to_string(i);
            ASSERT_TRUE(copyWithXclip(text));
            ASSERT_TRUE(first.waitForHistoryText(text));
        }
        const auto historyBefore = readWholeFile(first.historyFile());

        const std::filesystem::path otherRuntime = first.scratchFolder() / "other-runtime";
        std::filesystem::create_directories(otherRuntime);
        const pid_t second = first.spawn(ownRuntimeFolder ? std::optional(otherRuntime) : std::nullopt);
        ASSERT_GT(second, 0);
        int status = -1;
        ASSERT_TRUE(waitUntil([&] { return waitpid(second, &status, WNOHANG) == second; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_NE(readWholeFile(first.logFile())
                      .value_or("")
                      .find("another instance is running (pid " + std::to_string(first.pid()) + ")"),
                  std::string::npos);
        EXPECT_FALSE(first.hasExited());
        EXPECT_EQ(readWholeFile(first.historyFile()), historyBefore);
        EXPECT_EQ(first.terminate(), 0);
        const auto history = first.history();
        ASSERT_TRUE(history);
        EXPECT_EQ((*history)["entries"].size(), 5u);
    }
}

// Nothing happening means nothing running: the clipboard and the window in front are followed through
// the events the X server sends, not by looking again and again. Measured over 20 s after a few copies;
// a timer of either kind would wake the main thread dozens of times in that window.
TEST(AppEndToEnd, AtIdleTheMainThreadSleeps) {
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    for (int i = 1; i <= 3; ++i) {
        const std::string text = "idle check " + std::to_string(i);
        ASSERT_TRUE(copyWithXclip(text));
        ASSERT_TRUE(session.waitForHistoryText(text));
    }
    // What the copies set going (the history write, the menu's rebuild) ends first: two seconds without
    // a wake-up, within half a minute.
    auto lastSwitches = testing::mainThreadSwitches(session.pid());
    auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] {
        const auto now = testing::mainThreadSwitches(session.pid());
        if (now != lastSwitches) {
            lastSwitches = now;
            quietSince = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - quietSince >= std::chrono::seconds(2);
    }));
    const auto cpuBefore = testing::cpuSeconds(session.pid());
    const auto switchesBefore = testing::mainThreadSwitches(session.pid());
    ASSERT_TRUE(cpuBefore && switchesBefore);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    waitUntil([&] { return std::chrono::steady_clock::now() >= until; }, std::chrono::seconds(25));
    const auto cpuAfter = testing::cpuSeconds(session.pid());
    const auto switchesAfter = testing::mainThreadSwitches(session.pid());
    ASSERT_TRUE(cpuAfter && switchesAfter);
    // Bounds only a runaway breaks, ten times what an idle corvane takes (bench_app_celebration measures
    // its processor time at idle): a timer left running wakes the main thread hundreds of times.
    EXPECT_LT(*switchesAfter - *switchesBefore, 100) << "main-thread wake-ups in 20 s at idle";
    EXPECT_LT(*cpuAfter - *cpuBefore, 0.5) << "seconds of CPU in 20 s at idle";
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
