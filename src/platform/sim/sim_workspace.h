// A workspace for tests: the frontmost and running applications are set by the test, activations
// and opened URLs are recorded.
#pragma once

#include <map>

#include "platform/workspace.h"

namespace corvane {

class SimWorkspace : public Workspace {
  public:
    std::optional<RunningApplication> frontmostApplication() override { return frontmost_; }
    std::vector<RunningApplication> runningApplications() override { return running_; }
    // Succeeds when an application with that process is running (or in front) and brings it to the
    // front; every call is recorded either way.
    bool activate(const RunningApplication& app) override;
    // Records the URL and answers what setOpenUrlResult() chose (true at first).
    bool openUrl(const std::string& url) override;
    std::int32_t currentProcessIdentifier() const override { return currentPid_; }
    std::uint64_t addActivationObserver(std::function<void(std::int32_t)> handler) override {
        if (!activationObservable_) return 0;
        activationObservers_[++nextObserver_] = std::move(handler);
        return nextObserver_;
    }
    // false: a platform that cannot tell when another window becomes active (observers are refused).
    void setActivationObservable(bool observable) { activationObservable_ = observable; }
    void removeActivationObserver(std::uint64_t token) override { activationObservers_.erase(token); }
    // A window of the process `pid` became active: every observer runs.
    void simulateActivation(std::int32_t pid) {
        auto observers = activationObservers_;
        for (auto& [token, handler] : observers) handler(pid);
    }
    std::size_t activationObserverCount() const { return activationObservers_.size(); }
    std::optional<ImageRef> applicationIcon(const RunningApplication& app) override {
        auto it = appIcons_.find(app.processIdentifier);
        if (it == appIcons_.end()) return std::nullopt;
        return it->second;
    }
    std::optional<ImageRef> installedApplicationIcon(const std::string& identifier) override {
        auto it = installedIcons_.find(identifier);
        if (it == installedIcons_.end()) return std::nullopt;
        return it->second;
    }

    // Another window in front is an activation, as on the desktop: observers hear of it when the front
    // process or window changes.
    void setFrontmostApplication(std::optional<RunningApplication> app) {
        const bool changed = app && (!frontmost_ || frontmost_->processIdentifier != app->processIdentifier ||
                                     frontmost_->windowId != app->windowId);
        frontmost_ = std::move(app);
        if (changed) simulateActivation(frontmost_->processIdentifier);
    }
    void setRunningApplications(std::vector<RunningApplication> apps) { running_ = std::move(apps); }
    void setCurrentProcessIdentifier(std::int32_t pid) { currentPid_ = pid; }
    void setOpenUrlResult(bool result) { openUrlResult_ = result; }
    // The icon of the running application with this process, and of an installed application.
    void setApplicationIcon(std::int32_t pid, ImageRef icon) { appIcons_[pid] = std::move(icon); }
    void setInstalledApplicationIcon(const std::string& identifier, ImageRef icon) {
        installedIcons_[identifier] = std::move(icon);
    }

    const std::vector<RunningApplication>& activations() const { return activations_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  private:
    std::optional<RunningApplication> frontmost_;
    std::vector<RunningApplication> running_;
    std::int32_t currentPid_ = 4242;
    bool openUrlResult_ = true;
    std::vector<RunningApplication> activations_;
    std::vector<std::string> openedUrls_;
    std::map<std::int32_t, ImageRef> appIcons_;
    std::map<std::string, ImageRef> installedIcons_;
    std::map<std::uint64_t, std::function<void(std::int32_t)>> activationObservers_;
    std::uint64_t nextObserver_ = 0;
    bool activationObservable_ = true;
};

}  // namespace corvane
