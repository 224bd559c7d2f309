// The user's terminal emulator ($TERMINAL, else x-terminal-emulator) started with `-e` and an argument
// vector. A small fixed bash script does the work; the command is its first argument, so it is never
// part of any script text. A terminal that cannot be started is logged with the reason.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace corvane {

class ExecTerminal : public Terminal {
  public:
    // Runs `command` in a shell, then leaves the user's shell open in the window.
    static constexpr const char* kRunScript = "eval \"$1\"; exec \"${SHELL:-/bin/sh}\" -i";
    // Puts `command` on an editable input line (readline, pre-filled); Enter runs it, and the user's shell
    // stays open afterwards either way.
    static constexpr const char* kTypeScript =
        "IFS= read -r -e -i \"$1\" -p '$ ' line && eval \"$line\"; exec \"${SHELL:-/bin/sh}\" -i";
    // The name the script runs under ($0).
    static constexpr const char* kScriptName = "corvane";

    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The process environment.
    ExecTerminal();
    explicit ExecTerminal(Environment environment);

    bool runCommand(const std::string& command) override;
    bool typeCommand(const std::string& command) override;

    // The argument vector that opens the terminal for `command`.
    std::vector<std::string> arguments(const std::string& command, bool runNow) const;

  private:
    // Starts the terminal; a failure is logged with its reason.
    bool start(const std::vector<std::string>& arguments);

    Environment environment_;
};

}  // namespace corvane
