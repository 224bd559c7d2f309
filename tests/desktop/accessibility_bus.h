// A private D-Bus session with the accessibility bus on, for the desktop tests that read a selection
// through AT-SPI: a session bus of its own (dbus-daemon), whose address this process and every program
// it starts from now on find in DBUS_SESSION_BUS_ADDRESS; the accessibility status set to enabled, which
// starts the accessibility bus (at-spi2-core's launcher, by D-Bus activation) and tells the toolkits
// started later to expose their widgets there. Everything goes with the object: the session bus ends,
// the launcher and its bus end with it, and the environment and the X root's note of the bus are put back.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "corvane_session.h"

extern char** environ;

namespace corvane::testing {

class AccessibilityBus {
  public:
    AccessibilityBus() {
        if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = before;
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 3);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its notes on activations (and those of the buses it starts) are no test output.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--print-address=3"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawnp(&daemon_, args[0], &actions, nullptr, args.data(), environ) != 0) daemon_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string address;
        char c = 0;
        while (daemon_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') address.push_back(c);
        close(out[0]);
        if (address.empty()) return;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        // Accessibility on, as a desktop with a screen reader or the accessibility setting has it.
        enabled_ = runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                               "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                               "string:org.a11y.Status", "string:IsEnabled", "variant:boolean:true"}) == 0;
    }
    ~AccessibilityBus() {
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            ::waitpid(daemon_, nullptr, 0);
        }
        if (previous_) {
            setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        // The launcher notes its bus on the X root; a later program must not find a bus that is gone.
        runCommand({"xprop", "-root", "-remove", "AT_SPI_BUS"});
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // The session bus runs and the accessibility status says enabled.
    bool isUp() const { return enabled_; }

  private:
    pid_t daemon_ = -1;
    bool enabled_ = false;
    std::optional<std::string> previous_;
};

}  // namespace corvane::testing
