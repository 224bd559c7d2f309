// The login item: whether the desktop session starts the application when the user logs in.
#pragma once

#include <string>

namespace corvane {

enum class LoginItemStatus {
    notRegistered,     // no entry
    enabled,           // the session starts the application
    requiresApproval,  // an entry exists but the user switched it off in the session's settings
    notFound,          // an entry exists but the program it starts cannot be found
};

// The outcome of a change: on failure, a description for the user.
struct LoginItemResult {
    bool ok = true;
    std::string errorDescription;
};

class LoginItem {
  public:
    virtual ~LoginItem() = default;
    virtual LoginItemStatus status() = 0;
    // Makes the session start this application at login (status enabled afterwards).
    virtual LoginItemResult registerItem() = 0;
    // Removes the entry (status notRegistered afterwards).
    virtual LoginItemResult unregisterItem() = 0;
};

}  // namespace corvane
