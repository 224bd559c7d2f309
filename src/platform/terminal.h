// The user's terminal: a shell command run in a new terminal window, or typed there for the user to run.
#pragma once

#include <string>

namespace corvane {

class Terminal {
  public:
    virtual ~Terminal() = default;
    // Opens a terminal window that runs `command` in a shell and then stays open at a shell prompt.
    // `command` reaches the shell as one argument of its own, never as part of a script. Returns at
    // once; false when no terminal could be started.
    virtual bool runCommand(const std::string& command) = 0;
    // Opens a terminal window whose shell has `command` on its input line, to be edited and run with
    // Enter. Same guarantees as runCommand.
    virtual bool typeCommand(const std::string& command) = 0;
};

}  // namespace corvane
