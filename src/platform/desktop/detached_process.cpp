/*
 * Starts a program by argument vector through posix_spawnp in a new session, without waiting for
 * it. A detached thread waits on the child, so it is reaped.
 */
#include "platform/desktop/detached_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace corvane {

bool startDetachedProcess(const std::vector<std::string>& arguments, std::string* failure) {
    // An empty vector or empty program name is refused before any spawn.
    if (arguments.empty() || arguments.front().empty()) {
        if (failure) *failure = "no program named";
        return false;
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        if (failure) *failure = std::strerror(rc);
        return false;
    }
    // waitpid is retried only on EINTR; the exit status is discarded.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace corvane
