/*
 * Keeps observers in a shared State that one mutex guards. post picks the matching observers under
 * the lock and queues a single main-loop block that delivers to them. That block holds only a weak
 * reference, so the center can be destroyed while deliveries are pending. Tokens increase from 1
 * and are not reused within a center.
 */
#include "platform/loop_notification_center.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace corvane {

struct LoopNotificationCenter::State {
    struct Observer {
        ObserverToken token;
        std::string name;
        const void* sender;
        // Shared so a delivery can call it after letting go of the lock.
        std::shared_ptr<const std::function<void(const Notification&)>> block;
    };

    std::mutex mutex;
    std::vector<Observer> observers;  // in the order they were added
    ObserverToken nextToken = 1;

    // Gives the observer's callback, or null once the observer was removed. The shared pointer
    // keeps the callback alive after the lock is released, even if the observer is removed
    // meanwhile.
    std::shared_ptr<const std::function<void(const Notification&)>> blockFor(ObserverToken token) {
        std::lock_guard lock(mutex);
        auto it = std::find_if(observers.begin(), observers.end(),
                               [token](const Observer& o) { return o.token == token; });
        return it == observers.end() ? nullptr : it->block;
    }
};

LoopNotificationCenter::LoopNotificationCenter(MainLoop& loop)
    : loop_(loop), state_(std::make_shared<State>()) {}

LoopNotificationCenter::~LoopNotificationCenter() = default;

ObserverToken LoopNotificationCenter::addObserver(const std::string& name, const void* sender,
                                                  std::function<void(const Notification&)> block) {
    std::lock_guard lock(state_->mutex);
    ObserverToken token = state_->nextToken++;
    state_->observers.push_back(
        {token, name, sender,
         std::make_shared<const std::function<void(const Notification&)>>(std::move(block))});
    return token;
}

void LoopNotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->observers, [token](const State::Observer& o) { return o.token == token; });
}

void LoopNotificationCenter::post(Notification notification) {
    std::vector<ObserverToken> recipients;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& o : state_->observers) {
            // An observer registered with a null sender hears this name from any sender; otherwise
            // the pointers must be equal.
            bool senderMatches = o.sender == nullptr || o.sender == notification.sender;
            if (o.name == notification.name && senderMatches) recipients.push_back(o.token);
        }
    }
    if (recipients.empty()) return;
    std::weak_ptr<State> weakState = state_;
    loop_.post([weakState, recipients = std::move(recipients), notification = std::move(notification)] {
        for (ObserverToken token : recipients) {
            // Looked up one by one: an observer may remove a later one while it runs.
            auto state = weakState.lock();
            if (!state) return;
            auto block = state->blockFor(token);
            // The state is released before the callback runs. A callback that destroys the center
            // then ends the delivery: the next lock fails and the remaining recipients are
            // skipped.
            state.reset();
            if (block && *block) (*block)(notification);
        }
    });
}

}  // namespace corvane
