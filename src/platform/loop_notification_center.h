// The notification center of the process: observers kept in the order they were added, each
// notification delivered to them later on the main loop, whichever thread posted it.
#pragma once

#include <memory>

#include "platform/main_loop.h"
#include "platform/notification_center.h"

namespace corvane {

class LoopNotificationCenter : public NotificationCenter {
  public:
    explicit LoopNotificationCenter(MainLoop& loop);
    ~LoopNotificationCenter() override;
    LoopNotificationCenter(const LoopNotificationCenter&) = delete;
    LoopNotificationCenter& operator=(const LoopNotificationCenter&) = delete;

    ObserverToken addObserver(const std::string& name, const void* sender,
                              std::function<void(const Notification&)> block) override;
    void removeObserver(ObserverToken token) override;
    // The observers that match when post() is called are the ones that hear the notification, unless
    // they are removed before it is delivered. Deliveries queued after the center is gone are dropped.
    void post(Notification notification) override;

  private:
    struct State;
    MainLoop& loop_;
    std::shared_ptr<State> state_;
};

}  // namespace corvane
