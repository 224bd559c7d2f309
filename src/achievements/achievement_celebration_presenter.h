// Shows the celebration windows of new achievements one at a time, first announced first shown; closing
// the current one shows the next on a later turn of the main loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "achievements/achievement_celebration_windows.h"
#include "achievements/achievement_definition.h"
#include "base/dates.h"
#include "base/liveness.h"
#include "platform/application.h"
#include "platform/main_loop.h"

namespace corvane {

class AchievementCelebrationPresenter {
  public:
    using Presentation = AchievementCelebration;

    // A celebration must not take the keystroke of a paste in progress: while one is in flight the
    // showing waits until the paste road has settled.
    struct PasteGate {
        std::function<bool()> isPasteInFlight;
        std::function<void(std::function<void()>)> whenPasteSettled;
    };

    // Made on the main thread; `loop` is where a call from another thread is moved to. Without windows
    // (setWindows) celebrations queue up and none is shown.
    explicit AchievementCelebrationPresenter(MainLoop& loop, Application* application = nullptr,
                                             PasteGate pasteGate = {});
    ~AchievementCelebrationPresenter();
    AchievementCelebrationPresenter(const AchievementCelebrationPresenter&) = delete;
    AchievementCelebrationPresenter& operator=(const AchievementCelebrationPresenter&) = delete;

    // The maker of the panels; the queue moves on once it is set.
    void setWindows(AchievementCelebrationWindows* windows);

    // Queues one celebration and shows it when no other is on screen. Main thread only: a call from
    // elsewhere is a programming error that stops a debug build and, in a release build, is moved to
    // the main loop.
    void enqueue(const CorvaneAchievementDefinition& definition, std::int64_t currentValue, Date unlockedAt);

    // A panel is closing. Only the current panel's close matters: it is let go, and the next
    // celebration shows on a later turn of the main loop.
    void windowWillClose(const AchievementCelebrationPanel* window);

    const std::deque<Presentation>& pending() const { return pending_; }
    const AchievementCelebrationPanel* panel() const { return panel_.get(); }

  private:
    void presentNextIfNeeded();
    void showPanel(const AchievementCelebrationPanel* expected);

    MainLoop& loop_;
    Application* application_;
    PasteGate pasteGate_;
    AchievementCelebrationWindows* windows_ = nullptr;
    std::thread::id mainThread_;
    std::deque<Presentation> pending_;
    std::unique_ptr<AchievementCelebrationPanel> panel_;
    // A closed panel lives until the turn after its close, so that its own close handler never runs on a
    // freed window.
    std::unique_ptr<AchievementCelebrationPanel> closing_;
    Liveness liveness_;
};

}  // namespace corvane
