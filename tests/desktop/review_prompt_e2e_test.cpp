// The real executable with enough usage seeded for the review prompt: a build with a product page puts
// the question, with the snippet uses, about 2 s after launch; each answer is kept in the settings file,
// "Rate" opens the product page and no question follows it; the default build, which has none, never
// asks.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "helper_window.h"
#include "platform/desktop/tesseract_text_recognizer.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tool_runs.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::outputOf;
using testing::waitUntil;

constexpr const char* kProductPage = "https://example.com/corvane";
// The alert's window is named after the application, as the tray icon's is; only the alert is a dialog.
constexpr const char* kAlertTitle = "Corvane";

// Clips whose uses total `clipUses` (one of them pinned) and two snippets used 3 and 5 times.
void seedUsage(CorvaneSession& session, std::int64_t clipUses) {
    std::filesystem::create_directories(session.dataFolder());
    const std::int64_t pinnedUses = 300;
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), R"({"entries": [
      {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "text": "used a lot", "autoTags": [],
       "copiedAt": 787000000, "pinned": false, "usageCount": )" +
                                                               std::to_string(clipUses - pinnedUses) +
                                                               R"(},
      {"id": "0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A", "text": "pinned and used", "autoTags": [],
       "copiedAt": 787000001, "pinned": true, "usageCount": )" +
                                                               std::to_string(pinnedUses) + R"(}]})"));
    ASSERT_TRUE(writeFileAtomically(session.dataFolder() / "snippets.json", R"({"rootSnippets": [
      {"id": "5B0C7C57-3F1A-4C2E-9D6B-8A1E2F3C4D5E", "title": "Signature", "text": "Kind regards", "usageCount": 3},
      {"id": "7D2E9F61-4A3B-4E5C-8F7A-1B2C3D4E5F60", "title": "Address", "text": "1 Main Street", "usageCount": 5}],
      "groups": []})"));
}

// The dialog window of this process with the alert's title, when one is on screen.
std::optional<WId> alertWindow(pid_t pid) {
    const QString windows = QString::fromStdString(
        outputOf("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}));
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts)) {
        if (outputOf("xdotool", {"getwindowname", window}) != kAlertTitle) continue;
        const std::string type = outputOf("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"});
        if (type.find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos) return WId(window.toULongLong());
    }
    return std::nullopt;
}

bool alertIsShown(pid_t pid) {
    return alertWindow(pid).has_value();
}

// The text the alert shows, read from a screenshot of its window as a person reads it, by a recognizer
// pinned to English (another language's data on the machine would read small Latin print as its own).
std::string alertText(pid_t pid, TesseractTextRecognizer& recognizer) {
    const auto window = alertWindow(pid);
    if (!window) return {};
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(*window).toImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shot.save(&buffer, "PNG");
    const std::atomic<bool> cancelled{false};
    return recognizer.recognizeText(Bytes(png.begin(), png.end()), cancelled).value_or("");
}

// A settings value as stored: {"type": ..., "value": ...}; nothing when the key is missing.
std::optional<JsonValue> storedDefault(const CorvaneSession& session, const std::string& key) {
    auto text = readWholeFile(session.defaultsFile());
    if (!text) return std::nullopt;
    auto decoded = decodeJson(*text);
    if (!decoded || !decoded->contains(key)) return std::nullopt;
    return (*decoded)[key]["value"];
}

// Stand-ins for the desktop's URL opener: xdg-open records its arguments, one a line, and xdg-mime names
// a handler for every scheme so that the address is not refused before xdg-open runs.
std::filesystem::path installStandInOpener(CorvaneSession& session) {
    const auto bin = session.scratchFolder() / "bin";
    const auto record = session.scratchFolder() / "xdg-open-arguments";
    std::filesystem::create_directories(bin);
    EXPECT_TRUE(writeFileAtomically(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                                                          record.string() + ".part'\nmv '" + record.string() +
                                                          ".part' '" + record.string() + "'\n"));
    EXPECT_TRUE(writeFileAtomically(bin / "xdg-mime", "#!/bin/sh\necho stand-in-browser.desktop\n"));
    for (const char* name : {"xdg-open", "xdg-mime"})
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    session.setPathPrefix(bin.string());
    return record;
}

class ReviewPromptEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureQApplication();
        // 1008 uses in all: just past the first threshold (1000).
        seedUsage(session, 1000);
    }

    // Starts the build with a product page and waits for the alert, which comes after the launch.
    void startAndWaitForTheAlert() {
        session.setBinary(CORVANE_WITH_PRODUCT_PAGE_BINARY);
        ASSERT_TRUE(session.start());
        const auto launched = std::chrono::steady_clock::now();
        ASSERT_TRUE(waitUntil([&] { return alertIsShown(session.pid()); }));
        // Put off by its delay, not shown during the launch.
        EXPECT_GE(std::chrono::steady_clock::now() - launched, std::chrono::milliseconds(1500));
    }

    // The launch says whether the question is coming; a copy taken afterwards shows that the
    // application is not stuck in a modal alert either.
    void expectNoAlert() {
        ASSERT_TRUE(waitUntil([&] {
            return testing::occurrences(readWholeFile(session.logFile()).value_or(""), kNotDueLine) > checks_;
        }));
        const std::string text = "copied after the check " + std::to_string(++checks_);
        ASSERT_TRUE(copyWithXclip(text));
        ASSERT_TRUE(session.waitForHistoryText(text));
        EXPECT_FALSE(alertIsShown(session.pid()));
    }

    static constexpr const char* kNotDueLine = "[Corvane Review] notice: the review question is not due\n";
    CorvaneSession session;
    std::size_t checks_ = 0;
};

TEST_F(ReviewPromptEndToEnd, TheQuestionFromTheFirstThresholdToNeverAgain) {
    startAndWaitForTheAlert();
    // The snippet total and the two snippets, most used first.
    TesseractTextRecognizer recognizer("eng");
    std::string shown;
    const std::vector<std::string> lines{"Enjoying Corvane?", "Snippets pasted so far: 8",
                                         "Your most used snippets:", "1. Address (5)", "2. Signature (3)"};
    EXPECT_TRUE(waitUntil([&] {
        shown = alertText(session.pid(), recognizer);
        return std::ranges::all_of(lines,
                                   [&](const auto& line) { return shown.find(line) != std::string::npos; });
    })) << shown;

    // The first button, "Rate", has the focus; Tab moves it to "Remind me later" and space presses it.
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Tab", "space"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !alertIsShown(session.pid()); }));
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(storedDefault(session, "reviewPromptNextUsageThreshold"), JsonValue(2000));
    EXPECT_FALSE(storedDefault(session, "reviewPromptDoNotAskAgain").value_or(false).get<bool>());

    // Used up to the next threshold, the question comes again; "Rate" opens the product page.
    seedUsage(session, 2000);
    const auto record = installStandInOpener(session);
    startAndWaitForTheAlert();
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(record); }));
    EXPECT_EQ(readWholeFile(record), std::string(kProductPage) + "\n");
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(storedDefault(session, "reviewPromptDoNotAskAgain"), JsonValue(true));

    // Never again, however much more it is used.
    seedUsage(session, 5000);
    ASSERT_TRUE(session.start());
    expectNoAlert();
    EXPECT_EQ(session.terminate(), 0);
}

TEST_F(ReviewPromptEndToEnd, APasteFromTheMenuReachesTheWindowAndTheQuestionFollows) {
    // 991 clip uses and 8 snippet uses: one paste short of the first threshold.
    seedUsage(session, 991);
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "translationEnabled": {"type": "bool", "value": false},
      "customMenuEnabled": {"type": "bool", "value": false}
    })"));
    session.setBinary(CORVANE_WITH_PRODUCT_PAGE_BINARY);
    ASSERT_TRUE(session.start());
    expectNoAlert();

    HelperWindow helper(HelperWindowOptions("review paste target", ""));
    ASSERT_TRUE(waitUntil([&] { return helper.isReady() && helper.hasFocused(); }));
    ASSERT_TRUE(copyWithXclip("the thousandth use"));
    ASSERT_TRUE(session.waitForHistoryText("the thousandth use"));
    // The open-menu hot key, then the newest clip's key equivalent in the open menu.
    ASSERT_TRUE(testing::typeKey("super+shift+v"));
    ASSERT_TRUE(waitUntil([] { return testing::corvaneMenuIsOpen(); }));
    ASSERT_TRUE(testing::typeKey("super+1"));

    // The paste that makes the question due still arrives whole: the question waits until the window
    // has fetched the paste and the paste road is idle (unit-tested), and its alert never takes the
    // paste's keystroke. The window shows the text it fetched on its own time, so the two moments are not
    // compared here.
    EXPECT_TRUE(waitUntil([&] { return helper.text() == "the thousandth use"; })) << helper.text();
    EXPECT_TRUE(waitUntil([&] { return alertIsShown(session.pid()); }));
    EXPECT_EQ(session.terminate(), 0);
}

TEST_F(ReviewPromptEndToEnd, TheDefaultBuildWithoutAProductPageNeverAsks) {
    seedUsage(session, 100000);
    ASSERT_TRUE(session.start());
    expectNoAlert();
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_FALSE(storedDefault(session, "reviewPromptDoNotAskAgain").has_value());
    EXPECT_FALSE(storedDefault(session, "reviewPromptNextUsageThreshold").has_value());
}

}  // namespace
}  // namespace corvane
