/*
 * Opens the user's terminal running a fixed bash script that receives the command as an argument.
 * runCommand and typeCommand differ only in which script they choose. start hands the vector to
 * startDetachedProcess and logs the reason on failure.
 */
#include "platform/desktop/exec_terminal.h"

#include <cstdlib>

#include "base/log.h"
#include "platform/desktop/detached_process.h"

namespace corvane {

// The default lookup reads the process environment; an unset variable yields nothing.
ExecTerminal::ExecTerminal()
    : ExecTerminal([](const std::string& name) -> std::optional<std::string> {
          if (const char* value = std::getenv(name.c_str())) return std::string(value);
          return std::nullopt;
      }) {}

ExecTerminal::ExecTerminal(Environment environment) : environment_(std::move(environment)) {}

std::vector<std::string> ExecTerminal::arguments(const std::string& command, bool runNow) const {
    std::string terminal = "x-terminal-emulator";
    // An empty TERMINAL counts as unset.
    if (auto chosen = environment_("TERMINAL"); chosen && !chosen->empty()) terminal = *chosen;
    // Example: TERMINAL=xterm and "ls" give xterm -e bash -c <script> corvane ls, so the script
    // sees "ls" as $1.
    return {terminal, "-e", "bash", "-c", runNow ? kRunScript : kTypeScript, kScriptName, command};
}

bool ExecTerminal::start(const std::vector<std::string>& arguments) {
    std::string failure;
    if (startDetachedProcess(arguments, &failure)) return true;
    // The user sees no window and nothing else: the log says which terminal and why.
    logError(logAreas::terminal, "the terminal " + arguments.front() + " could not be started: " + failure);
    return false;
}

bool ExecTerminal::runCommand(const std::string& command) {
    return start(arguments(command, true));
}

bool ExecTerminal::typeCommand(const std::string& command) {
    return start(arguments(command, false));
}

}  // namespace corvane
