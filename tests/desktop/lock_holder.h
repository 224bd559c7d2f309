// A process of its own that takes the single-instance lock (or a plain flock) and keeps it until
// killed, so a test can see how another holder is treated. The holder is this very test binary started
// again (lock_holder_main.cpp), not a fork: a forked child of a threaded test process may find the
// allocator's lock held by a thread that no longer exists in it, and hang.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::testing {

struct LockHolderRequest {
    // Takes the single-instance lock as Corvane does, with this XDG_RUNTIME_DIR (none: unset) and, when
    // given, this XDG_DATA_HOME instead of the test's own.
    static LockHolderRequest instanceLock(std::optional<std::string> runtimeDir,
                                          std::optional<std::string> dataHome = std::nullopt) {
        return {"instance", std::move(runtimeDir), {}, std::move(dataHome)};
    }
    // Locks `path` with flock and writes nothing into it: a process that is no Corvane at all.
    static LockHolderRequest plainFlock(std::string path) {
        return {"flock", std::nullopt, std::move(path), std::nullopt};
    }

    std::string kind;
    std::optional<std::string> runtimeDir;
    std::string path;
    std::optional<std::string> dataHome;
};

// Starts the holder and returns its pid once it has reported that it holds the lock; -1 when it could
// not be started or could not take the lock (it is then reaped already). The caller kills and reaps a
// holder.
inline pid_t spawnLockHolder(const LockHolderRequest& request) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 && request.kind == "instance") continue;
        if (entry.rfind("CORVANE_LOCK_HOLDER", 0) == 0) continue;
        if (entry.rfind("XDG_DATA_HOME=", 0) == 0 && request.dataHome) continue;
        env.push_back(entry);
    }
    if (request.kind == "instance" && request.runtimeDir)
        env.push_back("XDG_RUNTIME_DIR=" + *request.runtimeDir);
    if (request.dataHome) env.push_back("XDG_DATA_HOME=" + *request.dataHome);
    env.push_back("CORVANE_LOCK_HOLDER=" + request.kind);
    env.push_back("CORVANE_LOCK_HOLDER_PATH=" + request.path);
    env.push_back("CORVANE_LOCK_HOLDER_FD=" + std::to_string(ready[1]));
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char selfPath[4096];
    const ssize_t length = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    if (length <= 0) {
        close(ready[0]);
        close(ready[1]);
        return -1;
    }
    selfPath[length] = '\0';
    char* argv[] = {selfPath, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, selfPath, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        return -1;
    }
    char held = 0;
    const bool reported = read(ready[0], &held, 1) == 1;
    close(ready[0]);
    if (reported && held) return child;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

}  // namespace corvane::testing
