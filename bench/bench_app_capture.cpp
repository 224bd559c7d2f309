// The real application under an X server, fed by a clipboard owner in this process: how long a copied
// text of 1, 10 and 100 MB takes to reach the history file and what it costs the application's main
// thread; resident memory after 20 texts of 2 MB and after 20 screenshots (right after, and once the
// text recognition engine was released); processor time of a minute at idle with 200 clips. Each case
// starts its own corvane in private folders ($CORVANE_BENCH_APP names another build to run). Needs
// $DISPLAY (scripts/run-benchmarks.sh starts Xvfb).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "platform/desktop/x11_pasteboard.h"

extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A line of /proc/<pid>/status in MiB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
double statusMiB(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return -1;
}

// User and system time in seconds of /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat.
double cpuSeconds(const std::string& statFile) {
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

// One corvane in folders of its own, standard error in a log file.
class App {
  public:
    explicit App(const std::string& historyJson = {}) {
        root_ = fs::temp_directory_path() /
                ("corvane-bench-app-" + std::to_string(::getpid()) + "-" + std::to_string(++instances_));
        for (const char* sub : {"home", "config/corvane", "data/CorvaneMenuBar", "runtime", "tmp"})
            fs::create_directories(root_ / sub);
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        writeFileAtomically(root_ / "config/corvane/defaults.json",
                            R"({"launchAtLoginPromptShown": {"type": "bool", "value": true}})");
        if (!historyJson.empty()) writeFileAtomically(historyFile(), historyJson);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string kv(*e);
            bool replaced = false;
            for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=",
                                     "TMPDIR=", "QT_QPA_PLATFORM="})
                replaced = replaced || kv.rfind(name, 0) == 0;
            if (!replaced) env.push_back(kv);
        }
        env.push_back("HOME=" + (root_ / "home").string());
        env.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
        env.push_back("TMPDIR=" + (root_ / "tmp").string());
        env.push_back("QT_QPA_PLATFORM=xcb");
        std::vector<char*> envp;
        for (auto& kv : env) envp.push_back(kv.data());
        envp.push_back(nullptr);
        // $CORVANE_BENCH_APP runs another build instead, to compare figures.
        const char* other = std::getenv("CORVANE_BENCH_APP");
        std::string binary = other != nullptr && *other != '\0' ? other : CORVANE_APP_BINARY;
        char* argv[] = {binary.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root_ / "corvane.log").c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        launched_ =
            pid_ > 0 && waitFor(
                            [&] {
                                return readWholeFile(root_ / "corvane.log")
                                           .value_or("")
                                           .find("launched, watching the clipboard") != std::string::npos;
                            },
                            60);
    }
    ~App() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            if (!waitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 20)) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
        }
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    bool launched() const { return launched_; }
    pid_t pid() const { return pid_; }
    fs::path historyFile() const { return root_ / "data/CorvaneMenuBar/clipboard-history.json"; }
    double mainThreadCpu() const {
        return cpuSeconds("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/stat");
    }
    double processCpu() const { return cpuSeconds("/proc/" + std::to_string(pid_) + "/stat"); }
    double residentMiB() const { return statusMiB(pid_, "VmRSS:"); }
    double peakResidentMiB() const { return statusMiB(pid_, "VmHWM:"); }
    // Starts a new peak from the present resident size.
    void resetPeak() const {
        std::ofstream clear("/proc/" + std::to_string(pid_) + "/clear_refs");
        clear << "5";
    }

    // Waits until the history file holds `marker` and is at least `bytes` long; false after `limit` s.
    bool waitForWritten(const std::string& marker, std::size_t bytes, double limit) const {
        return waitFor(
            [&] {
                struct stat info {};
                if (::stat(historyFile().c_str(), &info) != 0 ||
                    static_cast<std::size_t>(info.st_size) < bytes)
                    return false;
                return readWholeFile(historyFile()).value_or("").find(marker) != std::string::npos;
            },
            limit);
    }

    template <class Condition>
    static bool waitFor(Condition condition, double limit) {
        const auto start = Clock::now();
        while (!condition()) {
            if (secondsSince(start) > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

  private:
    static inline int instances_ = 0;
    fs::path root_;
    pid_t pid_ = -1;
    bool launched_ = false;
};

// Lines of words and numbers, as a big log copied from a terminal; ends with `marker`.
std::string bigText(std::size_t bytes, const std::string& marker) {
    std::string text;
    text.reserve(bytes + 128);
    for (int line = 0; text.size() + marker.size() < bytes; ++line)
        text += "10:41:" + std::to_string(line % 60) + " worker " + std::to_string(line % 7) +
                " handled request " + std::to_string(line) + " in 12 ms\n";
    text.resize(bytes - marker.size());
    return text + marker;
}

// A 1920×1080 picture shaped like a screenshot (flat panels, small widgets, one photo-like area).
Bytes screenshotPNG(unsigned seed) {
    std::mt19937 rng(seed);
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    for (int i = 0; i < 3000; ++i)
        painter.fillRect(static_cast<int>(rng() % 1900), static_cast<int>(rng() % 1060),
                         4 + static_cast<int>(rng() % 40), 2 + static_cast<int>(rng() % 12),
                         QColor(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                                static_cast<int>(rng() % 256)));
    painter.end();
    for (int y = 500; y < 900; ++y)
        for (int x = 1100; x < 1660; ++x) image.setPixel(x, y, qRgb(rng() % 256, rng() % 256, rng() % 256));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(out.begin(), out.end());
}

// The clipboard owner of every case: this process.
X11Pasteboard& owner() {
    static X11Pasteboard pasteboard;
    return pasteboard;
}

// A text of 1, 10, 50 or 100 MB copied, then a short text right after it was written: the time from each
// copy to the history file that holds it (the write comes 0.35 s after the recording), the main
// thread's processor time over both, and resident memory at its peak and once written.
void BM_TextCaptureToWritten(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const std::string marker = "END-OF-" + std::to_string(bytes);
        const std::string text = bigText(bytes, marker);
        app.resetPeak();
        const double cpuBefore = app.mainThreadCpu();
        const auto copied = Clock::now();
        owner().writeString(text);
        if (!app.waitForWritten(marker, bytes, 300)) {
            state.SkipWithError("the big text was not written");
            return;
        }
        state.counters["writtenS"] = secondsSince(copied);
        const auto next = Clock::now();
        owner().writeString("the copy after the big one");
        if (!app.waitForWritten("the copy after the big one", bytes, 60)) {
            state.SkipWithError("the next copy was not written");
            return;
        }
        state.counters["nextWrittenS"] = secondsSince(next);
        // The menu refresh that follows a recording is part of what a copy costs.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["mainThreadCpuS"] = app.mainThreadCpu() - cpuBefore;
        state.counters["peakMiB"] = app.peakResidentMiB();
        state.counters["residentMiB"] = app.residentMiB();
    }
}
BENCHMARK(BM_TextCaptureToWritten)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A full default history of texts: 20 copies of 2 MB, each written before the next.
void BM_ResidentAfterTwentyTwoMBTexts(benchmark::State& state) {
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const double before = app.residentMiB();
        for (int i = 0; i < 20; ++i) {
            const std::string marker = "END-OF-TEXT-" + std::to_string(i) + "-";
            owner().writeString(bigText(2u << 20, marker));
            if (!app.waitForWritten(marker, 2u << 20, 60)) {
                state.SkipWithError("a text was not written");
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        state.counters["beforeMiB"] = before;
        state.counters["residentMiB"] = app.residentMiB();
        state.counters["peakMiB"] = app.peakResidentMiB();
    }
}
BENCHMARK(BM_ResidentAfterTwentyTwoMBTexts)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 20 screenshots copied one after another (each recognised as text in the background): resident
// memory right after the last is written, and once the recognition engine was released after its
// minute of rest.
void BM_ResidentAfterTwentyScreenshots(benchmark::State& state) {
    std::vector<Bytes> shots;
    for (unsigned i = 0; i < 20; ++i) shots.push_back(screenshotPNG(i));
    for (auto _ : state) {
        App app;
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        const double before = app.residentMiB();
        for (std::size_t i = 0; i < shots.size(); ++i) {
            owner().writeItems({PasteboardItem{{{PasteboardType::Png, SharedBytes(shots[i])}}}});
            const std::size_t images = i + 1;
            if (!App::waitFor(
                    [&] {
                        const std::string file = readWholeFile(app.historyFile()).value_or("");
                        std::size_t n = 0;
                        for (auto at = file.find("\"imagePNGData\""); at != std::string::npos;
                             at = file.find("\"imagePNGData\"", at + 1))
                            ++n;
                        return n >= images;
                    },
                    60)) {
                state.SkipWithError("a screenshot was not written");
                return;
            }
        }
        state.counters["beforeMiB"] = before;
        state.counters["rightAfterMiB"] = app.residentMiB();
        state.counters["peakMiB"] = app.peakResidentMiB();
        std::this_thread::sleep_for(std::chrono::seconds(70));
        state.counters["after70sMiB"] = app.residentMiB();
    }
}
BENCHMARK(BM_ResidentAfterTwentyScreenshots)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A history of 200 short clips, restored at launch; after 5 s of rest, the processor time of the next
// minute in which nothing happens.
void BM_IdleMinuteWith200Clips(benchmark::State& state) {
    std::string history = "{\"entries\":[";
    for (int i = 0; i < 200; ++i) {
        if (i) history += ",";
        history += R"({"id":"00000000-0000-4000-8000-)" + std::string(12 - std::to_string(i).size(), '0') +
                   std::to_string(i) + R"(","text":"clip number )" + std::to_string(i) +
                   R"( https://example.com/)" + std::to_string(i) + R"(","autoTags":[],"copiedAt":)" +
                   std::to_string(787061000 + i) + R"(,"pinned":false,"usageCount":0})";
    }
    history += "]}";
    for (auto _ : state) {
        App app(history);
        if (!app.launched()) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double before = app.processCpu();
        std::this_thread::sleep_for(std::chrono::seconds(60));
        state.counters["cpuSPerMinute"] = app.processCpu() - before;
    }
}
BENCHMARK(BM_IdleMinuteWith200Clips)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("bench_app_capture: skipped, no X display ($DISPLAY is not set)\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
