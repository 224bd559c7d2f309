// A self-updater for tests: the switches are plain fields and every start, cycle reset and check is
// counted.
#pragma once

#include "platform/self_updater.h"

namespace corvane {

class SimSelfUpdater : public SelfUpdater {
  public:
    void startUpdater() override { ++startCount_; }
    bool automaticallyChecksForUpdates() const override { return checks_; }
    void setAutomaticallyChecksForUpdates(bool on) override { checks_ = on; }
    bool automaticallyDownloadsUpdates() const override { return downloads_; }
    void setAutomaticallyDownloadsUpdates(bool on) override { downloads_ = on; }
    void resetUpdateCycleAfterDelay() override { ++cycleResets_; }
    void checkForUpdates() override { ++checkCount_; }

    int startCount() const { return startCount_; }
    int cycleResetCount() const { return cycleResets_; }
    int checkCount() const { return checkCount_; }

  private:
    bool checks_ = true;  // a fresh updater's own defaults
    bool downloads_ = true;
    int startCount_ = 0;
    int cycleResets_ = 0;
    int checkCount_ = 0;
};

}  // namespace corvane
