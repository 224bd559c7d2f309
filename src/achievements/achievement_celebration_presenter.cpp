/*
 * Queues celebrations on the main thread and keeps at most one panel current: enqueue and
 * setWindows both call presentNextIfNeeded, which makes the next panel and may hold its showing
 * until a paste settles. A close moves the panel to closing_, and a posted task frees it and
 * presents the next. Every deferred callback holds a weak liveness token, so it does nothing once
 * the presenter is destroyed.
 */
#include "achievements/achievement_celebration_presenter.h"

#include <cassert>

namespace corvane {

AchievementCelebrationPresenter::AchievementCelebrationPresenter(MainLoop& loop, Application* application,
                                                                 PasteGate pasteGate)
    : loop_(loop),
      application_(application),
      pasteGate_(std::move(pasteGate)),
      mainThread_(std::this_thread::get_id()) {}

AchievementCelebrationPresenter::~AchievementCelebrationPresenter() = default;

void AchievementCelebrationPresenter::setWindows(AchievementCelebrationWindows* windows) {
    windows_ = windows;
    presentNextIfNeeded();
}

void AchievementCelebrationPresenter::enqueue(const CorvaneAchievementDefinition& definition,
                                              std::int64_t currentValue, Date unlockedAt) {
    if (std::this_thread::get_id() != mainThread_) {
        assert(false && "AchievementCelebrationPresenter::enqueue called off the main thread");
        // A release build never aborts for this: the celebration is queued from the main loop instead.
        loop_.post([this, alive = liveness_.weak(), definition, currentValue, unlockedAt] {
            if (!alive.expired()) enqueue(definition, currentValue, unlockedAt);
        });
        return;
    }
    pending_.push_back({definition, currentValue, unlockedAt});
    presentNextIfNeeded();
}

void AchievementCelebrationPresenter::presentNextIfNeeded() {
    if (panel_ || pending_.empty() || windows_ == nullptr) return;
    Presentation next = std::move(pending_.front());
    pending_.pop_front();
    AchievementCelebrationWindows::Handlers handlers;
    handlers.onDismiss = [this, alive = liveness_.weak()] {
        if (!alive.expired() && panel_) panel_->close();
    };
    handlers.windowWillClose = [this, alive = liveness_.weak()](const AchievementCelebrationPanel* window) {
        if (!alive.expired()) windowWillClose(window);
    };
    panel_ = windows_->makePanel(next, std::move(handlers));
    // When makePanel gives nothing, the dequeued celebration is dropped and panel_ stays empty, so
    // the next enqueue or setWindows call moves on to the following one.
    if (!panel_) return;
    const AchievementCelebrationPanel* made = panel_.get();
    // Waiting needs both gate hooks set; the raw pointer lets showPanel check that this same panel
    // is still current when the paste settles.
    if (pasteGate_.isPasteInFlight && pasteGate_.whenPasteSettled && pasteGate_.isPasteInFlight()) {
        pasteGate_.whenPasteSettled([this, alive = liveness_.weak(), made] {
            if (!alive.expired()) showPanel(made);
        });
        return;
    }
    showPanel(made);
}

void AchievementCelebrationPresenter::showPanel(const AchievementCelebrationPanel* expected) {
    // Closed (or replaced) while it waited for a paste: nothing to show.
    if (!panel_ || panel_.get() != expected) return;
    if (application_) application_->activateIgnoringOtherApps();
    panel_->present();
}

void AchievementCelebrationPresenter::windowWillClose(const AchievementCelebrationPanel* window) {
    if (window == nullptr || window != panel_.get()) return;
    closing_ = std::move(panel_);
    loop_.post([this, alive = liveness_.weak()] {
        if (alive.expired()) return;
        closing_.reset();
        presentNextIfNeeded();
    });
}

}  // namespace corvane
