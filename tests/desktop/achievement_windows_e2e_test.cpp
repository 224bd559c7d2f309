// The celebration windows of the running application: a copy that reaches two achievements opens one
// window titled as an unlock, 520 × 570 and centred, with confetti falling; Escape closes it and only
// then the second appears, which Done closes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <atomic>
#include <optional>
#include <string>

#include "base/base64.h"
#include "base/files.h"
#include "corvane_session.h"
#include "platform/desktop/tesseract_text_recognizer.h"
#include "qt_app_fixture.h"
#include "texts/catalogue.h"
#include "tool_runs.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::outputOf;
using testing::waitUntil;

// The visible windows titled as an unlock.
std::vector<WId> celebrationWindows() {
    std::vector<WId> found;
    const QString title = QString::fromStdString(texts::achievementUnlockedTitle());
    const QString windows =
        QString::fromStdString(outputOf("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}));
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts))
        found.push_back(WId(window.toULongLong()));
    return found;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometryOf(WId window) {
    const std::string info = outputOf("xwininfo", {"-id", QString::number(window)});
    auto field = [&](const std::string& name) {
        const auto at = info.find(name);
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
            field("Height:")};
}

QImage shotOf(WId window) {
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage();
}

std::string textOf(WId window, TesseractTextRecognizer& recognizer) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shotOf(window).save(&buffer, "PNG");
    const std::atomic<bool> cancelled{false};
    return recognizer.recognizeText(Bytes(png.begin(), png.end()), cancelled).value_or("");
}

void seedSnapshot(CorvaneSession& session, const std::string& snapshot) {
    const std::string entry =
        R"({"type": "data", "value": ")" + base64Encode(Bytes(snapshot.begin(), snapshot.end())) + R"("})";
    writeFileAtomically(session.defaultsFile(),
                        R"({"launchAtLoginPromptShown": {"type": "bool", "value": true}, )"
                        R"("corvane.achievementSnapshot.v1": )" +
                            entry + "}");
}

TEST(AchievementWindowsEndToEnd, TwoUnlocksShowOneWindowAtATime) {
    testing::ensureQApplication();
    CorvaneSession session;
    seedSnapshot(
        session,
        R"({"clipsCaptured":249,"pastes":0,"plainTextPastes":0,"richPastes":0,"charactersPasted":0,)"
        R"("appendCopies":0,"translations":0,"snippetsCreated":0,"pins":0,"smartFolderPastes":0,"menuOpens":0,)"
        R"("longestClip":0,"sourceBundleIDs":[],"activeDayKeys":["2020-01-01","2020-01-02","2020-01-03",)"
        R"("2020-01-04","2020-01-05","2020-01-06"],"unlockedAt":{}})");
    ASSERT_TRUE(session.start());
    EXPECT_TRUE(celebrationWindows().empty());
    ASSERT_TRUE(testing::copyWithXclip("counted copy"));
    ASSERT_TRUE(session.waitForHistoryText("counted copy"));

    ASSERT_TRUE(waitUntil([] { return celebrationWindows().size() == 1; }, std::chrono::seconds(10)));
    const WId first = celebrationWindows().front();
    const Geometry g = geometryOf(first);
    EXPECT_EQ(g.width, 520);
    EXPECT_EQ(g.height, 570);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(g.x + g.width / 2, screen.center().x(), 2);
    EXPECT_NEAR(g.y + g.height / 2, screen.center().y(), 40) << "centred in the screen's free area";
    const std::string sticky = outputOf("xprop", {"-id", QString::number(first), "_NET_WM_DESKTOP"});
    EXPECT_NE(sticky.find("4294967295"), std::string::npos) << sticky;

    TesseractTextRecognizer recognizer;
    std::string shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown = textOf(first, recognizer);
            return shown.find("Little stack") != std::string::npos;
        },
        std::chrono::seconds(10)))
        << shown;
    // The confetti moves: a later picture of the window differs.
    const QImage before = shotOf(first);
    EXPECT_TRUE(waitUntil([&] { return shotOf(first) != before; }, std::chrono::seconds(3)));

    // Escape closes it; only then the second one shows.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(first)}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto windows = celebrationWindows();
            return windows.size() == 1 && windows.front() != first;
        },
        std::chrono::seconds(10)));
    const WId second = celebrationWindows().front();
    ASSERT_TRUE(waitUntil(
        [&] {
            shown = textOf(second, recognizer);
            return shown.find("Table for a week") != std::string::npos;
        },
        std::chrono::seconds(10)))
        << shown;

    // Done (the default button, Return) closes the last one.
    ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(second)}), 0);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    EXPECT_TRUE(waitUntil([] { return celebrationWindows().empty(); }, std::chrono::seconds(10)));
    ASSERT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
