#include "platform/desktop/exec_terminal.h"

#include <cstdlib>

#include "platform/desktop/detached_process.h"

namespace corvane {

ExecTerminal::ExecTerminal()
    : ExecTerminal([](const std::string& name) -> std::optional<std::string> {
          if (const char* value = std::getenv(name.c_str())) return std::string(value);
          return std::nullopt;
      }) {}

ExecTerminal::ExecTerminal(Environment environment) : environment_(std::move(environment)) {}

std::vector<std::string> ExecTerminal::arguments(const std::string& command, bool runNow) const {
    std::string terminal = "x-terminal-emulator";
    if (auto chosen = environment_("TERMINAL"); chosen && !chosen->empty()) terminal = *chosen;
    return {terminal, "-e", "bash", "-c", runNow ? kRunScript : kTypeScript, kScriptName, command};
}

bool ExecTerminal::runCommand(const std::string& command) {
    return startDetachedProcess(arguments(command, true));
}

bool ExecTerminal::typeCommand(const std::string& command) {
    return startDetachedProcess(arguments(command, false));
}

}  // namespace corvane
