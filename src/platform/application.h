// The running application itself: its activation, its place among windows, its command line and quitting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

enum class ActivationPolicy { regular, accessory, prohibited };

class Application {
  public:
    virtual ~Application() = default;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // Brings our windows to the front, taking focus from the application in front.
    virtual void activateIgnoringOtherApps() = 0;
    // Leaves the main loop after the termination handler has run; returns at once.
    virtual void terminate() = 0;
    // Runs once when the application is about to quit (menu, signal or session end).
    virtual void setWillTerminateHandler(std::function<void()> handler) = 0;
    // How long ago the quit under way was asked for (a termination signal's arrival, or terminate()): the
    // main loop may have been busy with other work until the handler ran. 0 while no quit was asked, or
    // where that cannot be told.
    virtual double secondsSinceQuitWasAsked() const { return 0; }
    virtual std::vector<std::string> arguments() const = 0;
    // The value of an environment variable, when set.
    virtual std::optional<std::string> environment(const std::string& name) const = 0;
    // The system beep: a short sound for a refused input.
    virtual void beep() = 0;
    // Observes the application losing activation (none of its windows has the focus any more).
    // Returns a token for removeDidResignActiveObserver; 0 when the platform cannot tell.
    virtual std::uint64_t addDidResignActiveObserver(std::function<void()> /*handler*/) { return 0; }
    virtual void removeDidResignActiveObserver(std::uint64_t /*token*/) {}
};

}  // namespace corvane
