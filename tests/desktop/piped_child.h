// Starts one of the tests' helper programs with its standard input and output on pipes, and one
// variable of the environment set over the inherited one ("DISPLAY=:5"), so that a test can tell it what
// to do and read what it reports.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing {

struct PipedChild {
    pid_t pid = -1;   // -1: it could not be started
    int input = -1;   // its standard input
    int output = -1;  // its standard output
};

inline PipedChild spawnPipedChild(std::string binary, const std::string& variable) {
    PipedChild child;
    int in[2];
    int out[2];
    if (pipe(in) != 0) return child;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string name = variable.substr(0, variable.find('=') + 1);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(name, 0) != 0) env.emplace_back(*e);
    env.push_back(variable);
    std::vector<char*> envp;
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);
    char* argv[] = {binary.data(), nullptr};
    if (posix_spawn(&child.pid, binary.c_str(), &actions, nullptr, argv, envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

}  // namespace corvane::testing
