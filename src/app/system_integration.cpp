/*
 * Carries out the application's requests to the operating system through the ports it was given.
 * Alerts first bring the application to the front and then run modally. The launch-at-login offer
 * and the paste-permission alert both continue with an action when the user picks the first
 * button.
 */
#include "app/system_integration.h"

#include "base/log.h"
#include "base/text.h"
#include "base/url.h"
#include "texts/catalogue.h"

namespace corvane {

std::optional<RunningApplication> SystemIntegration::otherInstance() {
    // With no bundle identifier there is nothing to match against, so no other instance is ever
    // reported.
    if (ports_.bundle.identifier.empty()) return std::nullopt;
    const auto own = ports_.workspace.currentProcessIdentifier();
    // The first running process with our identifier that is not this process is returned.
    for (const auto& app : ports_.workspace.runningApplicationsWithBundleIdentifier(ports_.bundle.identifier))
        if (app.processIdentifier != own) return app;
    return std::nullopt;
}

void SystemIntegration::checkAccessibilityWithPrompt() {
    const bool trusted = ports_.accessibility.isProcessTrusted();
    logFormat(logAreas::permissions, "accessibility=%@", {std::string(trusted ? "granted" : "denied")});
    if (!ports_.accessibility.isProcessTrusted()) ports_.accessibility.requestTrustWithPrompt();
}

void SystemIntegration::showAlert(const std::string& title, const std::string& message) {
    // The application is activated so the modal alert appears in front of other windows.
    ports_.application.activateIgnoringOtherApps();
    ports_.alerts.runModal(AlertRequest{AlertStyle::warning, title, message, {texts::actionOk()}});
}

void SystemIntegration::promptLaunchAtLoginIfNeeded() {
    if (prefs::launchAtLoginPromptShown.read(ports_.defaults)) return;
    // The flag is set before anything can end the offer, so an already-enabled item, a refusal or
    // a failed registration all count as shown and the offer never comes back.
    prefs::launchAtLoginPromptShown.write(ports_.defaults, true);
    if (ports_.loginItem.status() == LoginItemStatus::enabled) return;
    ports_.application.activateIgnoringOtherApps();
    const int answer = ports_.alerts.runModal(AlertRequest{
        AlertStyle::informational,
        texts::launchAtLoginPromptTitle(),
        texts::launchAtLoginPromptMessage(),
        {texts::launchAtLoginPromptEnable(), texts::launchAtLoginPromptNotNow()},
    });
    // The first button is "Enable"; any other answer leaves login launch off.
    if (answer != kAlertFirstButtonReturn) return;
    const auto result = ports_.loginItem.registerItem();
    if (result.ok) return;
    logError(logAreas::loginItem,
             "the launch-at-login entry could not be written: " + result.errorDescription);
    showAlert(texts::errorLaunchAtLoginTitle(),
              texts::errorLaunchAtLoginMessage() + "\n\n" + result.errorDescription);
}

void SystemIntegration::openAccessibilitySettings() {
    // Addresses that do not parse are skipped. The loop stops at the first one the workspace
    // opens, and logs only when every one fails.
    for (const char* address : kAccessibilitySettingsAddresses) {
        if (!Url::parse(address)) continue;
        if (ports_.workspace.openUrl(address)) return;
    }
    logLine(logAreas::permissions, "no accessibility settings page could be opened");
}

void SystemIntegration::showPastePermissionAlert(const std::vector<PastePermission>& missing) {
    ports_.application.activateIgnoringOtherApps();
    std::string message = texts::errorPastePermissionMessagePrefix();
    // Any non-empty list adds the single Accessibility bullet, because that is the only permission
    // there is.
    if (!missing.empty()) message += "\n\u2022 " + texts::errorPastePermissionNeedsAccessibility();
    message += "\n" + texts::errorPastePermissionMessageSuffix();
    const int answer = ports_.alerts.runModal(AlertRequest{
        AlertStyle::warning,
        texts::errorPastePermissionTitle(),
        message,
        {texts::actionOpenSettings(), texts::actionCancel()},
    });
    if (answer == kAlertFirstButtonReturn) openAccessibilitySettings();
}

void SystemIntegration::runInTerminal(const std::string& command, bool runNow) {
    // The command is trimmed before the emptiness check, so whitespace alone does nothing.
    const std::string trimmedCommand = trimmed(command);
    if (trimmedCommand.empty()) return;
    // A terminal that does not start is logged with its reason by the terminal itself; no alert: the user
    // sees no window and can try again.
    if (runNow) {
        ports_.terminal.runCommand(trimmedCommand);
    } else {
        ports_.terminal.typeCommand(trimmedCommand);
    }
}

void SystemIntegration::postCopyKeystroke() {
    ports_.keyEvents.postChord(StandardChord::copy);
}

}  // namespace corvane
