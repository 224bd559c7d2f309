// The workspace on an EWMH window manager: the active window's process is the frontmost application,
// the client list gives the running ones, activation asks the window manager, URLs go to xdg-open. An
// application's name is its desktop entry's, else its WM_CLASS class, else its process name; never a
// window title, which names documents and mail subjects.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop_entry_names.h"
#include "platform/workspace.h"

namespace corvane {

class X11ActiveWindowWatcher;
class X11PrivateConnection;

class EwmhWorkspace : public Workspace {
  public:
    EwmhWorkspace();
    ~EwmhWorkspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    // One entry per process with a client window, plus the running Corvane instance (which has none).
    std::vector<RunningApplication> runningApplications() override;
    bool activate(const RunningApplication& app) override;
    // Starts `xdg-open <url>` without a shell and without waiting for it. False, with nothing started,
    // when `xdg-mime query default x-scheme-handler/<scheme>` names no handler for the address's scheme.
    bool openUrl(const std::string& url) override;
    std::int32_t currentProcessIdentifier() const override;
    // The icon of the application's window (_NET_WM_ICON, the size nearest 36 pixels).
    std::optional<ImageRef> applicationIcon(const RunningApplication& app) override;
    // The icon of the desktop entry whose window class or file name is the identifier.
    std::optional<ImageRef> installedApplicationIcon(const std::string& identifier) override;
    // Changes of _NET_ACTIVE_WINDOW, watched only while someone observes them; delivered on the Qt main
    // thread with the process of the window that became active (none when no window is active).
    std::uint64_t addActivationObserver(std::function<void(std::int32_t)> handler) override;
    void removeActivationObserver(std::uint64_t token) override;

  private:
    std::vector<std::uint64_t> clientWindows();
    std::optional<std::int32_t> windowPid(std::uint64_t window);
    RunningApplication describe(std::uint64_t window, std::int32_t pid);

    void activeWindowChanged();

    std::unique_ptr<X11PrivateConnection> x_;
    std::map<std::uint64_t, std::function<void(std::int32_t)>> activationObservers_;
    std::uint64_t nextObserver_ = 0;
    std::unique_ptr<X11ActiveWindowWatcher> activeWindowWatcher_;
    std::uint64_t lastActiveWindow_ = 0;  // the active window the observers heard of last
    unsigned long stampWindow_ = 0;       // reads the server's time
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    DesktopEntryNames entryNames_;
};

}  // namespace corvane
