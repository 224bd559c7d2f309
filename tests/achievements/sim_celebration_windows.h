// The celebration windows of the queue tests: each panel is recorded with what it shows, whether it was
// presented, and the handlers the presenter gave it; closing one runs its close handler as a real
// window's close does.
#pragma once

#include <memory>
#include <vector>

#include "achievements/achievement_celebration_windows.h"

namespace corvane {

class SimAchievementCelebrationWindows : public AchievementCelebrationWindows {
  public:
    struct Record {
        AchievementCelebration celebration;
        Handlers handlers;
        int presentCount = 0;
        bool closed = false;
        bool destroyed = false;
        const AchievementCelebrationPanel* panel = nullptr;
    };

    class Panel : public AchievementCelebrationPanel {
      public:
        Panel(std::shared_ptr<Record> record) : record_(std::move(record)) {}
        ~Panel() override { record_->destroyed = true; }
        void present() override { ++record_->presentCount; }
        void close() override {
            if (record_->closed) return;
            record_->closed = true;
            if (record_->handlers.windowWillClose) record_->handlers.windowWillClose(this);
        }

      private:
        std::shared_ptr<Record> record_;
    };

    std::unique_ptr<AchievementCelebrationPanel> makePanel(const AchievementCelebration& celebration,
                                                           Handlers handlers) override {
        auto record = std::make_shared<Record>();
        record->celebration = celebration;
        record->handlers = std::move(handlers);
        auto panel = std::make_unique<Panel>(record);
        record->panel = panel.get();
        records.push_back(record);
        return panel;
    }

    std::vector<std::shared_ptr<Record>> records;
};

}  // namespace corvane
