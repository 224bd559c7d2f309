// The real executable with enough usage seeded for the review prompt: a build with a product page puts
// the question about 2 s after launch, each answer is kept in the settings file and "Rate" opens the
// product page; the default build, which has none, never asks.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "corvane_session.h"
#include "qt_app_fixture.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

constexpr const char* kProductPage = "https://example.com/corvane";
// The alert's window is named after the application, as the tray icon's is; only the alert is a dialog.
constexpr const char* kAlertTitle = "Corvane";

// 1200 uses in all, clips pinned or not: past the first threshold (1000), due unless put off.
void seedDueUsage(CorvaneSession& session) {
    std::filesystem::create_directories(session.dataFolder());
    ASSERT_TRUE(writeFileAtomically(session.historyFile(), R"({"entries": [
      {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "text": "used a lot", "autoTags": [],
       "copiedAt": 787000000, "pinned": false, "usageCount": 900},
      {"id": "0F8E2A6C-1B7D-4E39-9A5C-3D2F1E0B9C8A", "text": "pinned and used", "autoTags": [],
       "copiedAt": 787000001, "pinned": true, "usageCount": 300}]})"));
}

// The output of a command, without the trailing newline; empty when it fails.
std::string outputOf(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput().trimmed().toStdString();
}

// Whether a dialog window of this process with the alert's title is on screen.
bool alertIsShown(pid_t pid) {
    const QString windows = QString::fromStdString(
        outputOf("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)}));
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts)) {
        if (outputOf("xdotool", {"getwindowname", window}) != kAlertTitle) continue;
        const std::string type = outputOf("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"});
        if (type.find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos) return true;
    }
    return false;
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
        seedDueUsage(session);
    }

    // Starts the build with a product page and waits for the alert, which comes after the launch.
    void startAndWaitForTheAlert() {
        session.setBinary(CORVANE_WITH_PRODUCT_PAGE_BINARY);
        ASSERT_TRUE(session.start());
        const auto launched = std::chrono::steady_clock::now();
        ASSERT_TRUE(waitUntil([&] { return alertIsShown(session.pid()); }, std::chrono::seconds(30)));
        // Put off by its delay, not shown during the launch.
        EXPECT_GE(std::chrono::steady_clock::now() - launched, std::chrono::milliseconds(1500));
    }

    CorvaneSession session;
};

TEST_F(ReviewPromptEndToEnd, RemindMeLaterStoresTheNextThreshold) {
    startAndWaitForTheAlert();
    // The first button, "Rate", has the focus; Tab moves it to "Remind me later" and space presses it.
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Tab", "space"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !alertIsShown(session.pid()); }));
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(storedDefault(session, "reviewPromptNextUsageThreshold"), JsonValue(2000));
    EXPECT_FALSE(storedDefault(session, "reviewPromptDoNotAskAgain").value_or(false).get<bool>());
}

TEST_F(ReviewPromptEndToEnd, RateOpensTheProductPageAndNeverAsksAgain) {
    const auto record = installStandInOpener(session);
    startAndWaitForTheAlert();
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(record); }));
    EXPECT_EQ(readWholeFile(record), std::string(kProductPage) + "\n");
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_EQ(storedDefault(session, "reviewPromptDoNotAskAgain"), JsonValue(true));
}

TEST_F(ReviewPromptEndToEnd, TheDefaultBuildWithoutAProductPageNeverAsks) {
    ASSERT_TRUE(session.start());
    const auto launched = std::chrono::steady_clock::now();
    // Watched past the moment the alert would show (2 s after launch) with room to spare; a copy taken
    // afterwards shows that the application is not stuck in a modal alert either.
    EXPECT_FALSE(waitUntil([&] { return alertIsShown(session.pid()); }, std::chrono::seconds(4)));
    ASSERT_GE(std::chrono::steady_clock::now() - launched, std::chrono::seconds(3));
    ASSERT_TRUE(copyWithXclip("copied after the check"));
    ASSERT_TRUE(session.waitForHistoryText("copied after the check"));
    EXPECT_FALSE(alertIsShown(session.pid()));
    EXPECT_EQ(session.terminate(), 0);
    EXPECT_FALSE(storedDefault(session, "reviewPromptDoNotAskAgain").has_value());
    EXPECT_FALSE(storedDefault(session, "reviewPromptNextUsageThreshold").has_value());
}

}  // namespace
}  // namespace corvane
