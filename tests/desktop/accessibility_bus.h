// A private D-Bus session with the accessibility bus up, for the desktop tests that read a selection
// through AT-SPI, brought up the way a desktop session does before any application starts: a session bus
// of its own (dbus-daemon), whose address this process and every program it starts from now on find in
// DBUS_SESSION_BUS_ADDRESS; the accessibility status set to enabled, which tells the toolkits started
// later to expose their widgets; the accessibility bus launched (at-spi2-core's launcher, by D-Bus
// activation, notes it on the X root) and its registry running. Each step waits for its answer, so the
// applications a test starts find the whole of it; or the session bus first and the rest later. Everything
// goes with the object: the launcher ends (with its bus and its note on the X root), then the session bus,
// and the environment is put back.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "corvane_session.h"
#include "wait_until.h"

extern char** environ;

namespace corvane::testing {

class AccessibilityBus {
  public:
    // `accessibilityOn` false: the session bus alone, accessibility turned on later by turnOn(), as on a
    // desktop where the accessibility bus starts after the applications of the session.
    explicit AccessibilityBus(bool accessibilityOn = true) {
        previousSession_ = environment("DBUS_SESSION_BUS_ADDRESS");
        // A runtime folder of its own: the launcher puts the accessibility bus's socket there, named
        // after the display only, where a bus of an earlier session on a display of the same number
        // could still take it over or remove it.
        std::string runtime = (std::filesystem::temp_directory_path() / "corvane-a11y-XXXXXX").string();
        if (mkdtemp(runtime.data()) == nullptr) return;
        runtime_ = runtime;
        const std::string address = startSessionBus();
        if (address.empty()) return;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        sessionUp_ = true;
        if (accessibilityOn) turnOn();
    }

    // Turns accessibility on and brings the accessibility bus and its registry up; isUp() tells whether
    // that worked, and whyNot() what went wrong.
    void turnOn() {
        if (!sessionUp_ || up_) return;
        // The launcher ends when its bus ends; on a loaded machine a bus it had just started was seen
        // gone before its registry could be started there. Another launcher, activated by the next
        // request, starts a bus of its own.
        for (int attempt = 1; attempt <= 3 && !up_; ++attempt) {
            if (tryTurningOn()) {
                up_ = true;
            } else if (launcher_ > 0) {
                ::kill(launcher_, SIGTERM);
                waitUntil([&] { return !isRunning(launcher_); }, std::chrono::seconds(10));
                launcher_ = -1;
            }
        }
    }

    // What the session bus and the programs it started printed (the launcher says there why it could not
    // start its bus), with the steps that failed.
    std::string whyNot() const {
        return failures_ + (runtime_.empty() ? std::string() : readAll(runtime_ + "/session-bus.log"));
    }
    ~AccessibilityBus() {
        if (launcher_ > 0) {
            ::kill(launcher_, SIGTERM);
            waitUntil([&] { return !isRunning(launcher_); }, std::chrono::seconds(20));
        }
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            ::waitpid(daemon_, nullptr, 0);
        }
        restore("DBUS_SESSION_BUS_ADDRESS", previousSession_);
        // The launcher takes its note off the X root as it ends; should it not have ended in time, a later
        // program must not find a bus that is gone.
        runCommand({"xprop", "-root", "-remove", "AT_SPI_BUS"});
        if (!runtime_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(runtime_, ignored);
        }
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // The session bus runs, the accessibility status says enabled, the accessibility bus and its
    // registry run, and the bus is noted on the X root.
    bool isUp() const { return up_; }

  private:
    bool failed(const std::string& step) {
        failures_ += step + " failed\n";
        return false;
    }

    // One try: the status, the launcher, its bus, the registry there and the note on the X root.
    bool tryTurningOn() {
        // Accessibility on, as a desktop with a screen reader or the accessibility setting has it. The
        // call starts the launcher; it answers once the setting is taken.
        if (runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:true"}) != 0)
            return failed("setting the accessibility status");
        const auto launcher =
            replyValue({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                        "string:org.a11y.Bus"},
                       "uint32 ");
        if (!launcher) return failed("finding the launcher");
        launcher_ = std::stoi(*launcher);
        // The accessibility bus itself: the launcher starts it on the first request for its address and
        // answers once it runs and is noted on the X root.
        const auto bus = replyValue({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                     "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                                    "string \"");
        if (!bus || bus->size() < 2) return failed("asking the launcher for its bus");
        const std::string accessibilityBus = bus->substr(0, bus->size() - 1);
        // The registry the applications join: started by activation, it answers once it owns its name.
        if (!replyValue(
                {"dbus-send", "--bus=" + accessibilityBus, "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.StartServiceByName",
                 "string:org.a11y.atspi.Registry", "uint32:0"},
                "uint32 "))
            return failed("starting the registry on " + accessibilityBus);
        // The launcher's note on the X root, where an accessibility library looks first. This process
        // read its session bus address when it started, before this session existed, so its own reads
        // find the bus there only. (Not in AT_SPI_BUS_ADDRESS: a Qt application started with it joins
        // that bus but never registers there.)
        const auto noted = replyValue({"xprop", "-root", "AT_SPI_BUS"}, "= \"");
        if (!noted || noted->rfind(accessibilityBus, 0) != 0) return failed("finding the bus on the X root");
        return true;
    }

    static std::string readAll(const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static std::optional<std::string> environment(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Whether the process runs: not yet reaped processes that ended count as gone.
    static bool isRunning(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        const auto state = line.rfind(") ");
        return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
    }

    // Starts the session bus with the runtime folder in its environment, which the programs it starts
    // inherit; its address, empty when it did not start.
    std::string startSessionBus() {
        int out[2];
        if (pipe(out) != 0) return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 3);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its notes on activations, and what the programs it starts print, are no test output; they are
        // kept for whyNot().
        const std::string log = runtime_ + "/session-bus.log";
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> argv{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--print-address=3"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime_};
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&daemon_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) daemon_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string address;
        char c = 0;
        while (daemon_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') address.push_back(c);
        close(out[0]);
        return address;
    }

    // Runs a command (a dbus-send call, xprop) and returns what follows `prefix` on the first line of its
    // output that holds it; nothing when the command failed.
    static std::optional<std::string> replyValue(const std::vector<std::string>& argv,
                                                 const std::string& prefix) {
        int out[2];
        if (pipe(out) != 0) return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string printed;
        char buffer[512];
        for (ssize_t n; rc == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
        close(out[0]);
        int status = 0;
        if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        const auto at = printed.find(prefix);
        if (at == std::string::npos) return std::nullopt;
        const auto start = at + prefix.size();
        return printed.substr(start, printed.find('\n', start) - start);
    }

    pid_t daemon_ = -1;
    pid_t launcher_ = -1;
    bool sessionUp_ = false;
    bool up_ = false;
    std::string failures_;
    std::string runtime_;
    std::optional<std::string> previousSession_;
};

}  // namespace corvane::testing
