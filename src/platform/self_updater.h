// The self-update service behind the direct build's update provider: its two switches, the restart of
// its check cycle, and a check the user asked for.
#pragma once

namespace corvane {

class SelfUpdater {
  public:
    virtual ~SelfUpdater() = default;
    // Starts the updater; called once, when the direct build's provider is made.
    virtual void startUpdater() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool on) = 0;
    // Restarts the schedule of automatic checks a short moment from now.
    virtual void resetUpdateCycleAfterDelay() = 0;
    // A check the user asked for.
    virtual void checkForUpdates() = 0;
};

}  // namespace corvane
