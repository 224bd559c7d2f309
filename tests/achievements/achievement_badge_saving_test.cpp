// Saving a badge through the file dialog: the chosen file gets the PNG (with ".png" added to a name
// not ending in it), a cancel writes nothing, and a file that cannot be written says so in an alert.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "achievements/achievement_badge_saving.h"
#include "base/files.h"
#include "base/log.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_file_dialogs.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Each test starts from an empty folder and removes it afterwards, so files left by one case
// cannot satisfy another.
struct BadgeSaving : ::testing::Test {
    BadgeSaving() {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~BadgeSaving() override { fs::remove_all(folder); }

    // The process id keeps test runs running side by side from sharing one folder.
    const fs::path folder = fs::temp_directory_path() / ("corvane-badge-" + std::to_string(::getpid()));
    // The test only compares the written file with these bytes, so they only need to come back
    // unchanged.
    const Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    SimFileDialogs dialogs;
    SimAlerts alerts;
};

TEST_F(BadgeSaving, TheChosenFileGetsThePngAndANameNotEndingInPngGetsIt) {
    struct Case {
        const char* chosen;
        const char* written;
    };
    // "badge.PNG" shows that the ending check ignores case; "my.badge" shows that another
    // extension still gets ".png" appended.
    for (const Case& c : {Case{"Little stack", "Little stack.png"}, Case{"badge.png", "badge.png"},
                          Case{"badge.PNG", "badge.PNG"}, Case{"my.badge", "my.badge.png"}}) {
        SCOPED_TRACE(c.chosen);
        // Each pass queues the path the next dialog returns; the fixture's single folder collects
        // all four files.
        dialogs.answer(folder / c.chosen);
        EXPECT_EQ(saveAchievementBadge(dialogs, alerts, "Little stack", png), BadgeSaveResult::saved);
        const auto written = readWholeFile(folder / c.written);
        ASSERT_TRUE(written);
        EXPECT_EQ(Bytes(written->begin(), written->end()), png);
    }
    // The dialog is offered the badge's name as the proposed file name.
    EXPECT_EQ(dialogs.proposedPngNames.back(), "Little stack");
    EXPECT_TRUE(alerts.requests().empty());
}

TEST_F(BadgeSaving, ACancelWritesNothingAndShowsNothing) {
    // No answer is queued, so the dialog comes back cancelled.
    EXPECT_EQ(saveAchievementBadge(dialogs, alerts, "Little stack", png), BadgeSaveResult::cancelled);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(alerts.requests().empty());
}

TEST_F(BadgeSaving, AFileThatCannotBeWrittenShowsAnAlertNamingItAndLogsWhy) {
    // The parent folder does not exist, so opening the file fails with ENOENT; the test expects
    // that error's text in the log.
    const fs::path unwritable = folder / "no-such-folder" / "badge.png";
    dialogs.answer(unwritable);
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    const auto result = saveAchievementBadge(dialogs, alerts, "Little stack", png);
    // The sink is cleared before any ASSERT can leave the test, because its lambda refers to the
    // local `logged`.
    setLogSink(nullptr);
    EXPECT_EQ(result, BadgeSaveResult::failed);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find((folder / "no-such-folder").string()), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(std::strerror(ENOENT)), std::string::npos) << logged[0];
    ASSERT_EQ(alerts.requests().size(), 1u);
    const auto& alert = alerts.requests().front();
    EXPECT_EQ(alert.messageText, texts::achievementShareSaveFailedTitle());
    EXPECT_NE(alert.informativeText.find(unwritable.string()), std::string::npos) << alert.informativeText;
    EXPECT_EQ(alert.buttons, std::vector<std::string>{texts::actionOk()});
    EXPECT_FALSE(fs::exists(unwritable));
}

}  // namespace
}  // namespace corvane
