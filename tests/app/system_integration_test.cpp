/*
 * Tests SystemIntegration, which reaches the platform only through the Ports it is built with:
 * simulated workspace, application, alerts, defaults, accessibility, login item, terminal and key
 * events that record calls and give preset answers. The fixture builds one instance over shared
 * simulations. Tests that need a differently set simulation, or a clean record per case, build
 * their own SystemIntegration around a fresh one. The cases cover the trust check's log and
 * prompt, alert shapes, the one-time launch-at-login offer and its failure alert, the paste
 * permission alert and its settings fallback, terminal command trimming, and the copy keystroke.
 */
#include "app/system_integration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_key_events.h"
#include "platform/sim/sim_login_item.h"
#include "platform/sim/sim_terminal.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

class SystemIntegrationTest : public ::testing::Test {
  protected:
    // Clears the log sink so a sink whose lambda captures a test's local vector does not outlive
    // that test if it ends early.
    void TearDown() override { setLogSink(nullptr); }

    SimWorkspace workspace;
    SimApplication application;
    SimAlerts alerts;
    BundleInfo bundle;
    SimUserDefaults defaults;
    SimAccessibility accessibility;
    SimLoginItem loginItem;
    SimTerminal terminal;
    SimKeyEvents keyEvents;
    // system is declared after every simulation it is handed, so members are constructed in the
    // order it needs.
    SystemIntegration system{SystemIntegration::Ports{workspace, application, alerts, bundle, defaults,
                                                      accessibility, loginItem, terminal, keyEvents}};
};

TEST_F(SystemIntegrationTest, TheTrustCheckLogsItsAnswerAndPromptsOnlyWhenNotTrusted) {
    // Each pass gets its own accessibility simulation, so its prompt count starts at zero.
    for (bool trusted : {true, false}) {
        SimAccessibility fresh;
        fresh.setTrusted(trusted);
        SystemIntegration check{SystemIntegration::Ports{workspace, application, alerts, bundle, defaults,
                                                         fresh, loginItem, terminal, keyEvents}};
        std::vector<std::string> lines;
        // The check must log exactly one line, newline included, naming the answer.
        setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
        check.checkAccessibilityWithPrompt();
        setLogSink(nullptr);
        EXPECT_EQ(lines,
                  std::vector<std::string>{trusted ? "[Corvane Permissions] notice: accessibility=granted\n"
                                                   : "[Corvane Permissions] notice: accessibility=denied\n"});
        // The system prompt is requested only when the process is not trusted.
        EXPECT_EQ(fresh.promptCount(), trusted ? 0 : 1);
    }
}

TEST_F(SystemIntegrationTest, APlainAlertIsAWarningWithOneOkButtonInFront) {
    system.showAlert("Title", "Message");
    ASSERT_EQ(alerts.requests().size(), 1u);
    const auto& alert = alerts.requests()[0];
    EXPECT_EQ(alert.style, AlertStyle::warning);
    EXPECT_EQ(alert.messageText, "Title");
    EXPECT_EQ(alert.informativeText, "Message");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{texts::actionOk()});
    // One activation brings the app forward so the alert is in front.
    EXPECT_EQ(application.activateCount(), 1);
}

TEST_F(SystemIntegrationTest, LaunchAtLoginIsOfferedOnceWhileTheItemIsOff) {
    // status is the item's state before the call, answer is queued for the offer's alert, offered
    // says whether an alert appears, and after is the expected item state.
    struct Case {
        const char* what;
        LoginItemStatus status;
        int answer;
        bool offered;
        LoginItemStatus after;
    };
    // Only the first button, Enable, registers the item. The second button or a dismissal leaves
    // it as it was. requiresApproval and notFound count as off, so the offer is made.
    const Case cases[] = {
        {"already on", LoginItemStatus::enabled, kAlertFirstButtonReturn, false, LoginItemStatus::enabled},
        {"off, accepted", LoginItemStatus::notRegistered, kAlertFirstButtonReturn, true,
         LoginItemStatus::enabled},
        {"off, not now", LoginItemStatus::notRegistered, kAlertFirstButtonReturn + 1, true,
         LoginItemStatus::notRegistered},
        {"off, dismissed", LoginItemStatus::notRegistered, kAlertDismissed, true,
         LoginItemStatus::notRegistered},
        {"switched off by the user, accepted", LoginItemStatus::requiresApproval, kAlertFirstButtonReturn,
         true, LoginItemStatus::enabled},
        {"program missing, accepted", LoginItemStatus::notFound, kAlertFirstButtonReturn, true,
         LoginItemStatus::enabled},
    };
    for (const auto& c : cases) {
        SimUserDefaults freshDefaults;
        SimAlerts freshAlerts;
        SimLoginItem item;
        item.setStatus(c.status);
        SystemIntegration offer{SystemIntegration::Ports{workspace, application, freshAlerts, bundle,
                                                         freshDefaults, accessibility, item, terminal,
                                                         keyEvents}};
        // The queued answer is returned to the next alert shown.
        freshAlerts.enqueueAnswer(c.answer);
        offer.promptLaunchAtLoginIfNeeded();
        // The shown flag is set even when the item was already on and nothing was offered, so the
        // offer is never reconsidered.
        EXPECT_EQ(freshDefaults.optionalBool(SystemIntegration::kLaunchAtLoginPromptShownKey), true)
            << c.what;
        ASSERT_EQ(freshAlerts.requests().size(), c.offered ? 1u : 0u) << c.what;
        if (c.offered) {
            const auto& alert = freshAlerts.requests()[0];
            EXPECT_EQ(alert.style, AlertStyle::informational);
            EXPECT_EQ(alert.messageText, texts::launchAtLoginPromptTitle());
            EXPECT_EQ(alert.informativeText, texts::launchAtLoginPromptMessage());
            EXPECT_EQ(alert.buttons, (std::vector<std::string>{texts::launchAtLoginPromptEnable(),
                                                               texts::launchAtLoginPromptNotNow()}));
        }
        EXPECT_EQ(item.status(), c.after) << c.what;

        // The offer is never made again, whatever the item's state.
        item.setStatus(LoginItemStatus::notRegistered);
        offer.promptLaunchAtLoginIfNeeded();
        // The alert count is unchanged from the first call.
        EXPECT_EQ(freshAlerts.requests().size(), c.offered ? 1u : 0u) << c.what;
    }
}

// The offer is the first alert and the error the second. The error's text is the catalogue
// message, a blank line, then the failure's description, which is also logged exactly once.
TEST_F(SystemIntegrationTest, AFailedRegistrationIsExplainedWithTheErrorsDescription) {
    loginItem.setFailure("Permission denied");
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    system.promptLaunchAtLoginIfNeeded();
    setLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Permission denied"), std::string::npos) << logged[0];
    ASSERT_EQ(alerts.requests().size(), 2u);
    const auto& error = alerts.requests()[1];
    EXPECT_EQ(error.style, AlertStyle::warning);
    EXPECT_EQ(error.messageText, texts::errorLaunchAtLoginTitle());
    EXPECT_EQ(error.informativeText, texts::errorLaunchAtLoginMessage() + "\n\nPermission denied");
    EXPECT_EQ(error.buttons, std::vector<std::string>{texts::actionOk()});
    EXPECT_EQ(loginItem.status(), LoginItemStatus::notRegistered);
    // One activation for each of the two alerts.
    EXPECT_EQ(application.activateCount(), 2);
}

// With the flag already stored, the offer is skipped entirely: no alert and no registration
// attempt.
TEST_F(SystemIntegrationTest, AnOfferAlreadyMadeIsNotMadeAgain) {
    defaults.set(SystemIntegration::kLaunchAtLoginPromptShownKey, true);
    system.promptLaunchAtLoginIfNeeded();
    EXPECT_TRUE(alerts.requests().empty());
    EXPECT_EQ(loginItem.registerCount(), 0);
}

// The message is the prefix, one bullet line for each missing permission, then the suffix. An
// empty list gives the prefix and suffix joined by a newline.
TEST_F(SystemIntegrationTest, ThePastePermissionAlertListsWhatIsMissing) {
    const std::string prefix = texts::errorPastePermissionMessagePrefix();
    const std::string suffix = texts::errorPastePermissionMessageSuffix();
    struct Case {
        std::vector<PastePermission> missing;
        std::string message;
    };
    const Case cases[] = {
        {{}, prefix + "\n" + suffix},
        {{PastePermission::accessibility},
         prefix + "\n\u2022 " + texts::errorPastePermissionNeedsAccessibility() + "\n" + suffix},
    };
    for (const auto& c : cases) {
        SimAlerts freshAlerts;
        SystemIntegration check{SystemIntegration::Ports{workspace, application, freshAlerts, bundle,
                                                         defaults, accessibility, loginItem, terminal,
                                                         keyEvents}};
        // The second button is Cancel, so no settings page is opened, as the final check confirms.
        freshAlerts.enqueueAnswer(kAlertFirstButtonReturn + 1);
        check.showPastePermissionAlert(c.missing);
        ASSERT_EQ(freshAlerts.requests().size(), 1u);
        const auto& alert = freshAlerts.requests()[0];
        EXPECT_EQ(alert.style, AlertStyle::warning);
        EXPECT_EQ(alert.messageText, texts::errorPastePermissionTitle());
        EXPECT_EQ(alert.informativeText, c.message);
        EXPECT_EQ(alert.buttons,
                  (std::vector<std::string>{texts::actionOpenSettings(), texts::actionCancel()}));
    }
    EXPECT_TRUE(workspace.openedUrls().empty());
}

// One pass where every address opens and one where none does.
TEST_F(SystemIntegrationTest, OpenSettingsTriesTheAddressesInOrderUntilOneOpens) {
    const std::vector<std::string> all(SystemIntegration::kAccessibilitySettingsAddresses.begin(),
                                       SystemIntegration::kAccessibilitySettingsAddresses.end());
    for (bool opens : {true, false}) {
        SimWorkspace freshWorkspace;
        freshWorkspace.setOpenUrlResult(opens);
        SystemIntegration check{SystemIntegration::Ports{freshWorkspace, application, alerts, bundle,
                                                         defaults, accessibility, loginItem, terminal,
                                                         keyEvents}};
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        check.showPastePermissionAlert({PastePermission::accessibility});  // answered with its first button
        setLogSink(nullptr);
        // On success only the first address is tried. On failure every address is tried, in listed
        // order.
        EXPECT_EQ(freshWorkspace.openedUrls(), opens ? std::vector<std::string>{all[0]} : all);
        // When none opens, the log says so rather than the way ending as if it had worked.
        const bool toldNoneOpened =
            std::find(logged.begin(), logged.end(),
                      "[Corvane Permissions] notice: no accessibility settings page could be "
                      "opened\n") != logged.end();
        EXPECT_EQ(toldNoneOpened, !opens);
    }
}

// Leading and trailing whitespace, including "\r\n" and tabs, is trimmed. Inner text with quotes,
// $( ) and semicolons passes through as is. Blank or empty commands send nothing, and runNow is
// carried through unchanged.
TEST_F(SystemIntegrationTest, TerminalCommandsAreTrimmedAndPassedOnUnchanged) {
    struct Case {
        std::string command;
        bool runNow;
        std::vector<SimTerminal::Request> expected;
    };
    const std::string quoted = "echo \"it's $(whoami)\"; tell application \"Terminal\" to quit";
    const Case cases[] = {
        {"  ls -la\n", true, {{"ls -la", true}}},
        {"\tgit status \r\n", false, {{"git status", false}}},
        {quoted, true, {{quoted, true}}},
        {"   ", true, {}},
        {"\n\t\n", false, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        SimTerminal freshTerminal;
        SystemIntegration run{SystemIntegration::Ports{workspace, application, alerts, bundle, defaults,
                                                       accessibility, loginItem, freshTerminal, keyEvents}};
        run.runInTerminal(c.command, c.runNow);
        EXPECT_EQ(freshTerminal.requests(), c.expected) << c.command;
    }
}

// The request is still recorded once while the terminal is unavailable, and no alert follows.
TEST_F(SystemIntegrationTest, ATerminalThatDoesNotStartIsIgnored) {
    terminal.setAvailable(false);
    system.runInTerminal("make", true);
    EXPECT_EQ(terminal.requests().size(), 1u);
    EXPECT_TRUE(alerts.requests().empty());
}

// The copy chord is posted even when accessibility trust is off.
TEST_F(SystemIntegrationTest, TheCopyKeystrokeIsTheCopyChordEvenWithoutTrust) {
    accessibility.setTrusted(false);
    system.postCopyKeystroke();
    EXPECT_EQ(keyEvents.posted(), std::vector<StandardChord>{StandardChord::copy});
}

}  // namespace
}  // namespace corvane
