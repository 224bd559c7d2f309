// What the application asks of the operating system on its own behalf: the single-instance test, the
// Accessibility trust check, the launch-at-login offer, the way to the Accessibility settings, alerts,
// running a command in a terminal and posting the copy chord.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/alerts.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/key_events.h"
#include "platform/login_item.h"
#include "platform/terminal.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "preferences/preferences.h"

namespace corvane {

// The permissions a paste can lack.
enum class PastePermission { accessibility };

class SystemIntegration {
  public:
    static constexpr const char* kLaunchAtLoginPromptShownKey = prefs::launchAtLoginPromptShown.key();
    // Where the system keeps the Accessibility permission, most specific first.
    static constexpr std::array<const char*, 3> kAccessibilitySettingsAddresses{
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent",
        "x-apple.systempreferences:com.apple.preference.security?Privacy",
    };

    struct Ports {
        Workspace& workspace;
        Application& application;
        Alerts& alerts;
        const BundleInfo& bundle;
        UserDefaults& defaults;
        Accessibility& accessibility;
        LoginItem& loginItem;
        Terminal& terminal;
        KeyEvents& keyEvents;
    };

    explicit SystemIntegration(Ports ports) : ports_(ports) {}

    // Another running process has our bundle identifier.
    bool isAnotherInstanceRunning() { return otherInstance().has_value(); }
    // That other process, when there is one.
    std::optional<RunningApplication> otherInstance();
    // Logs whether we are trusted and, when not, asks for trust with the desktop's prompt; carries on
    // at once either way.
    void checkAccessibilityWithPrompt();
    // A warning alert with one OK button; returns when it is dismissed.
    void showAlert(const std::string& title, const std::string& message);
    // The one-time offer to start at login: made once per installation, and only while the login item
    // is not enabled.
    void promptLaunchAtLoginIfNeeded();
    // Tries the Accessibility settings addresses in order until one opens.
    void openAccessibilitySettings();
    // Explains which permissions a paste lacks and offers the way to the settings.
    void showPastePermissionAlert(const std::vector<PastePermission>& missing);
    // Runs the command (trimmed) in a new terminal window, or with runNow false types it there to be run
    // with Enter. A command that is empty after trimming does nothing; a terminal that cannot be started
    // is ignored.
    void runInTerminal(const std::string& command, bool runNow);
    // Posts the copy chord to the window in front.
    void postCopyKeystroke();

  private:
    Ports ports_;
};

}  // namespace corvane
