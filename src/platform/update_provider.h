// Update checking, chosen once per process by the distribution channel: the one interface both
// providers implement. Providers are shared objects, never copied.
#pragma once

namespace corvane {

class UpdateProvider {
  public:
    virtual ~UpdateProvider() = default;
    // Whether the user may switch automatic updates on and off.
    virtual bool canConfigureAutoUpdates() const = 0;
    virtual bool autoUpdateEnabled() const = 0;
    virtual void setAutoUpdateEnabled(bool enabled) = 0;
    // Called once, at launch.
    virtual void start() = 0;
    // A check the user asked for.
    virtual void checkForUpdatesNow() = 0;
};

}  // namespace corvane
