#include "platform/desktop/null_flush_pipeline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/desktop/piped_process.h"
#include "platform/desktop/process_activity.h"

namespace corvane {
namespace {

// How often a request that waits for its answer is checked for cancellation, and looks at its bound.
constexpr int kCancelCheckMilliseconds = 20;
// A longer time between two looks is time the asking thread was kept from looking (other work held its
// processor, the process was stopped): a bound's clock counts no more than this of it.
constexpr std::chrono::milliseconds kLongestLookGap{2 * kCancelCheckMilliseconds};

std::string secondsText(std::chrono::nanoseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(time).count());
    return text;
}

}  // namespace

std::unique_ptr<NullFlushPipeline> NullFlushPipeline::start(
    const std::vector<std::vector<std::string>>& stages, const std::vector<std::string>& environment,
    std::string* failure) {
    const auto fail = [&](std::string why) -> std::unique_ptr<NullFlushPipeline> {
        if (failure) *failure = std::move(why);
        return nullptr;
    };
    if (stages.empty()) return fail("no stage");
    for (const auto& stage : stages)
        if (stage.empty()) return fail("an empty stage");
    std::unique_ptr<NullFlushPipeline> pipeline(new NullFlushPipeline());
    auto env = environmentWith(environment);
    auto envPointers = nullTerminatedPointers(env);
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return fail(std::string("no pipe: ") + std::strerror(errno));
    pipeline->writeEnd_ = input[1];
    int previousRead = input[0];
    for (std::size_t i = 0; i < stages.size(); ++i) {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) {
            closeIfOpen(previousRead);
            // The destructor kills the stages started so far.
            return fail(std::string("no pipe: ") + std::strerror(errno));
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, previousRead, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        closeInheritedDescriptors(actions);
        posix_spawnattr_t attributes;
        // The first stage leads a new group; the others join it. It cannot end before they have joined:
        // its input stays open.
        initChildAttributes(attributes, pipeline->pids_.empty() ? 0 : pipeline->pids_.front());
        auto argv = stages[i];
        auto argvPointers = nullTerminatedPointers(argv);
        pid_t pid = -1;
        const int spawned = ::posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                                           envPointers.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        closeIfOpen(previousRead);
        ::close(output[1]);
        previousRead = output[0];
        if (spawned != 0) {
            closeIfOpen(previousRead);
            return fail("stage " + std::to_string(i + 1) + " (" + argv[0] +
                        ") could not be started: " + std::strerror(spawned));
        }
        pipeline->pids_.push_back(pid);
    }
    pipeline->readEnd_ = previousRead;
    ::fcntl(pipeline->writeEnd_, F_SETFL, ::fcntl(pipeline->writeEnd_, F_GETFL) | O_NONBLOCK);
    ::fcntl(pipeline->readEnd_, F_SETFL, ::fcntl(pipeline->readEnd_, F_GETFL) | O_NONBLOCK);
    return pipeline;
}

bool NullFlushPipeline::hasEndedStage() const {
    if (broken_) return true;
    for (const pid_t pid : pids_) {
        // Looked at without reaping: the group's id stays taken until kill() has signalled it.
        siginfo_t info{};
        const int waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (waited != 0 || info.si_pid == pid) return true;
    }
    return false;
}

std::chrono::nanoseconds NullFlushPipeline::processorTime() const {
    std::chrono::nanoseconds total{0};
    if (reaped_) return total;
    for (const pid_t pid : pids_) {
        // A child's processor clock can be read while it runs, without reaping it.
        clockid_t clock{};
        timespec spent{};
        if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &spent) != 0) continue;
        total += std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
    }
    return total;
}

NullFlushPipeline::~NullFlushPipeline() {
    kill();
}

void NullFlushPipeline::kill() {
    broken_ = true;
    closeIfOpen(writeEnd_);
    closeIfOpen(readEnd_);
    if (reaped_ || pids_.empty()) return;
    reaped_ = true;
    // Every stage is a child of ours, so the group's id stays taken until the first stage is reaped,
    // after the signal has gone to all of them.
    ::kill(-pids_.front(), SIGKILL);
    for (const pid_t pid : pids_) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::optional<std::string> NullFlushPipeline::request(const std::string& input,
                                                      const std::atomic<bool>& cancelled,
                                                      std::size_t maxAnswer,
                                                      std::optional<AnswerBound> bound) {
    if (broken_) {
        failure_ = "the stages had stopped";
        return std::nullopt;
    }
    failure_.clear();
    std::string message;
    message.reserve(input.size() + 1);
    for (const char c : input)
        if (c != '\0') message.push_back(c);
    message.push_back('\0');
    std::size_t written = 0;
    std::string answer;
    char buffer[65536];
    // The bound's clock: the time watched, less the stages' waits for a processor since the request began.
    const std::chrono::nanoseconds waitBefore =
        bound ? processActivity(pids_).processorWait : std::chrono::nanoseconds{0};
    auto lookedAt = std::chrono::steady_clock::now();
    std::chrono::nanoseconds watched{0};
    while (true) {
        if (cancelled.load()) {
            failure_ = "cancelled";
            break;
        }
        pollfd fds[2];
        nfds_t count = 0;
        fds[count++] = {readEnd_, POLLIN, 0};
        if (written < message.size()) fds[count++] = {writeEnd_, POLLOUT, 0};
        const int ready = ::poll(fds, count, kCancelCheckMilliseconds);
        if (ready < 0 && errno != EINTR) {
            failure_ = std::string("poll failed: ") + std::strerror(errno);
            break;
        }
        if (ready > 0 && count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n =
                writeWithoutSigpipe(writeEnd_, message.data() + written, message.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                failure_ = "the first stage stopped reading";
                break;
            }
        }
        // What has come is read before the bound is looked at: an answer that came while this thread was
        // kept from running is in time.
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            const ssize_t n = ::read(readEnd_, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                failure_ = "a stage ended before it answered";
                break;
            }
            if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
            if (const auto end = answer.find('\0'); end != std::string::npos) {
                // Anything after the end of the answer would be read as the next one's: the stages are out
                // of step, and are not asked again.
                if (end + 1 != answer.size() || written < message.size()) kill();
                answer.resize(end);
                return answer;
            }
            if (answer.size() > maxAnswer) {
                failure_ = "the answer grew past its bound";
                break;
            }
        }
        if (!bound) continue;
        const auto now = std::chrono::steady_clock::now();
        watched += std::min<std::chrono::nanoseconds>(now - lookedAt, kLongestLookGap);
        lookedAt = now;
        if (processorTime() > bound->processorTime) {
            failure_ = "no answer after " + secondsText(bound->processorTime) + " of processor time";
            break;
        }
        if (watched > bound->clockTime) {
            // A stage that is ready to run is working or waiting for a processor, whose present wait the
            // kernel has not counted yet: never a stage that waits on something. The waits of several
            // stages at once, each counted, only slow the bound down.
            const ProcessActivity activity = processActivity(pids_);
            if (!activity.runnable && watched - (activity.processorWait - waitBefore) > bound->clockTime) {
                failure_ = "no answer in time, after " + secondsText(processorTime()) + " of processor time";
                break;
            }
        }
    }
    kill();
    return std::nullopt;
}

}  // namespace corvane
