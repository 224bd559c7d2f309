// The standard menu of the running corvane, opened with the hot key the moment corvane is up, while a
// history of 300,000 clips is still being read: it never says that there are no clips, it says that the
// history is loading, and once the load ends the menu, still open, shows the file's newest clip below a
// copy made meanwhile. The menu is read from the screen, as a person reads it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "platform/desktop/tesseract_text_recognizer.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

constexpr int kFileClips = 300000;
const std::string kNewestOfTheFile = "Harbour lantern notes";
const std::string kCopiedMeanwhile = "Copied while loading";

// A history file of `count` clips, newest first, the first one `newest`.
std::string largeHistory(int count, const std::string& newest) {
    std::string json = R"({"entries": [)";
    json.reserve(static_cast<std::size_t>(count) * 180);
    char id[40];
    for (int i = 0; i < count; ++i) {
        std::snprintf(id, sizeof id, "E621E1F8-C36C-495A-93FC-%012d", i + 1);
        const std::string text = i == 0 ? newest : "older clip number " + std::to_string(i);
        json += std::string(i ? "," : "") + R"({"id": ")" + id + R"(", "text": ")" + text +
                R"(", "autoTags": [], "copiedAt": )" + std::to_string(787000000 + count - i) +
                R"(, "pinned": false, "usageCount": 0})";
    }
    return json + "]}";
}

// The picture of corvane's open menu (its first one), taken now; null when no menu shows.
QImage shotOfMenu() {
    const auto frames = testing::corvaneMenuFrames();
    if (frames.empty()) return {};
    const QRect frame = frames.front();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .toImage();
}

// The words of a picture of the menu, its disabled rows too: their light grey print is made as dark as
// the rest first, which the recognizer otherwise passes by. The recognizer is pinned to English: another
// language's data installed on the machine would otherwise read small Latin print as that language.
std::string textOf(const QImage& shot, TesseractTextRecognizer& recognizer) {
    if (shot.isNull()) return {};
    QImage inked = shot.convertToFormat(QImage::Format_Grayscale8);
    const bool darkTheme = qGray(shot.pixel(shot.width() / 2, shot.height() - 2)) < 128;
    for (int y = 0; y < inked.height(); ++y) {
        auto* line = inked.scanLine(y);
        for (int x = 0; x < inked.width(); ++x) {
            const int ink = darkTheme ? line[x] : 255 - line[x];
            line[x] = ink > 24 ? 0 : 255;
        }
    }
    inked = inked.scaled(inked.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    inked.save(&buffer, "PNG");
    const std::atomic<bool> cancelled{false};
    return recognizer.recognizeText(Bytes(png.begin(), png.end()), cancelled).value_or("");
}

TEST(HistoryLoadingMenuEndToEnd, AMenuOpenedWhileALargeHistoryLoadsNeverSaysThereAreNoClips) {
    testing::ensureQApplication();
    TesseractTextRecognizer recognizer("eng");
    CorvaneSession session;
    std::filesystem::create_directories(session.dataFolder());
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "customMenuEnabled": {"type": "bool", "value": false},
      "hintsEnabled": {"type": "bool", "value": false},
      "translationEnabled": {"type": "bool", "value": false},
      "clipboardHistoryLimit": {"type": "integer", "value": 5}
    })"));
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), largeHistory(kFileClips, kNewestOfTheFile)));
    const auto loaded = [&] { return session.linesOf(CorvaneSession::kHistoryLoadedLine) > 0; };

    // Up as soon as it watches the clipboard, the history still being read.
    ASSERT_TRUE(session.start(false));
    ASSERT_TRUE(waitUntil([&] { return session.launchedLines() > 0 || session.hasExited(); }, 90.0));
    ASSERT_EQ(session.launchedLines(), 1u);
    ASSERT_TRUE(copyWithXclip(kCopiedMeanwhile));
    ASSERT_TRUE(testing::movePointer({300, 200}));
    ASSERT_TRUE(testing::typeKey("super+shift+v"));
    ASSERT_TRUE(waitUntil([] { return testing::corvaneMenuIsOpen(); }));

    // Pictures of the open menu until the load ends; each counts as taken during the load when corvane had
    // not said the history is loaded once the picture was taken. Read once the load is over, so that the
    // reading does not space the pictures out; a picture the same as the one before is read once.
    std::vector<QImage> duringTheLoad;
    ASSERT_TRUE(waitUntil(
        [&] {
            QImage shot = shotOfMenu();
            if (loaded()) return true;
            if (!shot.isNull() && (duringTheLoad.empty() || shot != duringTheLoad.back()))
                duringTheLoad.push_back(std::move(shot));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return false;
        },
        120.0));
    ASSERT_FALSE(duringTheLoad.empty()) << "the load ended before the menu showed";
    bool saidLoading = false;
    for (const QImage& shot : duringTheLoad) {
        const std::string text = textOf(shot, recognizer);
        EXPECT_EQ(text.find("clips yet"), std::string::npos) << text;
        if (text.find("Loading the history") != std::string::npos) saidLoading = true;
    }
    EXPECT_TRUE(saidLoading) << "none of " << duringTheLoad.size()
                             << " pictures taken during the load says so";

    // The menu, open all along, takes in the file's clips below the copy made meanwhile.
    std::string shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = textOf(shotOfMenu(), recognizer);
            return shown.find(kNewestOfTheFile) != std::string::npos;
        },
        60.0))
        << shown;
    EXPECT_TRUE(testing::corvaneMenuIsOpen());
    EXPECT_NE(shown.find(kCopiedMeanwhile), std::string::npos) << shown;
    EXPECT_LT(shown.find(kCopiedMeanwhile), shown.find(kNewestOfTheFile)) << shown;
    EXPECT_EQ(shown.find("Loading the history"), std::string::npos) << shown;
    ASSERT_TRUE(testing::typeKey("Escape"));
    EXPECT_TRUE(waitUntil([] { return testing::corvaneMenuFrames().empty(); }));
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
