// What the benchmarks that run the real application share: waiting with a bound (for a condition, or
// for a process to rest), the median and the largest of a run of figures, a process's processor time and
// resident memory read from /proc, pictures shaped like screenshots, corvane started in folders of its
// own, and a main that skips without an X display.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "process_memory.h"

extern char** environ;

namespace corvane::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Polls `condition` every 10 ms; false once `limit` seconds passed without it holding.
template <class Condition>
bool waitFor(Condition condition, double limit) {
    const auto start = Clock::now();
    while (!condition()) {
        if (secondsSince(start) > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits until `processorSeconds()` (a process's processor time so far) has moved by no more than
// `noise` for `quiet` seconds, looking every `step`; false when it never rests that long within `limit`
// seconds.
template <class Reading>
bool waitUntilQuiet(Reading processorSeconds, double quiet, double limit, std::chrono::milliseconds step,
                    double noise = 0) {
    const auto start = Clock::now();
    double last = processorSeconds();
    auto since = Clock::now();
    while (secondsSince(start) < limit) {
        std::this_thread::sleep_for(step);
        const double now = processorSeconds();
        if (std::abs(now - last) > noise) {
            last = now;
            since = Clock::now();
        } else if (secondsSince(since) >= quiet) {
            return true;
        }
    }
    return false;
}

// The middle of `values` (the mean of the two middle ones when their number is even); -1 when empty.
inline double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The largest of `values`; -1 when empty.
inline double maximum(const std::vector<double>& values) {
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

// User and system time in seconds of /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat.
inline double cpuSeconds(const std::string& statFile) {
    std::ifstream in(statFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::string field;
    for (char c : text.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    if (fields.size() < 13) return 0;
    return static_cast<double>(std::stoull(fields[11]) + std::stoull(fields[12])) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Every thread of the process.
inline double processCpuSeconds(pid_t pid) {
    return cpuSeconds("/proc/" + std::to_string(pid) + "/stat");
}

// What /proc/<pid>/task/<tid>/schedstat says of one thread: its time on a processor (counted in
// nanoseconds rather than in the 10 ms ticks of /proc/<pid>/stat) and how many times it was put on one.
// A thread that sleeps until something happens adds a timeslice each time it wakes.
struct Schedstat {
    double runSeconds = 0;
    double timeslices = 0;
};

inline Schedstat readSchedstat(const std::filesystem::path& file) {
    std::ifstream in(file);
    unsigned long long run = 0, wait = 0, slices = 0;
    if (!(in >> run >> wait >> slices)) return {};
    return {static_cast<double>(run) / 1e9, static_cast<double>(slices)};
}

// Summed over every thread the process has now.
inline Schedstat processSchedstat(pid_t pid) {
    Schedstat total;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        const Schedstat one = readSchedstat(task.path() / "schedstat");
        total.runSeconds += one.runSeconds;
        total.timeslices += one.timeslices;
    }
    return total;
}

inline Schedstat mainThreadSchedstat(pid_t pid) {
    const std::string task = std::to_string(pid);
    return readSchedstat("/proc/" + task + "/task/" + task + "/schedstat");
}

inline double processRunSeconds(pid_t pid) {
    return processSchedstat(pid).runSeconds;
}
inline double mainThreadRunSeconds(pid_t pid) {
    return mainThreadSchedstat(pid).runSeconds;
}
inline double processTimeslices(pid_t pid) {
    return processSchedstat(pid).timeslices;
}
inline double mainThreadTimeslices(pid_t pid) {
    return mainThreadSchedstat(pid).timeslices;
}

// Lines of words and numbers, as a big log copied from a terminal; ends with `marker`.
inline std::string bigText(std::size_t bytes, const std::string& marker) {
    std::string text;
    text.reserve(bytes + 128);
    for (int line = 0; text.size() + marker.size() < bytes; ++line)
        text += "10:41:" + std::to_string(line % 60) + " worker " + std::to_string(line % 7) +
                " handled request " + std::to_string(line) + " in 12 ms\n";
    text.resize(bytes - marker.size());
    return text + marker;
}

// A picture shaped like a screenshot: flat panels, `widgets` small widgets and one photo-like area
// (`photo`), which compresses to roughly what screenshots of a desktop do.
inline Bytes screenshotPNG(unsigned seed, QSize size, int widgets, QRect photo) {
    std::mt19937 rng(seed);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    const unsigned spanX = static_cast<unsigned>(size.width() - 20);
    const unsigned spanY = static_cast<unsigned>(size.height() - 20);
    for (int i = 0; i < widgets; ++i) {
        const QColor color(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                           static_cast<int>(rng() % 256));
        painter.fillRect(static_cast<int>(rng() % spanX), static_cast<int>(rng() % spanY),
                         4 + static_cast<int>(rng() % 40), 2 + static_cast<int>(rng() % 12), color);
    }
    painter.end();
    for (int y = photo.top(); y <= photo.bottom(); ++y)
        for (int x = photo.left(); x <= photo.right(); ++x)
            image.setPixel(x, y, qRgb(rng() % 256, rng() % 256, rng() % 256));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(out.begin(), out.end());
}

// A 1920×1080 screenshot of a whole desktop.
inline Bytes desktopScreenshotPNG(unsigned seed) {
    return screenshotPNG(seed, QSize(1920, 1080), 3000, QRect(1100, 500, 560, 400));
}

#ifdef CORVANE_APP_BINARY
// One corvane in folders of its own under the temporary folder (home, config, data, runtime, tmp), its
// standard error in corvane.log there; stopped and its folders removed on destruction. The caller
// writes its settings and history under root() before start().
class PrivateCorvane {
  public:
    explicit PrivateCorvane(const std::string& folderPrefix) {
        root_ = std::filesystem::temp_directory_path() /
                (folderPrefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++instances_));
        for (const char* sub : {"home", "config/corvane", "data/CorvaneMenuBar", "runtime", "tmp"})
            std::filesystem::create_directories(root_ / sub);
        std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
    }
    ~PrivateCorvane() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            if (!waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 20)) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    PrivateCorvane(const PrivateCorvane&) = delete;
    PrivateCorvane& operator=(const PrivateCorvane&) = delete;

    // Starts the application with the caller's environment, the folders above in place of its own
    // (and `extraEnvironment` set over it), standard output into `stdoutLog` when one is given.
    // $CORVANE_BENCH_APP runs another build instead, to compare figures. False when it cannot start.
    bool start(const std::vector<std::pair<std::string, std::string>>& extraEnvironment = {},
               const std::filesystem::path& stdoutLog = {}) {
        std::vector<std::pair<std::string, std::string>> settings{
            {"HOME", (root_ / "home").string()},          {"XDG_CONFIG_HOME", (root_ / "config").string()},
            {"XDG_DATA_HOME", (root_ / "data").string()}, {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
            {"TMPDIR", (root_ / "tmp").string()},         {"QT_QPA_PLATFORM", "xcb"}};
        settings.insert(settings.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string kv(*e);
            bool replaced = false;
            for (const auto& [name, value] : settings) replaced = replaced || kv.rfind(name + "=", 0) == 0;
            if (!replaced) env.push_back(kv);
        }
        for (const auto& [name, value] : settings) env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& kv : env) envp.push_back(kv.data());
        envp.push_back(nullptr);
        const char* other = std::getenv("CORVANE_BENCH_APP");
        std::string binary = other != nullptr && *other != '\0' ? other : CORVANE_APP_BINARY;
        char* argv[] = {binary.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog().c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (!stdoutLog.empty())
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutLog.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid_ > 0;
    }

    // Sends SIGTERM and waits up to `limit` seconds for the process to end; false when it did not.
    bool stop(double limit) {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return false;
        pid_ = -1;
        return true;
    }

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path errorLog() const { return root_ / "corvane.log"; }
    pid_t pid() const { return pid_; }

  private:
    static inline int instances_ = 0;
    std::filesystem::path root_;
    pid_t pid_ = -1;
};
#endif

// Whether `program` is an executable in one of $PATH's folders.
inline bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (::access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs the benchmarks asked for on the command line.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same, skipped with a note when there is no X display to run on.
inline int runBenchmarksOnDisplay(const char* program, int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("%s: skipped, no X display ($DISPLAY is not set)\n", program);
        return 0;
    }
    return runBenchmarks(argc, argv);
}

#ifdef CORVANE_WITH_XVFB_SCRIPT
// Runs this program again under scripts/with-xvfb.sh (its own Xvfb, which picks a free display number,
// matchbox and trayer), so that it never clicks on the display of the person who runs it, and there runs
// the benchmarks. Skips when one of the programs it needs is missing.
inline int runBenchmarksOnPrivateDisplay(const char* program, int argc, char** argv) {
    constexpr const char* kInside = "CORVANE_BENCH_PRIVATE_X";
    if (std::getenv(kInside) != nullptr) return runBenchmarks(argc, argv);
    for (const char* needed : {"Xvfb", "matchbox-window-manager", "trayer", "xprop", "xwininfo", "xdotool"})
        if (!onPath(needed)) {
            std::printf("%s: skipped, %s is not installed\n", program, needed);
            return 0;
        }
    setenv(kInside, "1", 1);
    unsetenv("CORVANE_NO_WM");
    unsetenv("CORVANE_NO_TRAY");
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<char*> args{const_cast<char*>(CORVANE_WITH_XVFB_SCRIPT), self.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(CORVANE_WITH_XVFB_SCRIPT, args.data());
    std::fprintf(stderr, "%s: cannot run with-xvfb.sh\n", program);
    return 1;
}
#endif

}  // namespace corvane::bench
