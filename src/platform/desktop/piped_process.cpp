/*
 * Spawn helpers shared by the desktop's child processes, and runPipedProcess, which uses them. It
 * spawns one child with a pipe on each side and a non-blocking write end. A poll loop then writes
 * the input, reads the output and checks for cancellation, the deadline and the output bound on
 * each turn. Afterwards it waits for the child without reaping it, kills the child's whole group,
 * and only then reaps it.
 */
#include "platform/desktop/piped_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

// The process's own variables, which environmentWith copies.
extern char** environ;

namespace corvane {
namespace {

// How often a running child is checked for cancellation when it is quiet.
constexpr int kCancelCheckMilliseconds = 20;

}  // namespace

std::vector<char*> nullTerminatedPointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    // The pointers point into the strings' buffers, so resizing or reassigning any string makes
    // them invalid.
    for (auto& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    // Setting the descriptor to -1 makes a second call do nothing, so the same descriptor can be
    // closed on several paths.
    fd = -1;
}

void closeInheritedDescriptors(posix_spawn_file_actions_t& actions) {
    // File actions run in order, so this closes everything above standard error after the dup2
    // calls have placed the pipes.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

void initChildAttributes(posix_spawnattr_t& attributes, pid_t group) {
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 makes the child's own pid its group id, so kill(-pid) reaches it and anything it
    // starts in that group.
    posix_spawnattr_setpgroup(&attributes, group);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
}

ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    const ssize_t n = ::write(fd, data, size);
    // errno is saved because the calls that follow can change it before it is restored for the
    // caller.
    const int error = errno;
    if (n < 0 && error == EPIPE) {
        const timespec now{0, 0};
        // A zero timeout takes a pending SIGPIPE without blocking, so restoring the mask does not
        // deliver it.
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return n;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    auto overridden = [&](const std::string& entry) {
        // The name keeps its '=', so "LC_ALL=" does not match "LC_ALLX=". An entry without '='
        // gets an empty name that any override matches.
        const auto name = entry.substr(0, entry.find('=') + 1);
        for (const auto& o : overrides)
            if (o.compare(0, name.size(), name) == 0) return true;
        return false;
    };
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        if (!overridden(entry)) merged.push_back(std::move(entry));
    }
    // Overrides go last, in their given order.
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

PipedProcessResult runPipedProcess(const std::vector<std::string>& arguments, const std::string& input,
                                   const std::atomic<bool>& cancelled, const PipedProcessOptions& options) {
    PipedProcessResult result;
    // Empty arguments or an early cancellation return without starting anything; `cancelled` tells
    // the two cases apart.
    if (arguments.empty() || cancelled.load()) {
        result.cancelled = cancelled.load();
        return result;
    }
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) return result;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    closeInheritedDescriptors(actions);
    posix_spawnattr_t attributes;
    initChildAttributes(attributes, 0);

    auto argv = arguments;
    auto argvPointers = nullTerminatedPointers(argv);
    auto env = environmentWith(options.environment);
    auto envPointers = nullTerminatedPointers(env);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    int writeEnd = toChild[1];
    int readEnd = fromChild[0];
    if (spawned != 0) {
        closeIfOpen(writeEnd);
        closeIfOpen(readEnd);
        return result;
    }
    result.started = true;
    // The callback runs before any input is written.
    if (options.started) options.started(pid);
    ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) | O_NONBLOCK);
    // With no input, standard input is closed at once, so the child reads end-of-file immediately.
    if (input.empty()) closeIfOpen(writeEnd);

    // Kills the group for a reason that ends the run: cancelled, or past the deadline.
    const auto stopped = [&] {
        if (cancelled.load()) {
            result.cancelled = true;
        } else if (options.deadline && std::chrono::steady_clock::now() >= *options.deadline) {
            result.timedOut = true;
        } else {
            return false;
        }
        ::kill(-pid, SIGKILL);
        return true;
    };
    std::size_t written = 0;
    char buffer[65536];
    while (readEnd >= 0) {
        if (stopped()) break;
        pollfd fds[2];
        nfds_t count = 0;
        fds[count++] = {readEnd, POLLIN, 0};
        if (writeEnd >= 0) fds[count++] = {writeEnd, POLLOUT, 0};
        const int ready = ::poll(fds, count, kCancelCheckMilliseconds);
        if (ready < 0 && errno != EINTR) break;
        // A poll timeout or EINTR loops back to check cancellation again.
        if (ready <= 0) continue;
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = writeWithoutSigpipe(writeEnd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // The write end is closed once all input is sent, giving the child end-of-file, or
            // when the child stopped reading; EAGAIN waits for the next POLLOUT.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                closeIfOpen(writeEnd);
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
            if (n > 0) {
                result.output.append(buffer, static_cast<std::size_t>(n));
                // Up to one buffer (64 KiB) past the bound may be kept in the output.
                if (options.maxOutput && result.output.size() > *options.maxOutput) {
                    result.outputTooLong = true;
                    ::kill(-pid, SIGKILL);
                    break;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                closeIfOpen(readEnd);
            }
        }
    }
    closeIfOpen(writeEnd);
    closeIfOpen(readEnd);
    // Waits for the program to end without reaping it, so that its group id stays reserved while the
    // helpers it left running in the group are killed with it.
    while (true) {
        siginfo_t info{};
        const int waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (waited < 0 && errno != EINTR) break;
        if (waited == 0 && info.si_pid == pid) break;
        // While the child keeps running after its output closed, cancellation and the deadline are
        // still honoured; once a kill reason is recorded, it is not checked again.
        if (!result.cancelled && !result.timedOut && !result.outputTooLong) stopped();
        ::poll(nullptr, 0, kCancelCheckMilliseconds);
    }
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // exitedNormally is set only when no kill reason was recorded. A child killed by the signal
    // has not exited, so it never sets this either.
    if (!result.cancelled && !result.timedOut && !result.outputTooLong && WIFEXITED(status)) {
        result.exitedNormally = true;
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

}  // namespace corvane
