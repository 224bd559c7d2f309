// The workspace: which applications run, which one is in front, activating one, opening URLs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

namespace corvane {

struct RunningApplication {
    std::int32_t processIdentifier = 0;
    std::string localizedName;
    std::optional<std::string> bundleIdentifier;  // WM_CLASS class part on X11
    std::uint64_t windowId = 0;                   // the application's front window, when known

    bool operator==(const RunningApplication&) const = default;
};

class Workspace {
  public:
    virtual ~Workspace() = default;
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // Running applications with this bundle identifier (other copies of ourselves included).
    std::vector<RunningApplication> runningApplicationsWithBundleIdentifier(const std::string& id);
    // Brings the application's window to the front; false when it cannot be found.
    virtual bool activate(const RunningApplication& app) = 0;
    // Opens the URL with the user's default handler; the URL is passed as one argument.
    virtual bool openUrl(const std::string& url) = 0;
    virtual std::int32_t currentProcessIdentifier() const = 0;
    // Observes another window becoming the active one, with the process identifier of its owner (0 when
    // unknown). Returns a token for removeActivationObserver; 0 when the platform cannot tell.
    virtual std::uint64_t addActivationObserver(std::function<void(std::int32_t pid)> /*handler*/) {
        return 0;
    }
    virtual void removeActivationObserver(std::uint64_t /*token*/) {}
    // The icon a running application shows for itself; none when it has none that can be read.
    virtual std::optional<ImageRef> applicationIcon(const RunningApplication&) { return std::nullopt; }
    // The icon of an installed application with this identifier (its window class or the name of its
    // desktop entry, ignoring case); none when no such application is installed.
    virtual std::optional<ImageRef> installedApplicationIcon(const std::string& /*identifier*/) {
        return std::nullopt;
    }
};

}  // namespace corvane
