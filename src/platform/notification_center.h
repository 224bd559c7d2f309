// In-process notifications: a name, an optional sender and user info, delivered to observers on the
// main loop in the order they were posted.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace corvane {

struct Notification {
    std::string name;
    const void* sender = nullptr;  // identity only; never dereferenced by the center
    std::map<std::string, std::any> userInfo;
};

using ObserverToken = std::uint64_t;

class NotificationCenter {
  public:
    virtual ~NotificationCenter() = default;
    // Observes `name`; with a sender, only notifications from that sender. The block runs on the main
    // loop. Observers of one notification run in the order they were added.
    virtual ObserverToken addObserver(const std::string& name, const void* sender,
                                      std::function<void(const Notification&)> block) = 0;
    virtual void removeObserver(ObserverToken token) = 0;
    // Queues delivery to the current observers; safe from any thread.
    virtual void post(Notification notification) = 0;
};

}  // namespace corvane
