// The workspace: which applications run, which one is in front, activating one, opening URLs.
#pragma once

#include <cstdint>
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
    // The icon a running application shows for itself; none when it has none that can be read.
    virtual std::optional<ImageRef> applicationIcon(const RunningApplication&) { return std::nullopt; }
    // The icon of an installed application with this identifier (its window class or the name of its
    // desktop entry, ignoring case); none when no such application is installed.
    virtual std::optional<ImageRef> installedApplicationIcon(const std::string& /*identifier*/) {
        return std::nullopt;
    }
};

}  // namespace corvane
