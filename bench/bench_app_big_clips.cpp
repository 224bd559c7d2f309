// The real application under a private X server (window manager and tray host) with four one-line texts
// of 50 MB each in its history (a minified file or a Base64 blob: no blank, no line break), the worst case
// for whatever is worked out per clip. Two ways of getting them there: in the history file at start, as a
// Corvane of an earlier session wrote it, or copied while it runs. Measured in each:
//   - the start: from the process's start to its status menu shown by the open-menu hot key (pressed
//     once it watches the clipboard), and the processor time and peak resident memory until it rests;
//   - opening and closing the menu with the hot key and Escape: the press to the menu's MapNotify, Escape
//     to its UnmapNotify, the processor time of each cycle (all threads and the main thread);
//   - a small copy beside the big clips: the processor time until the history file holds it and the
//     application rests (the write of the whole file included), and the resident memory after it.
// And one 50 MB text copied by owners that send it in pieces each their own way: the processor time until
// it is in the history file and the application rests, and the peak resident memory meanwhile; a copy
// past the largest clip kept, sent in pieces with no size announced: the resident memory before, at its
// peak and once the read was given up.
// The program runs itself again under scripts/with-xvfb.sh; it skips when Xvfb, matchbox-window-manager or
// trayer is missing. $CORVANE_BENCH_APP names another build to run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "app_bench_support.h"
#include "base/base64.h"
#include "base/files.h"
#include "history/history_file.h"
#include "platform/desktop/x11_pasteboard.h"

// Last: they bring in Xlib, whose macros must not meet the Qt headers.
#include "menu_observer.h"
#include "selection_test_owner.h"

extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::mainThreadRunSeconds;
using bench::maximum;
using bench::median;
using bench::processRunSeconds;
using bench::secondsSince;
using bench::waitFor;
using Observer = bench::MenuObserver;

constexpr std::size_t kBigClips = 4;
constexpr int kOpenings = 4;
constexpr int kSmallCopies = 3;
// Generous: before the costs were bounded, a start over these clips took minutes on a loaded machine.
constexpr double kLimit = 600;

// A one-line text of `bytes` bytes: the Base64 text of noise, different for each seed, after a head that
// names it (and holds no "/", which the history file escapes).
std::string blobHead(unsigned seed) {
    return "BigClip" + std::to_string(seed) + "-";
}
std::string oneLineBlob(std::size_t bytes, unsigned seed) {
    std::mt19937_64 rng(seed);
    Bytes noise(bytes / 4 * 3);
    for (std::size_t i = 0; i + 8 <= noise.size(); i += 8) {
        const std::uint64_t word = rng();
        std::memcpy(noise.data() + i, &word, 8);
    }
    std::string text = blobHead(seed) + base64Encode(noise);
    text.resize(bytes, 'A');
    return text;
}

const std::vector<std::string>& bigClips() {
    static const std::vector<std::string> clips = [] {
        std::vector<std::string> all;
        for (unsigned i = 0; i < kBigClips; ++i) all.push_back(oneLineBlob(std::size_t{50} << 20, i + 1));
        return all;
    }();
    return clips;
}

// The history file an earlier session left: the big clips, newest first, with the tags its capture gave
// such a text, and ten short clips below them.
bool writeHistoryWithBigClips(const fs::path& file) {
    ClipboardHistoryStoreData data;
    int age = 0;
    for (const auto& text : bigClips()) {
        PersistedRecentClipboardEntry record;
        record.id = Uuid::random();
        record.text = text;
        record.autoTags = {"pullRequest", "date", "iban"};
        record.copiedAt = Date::fromSecondsSince1970(1.7e9 - age++);
        data.entries.push_back(std::move(record));
    }
    for (int i = 0; i < 10; ++i) {
        PersistedRecentClipboardEntry record;
        record.id = Uuid::random();
        record.text = "short clip " + std::to_string(i) + " https://example.com/" + std::to_string(i);
        record.autoTags = {"url"};
        record.copiedAt = Date::fromSecondsSince1970(1.7e9 - age++);
        data.entries.push_back(std::move(record));
    }
    HistoryFileEncoder encoder;
    return static_cast<bool>(writeHistoryFile(file, encoder.encode(data)));
}

// The clipboard owner of every case: this process.
X11Pasteboard& owner() {
    static X11Pasteboard pasteboard;
    return pasteboard;
}

// One corvane in folders of its own; the status menu rather than the custom panel opens on the hot key
// when `statusMenu`.
class App {
  public:
    App() : corvane_("corvane-bench-big-clips") {}

    fs::path historyFile() const { return corvane_.root() / "data/CorvaneMenuBar/clipboard-history.json"; }

    bool start(bool statusMenu) {
        std::string defaults = R"({"launchAtLoginPromptShown": {"type": "bool", "value": true})";
        if (statusMenu) defaults += R"(, "customMenuEnabled": {"type": "bool", "value": false})";
        writeFileAtomically(corvane_.root() / "config/corvane/defaults.json", defaults + "}");
        started_ = Clock::now();
        return corvane_.start();
    }
    Clock::time_point startedAt() const { return started_; }

    bool waitForLaunch(double limit) const {
        return waitFor(
            [&] {
                return readWholeFile(corvane_.errorLog())
                           .value_or("")
                           .find("launched, watching the clipboard") != std::string::npos;
            },
            limit);
    }

    pid_t pid() const { return corvane_.pid(); }
    fs::path errorLog() const { return corvane_.errorLog(); }
    double run() const { return processRunSeconds(corvane_.pid()); }
    double mainRun() const { return mainThreadRunSeconds(corvane_.pid()); }
    double residentMiB() const { return bench::residentMiB(corvane_.pid()); }
    double peakResidentMiB() const { return bench::peakResidentMiB(corvane_.pid()); }
    void resetPeak() const { bench::resetPeakResident(corvane_.pid()); }

    // Waits until the process has used no processor time for `quiet` seconds; false after `limit`.
    bool waitUntilQuiet(double quiet, double limit) const {
        return bench::waitUntilQuiet([&] { return run(); }, quiet, limit, std::chrono::milliseconds(50),
                                     0.002);
    }

    // Whether the head of the history file holds `marker` (the newest clip is its first record).
    bool waitForRecorded(const std::string& marker, double limit) const {
        return waitFor(
            [&] {
                const int fd = ::open(historyFile().c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) return false;
                std::string head(4096, '\0');
                const ssize_t n = ::read(fd, head.data(), head.size());
                ::close(fd);
                return n > 0 && head.substr(0, static_cast<std::size_t>(n)).find(marker) != std::string::npos;
            },
            limit);
    }

  private:
    bench::PrivateCorvane corvane_;
    Clock::time_point started_;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Opens the menu with the hot key and closes it with Escape, kOpenings times.
bool openAndClose(benchmark::State& state, App& app, Observer& observer) {
    std::vector<double> visibleMs, closedMs, runMs, mainMs;
    for (int i = 0; i < kOpenings; ++i) {
        observer.drain();
        const double runBefore = app.run();
        const double mainBefore = app.mainRun();
        const auto pressed = observer.pressOpenMenuHotKey(640, 400);
        const auto mapped = observer.waitForMenuMap(kLimit);
        if (!mapped) {
            state.SkipWithError("the menu did not show after the open-menu hot key");
            return false;
        }
        visibleMs.push_back(ms(mapped->second - pressed));
        app.waitUntilQuiet(0.3, kLimit);
        const auto escaped = observer.pressEscape();
        const auto unmapped = observer.waitForUnmap(mapped->first, kLimit);
        if (!unmapped) {
            state.SkipWithError("Escape did not close the menu");
            return false;
        }
        closedMs.push_back(ms(*unmapped - escaped));
        app.waitUntilQuiet(0.5, kLimit);
        runMs.push_back((app.run() - runBefore) * 1000);
        mainMs.push_back((app.mainRun() - mainBefore) * 1000);
    }
    state.counters["openVisibleMedianMs"] = median(visibleMs);
    state.counters["openVisibleMaxMs"] = maximum(visibleMs);
    state.counters["escapeClosedMedianMs"] = median(closedMs);
    state.counters["escapeClosedMaxMs"] = maximum(closedMs);
    state.counters["cyclePerOpeningMedianMs"] = median(runMs);
    state.counters["cycleMainThreadMedianMs"] = median(mainMs);
    state.counters["cycleMainThreadMaxMs"] = maximum(mainMs);
    state.counters["openedResidentMiB"] = app.residentMiB();
    return true;
}

// Small copies beside the big clips: the processor time each costs until it is in the file and the
// application rests.
bool smallCopies(benchmark::State& state, App& app) {
    std::vector<double> costs;
    for (int copy = 1; copy <= kSmallCopies; ++copy) {
        const std::string marker = "small copy " + std::to_string(copy) + " beside the big clips";
        const double before = app.run();
        if (!owner().writeString(marker)) {
            state.SkipWithError("the clipboard refused the copy");
            return false;
        }
        if (!app.waitForRecorded(marker, kLimit) || !app.waitUntilQuiet(0.5, kLimit)) {
            state.SkipWithError("a small copy was not written");
            return false;
        }
        costs.push_back((app.run() - before) * 1000);
    }
    state.counters["smallCopyMedianMs"] = median(costs);
    state.counters["smallCopyMaxMs"] = maximum(costs);
    state.counters["residentMiB"] = app.residentMiB();
    return true;
}

// The big clips in the history file at start: the start until the menu shows, then the openings and the
// small copies.
void BM_BigClipsInHistoryAtStart(benchmark::State& state) {
    const bool statusMenu = state.range(0) == 1;
    state.SetLabel(statusMenu ? "status menu" : "custom panel");
    for (auto _ : state) {
        App app;
        if (!writeHistoryWithBigClips(app.historyFile())) {
            state.SkipWithError("cannot write the history");
            return;
        }
        Observer observer;
        if (!observer.connected() || !app.start(statusMenu) || !app.waitForLaunch(kLimit)) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        state.counters["launchedS"] = secondsSince(app.startedAt());
        observer.drain();
        observer.pressOpenMenuHotKey(640, 400);
        const auto mapped = observer.waitForMenuMap(kLimit);
        if (!mapped) {
            state.SkipWithError("the menu did not show after the start");
            return;
        }
        state.counters["startToMenuS"] =
            std::chrono::duration<double>(mapped->second - app.startedAt()).count();
        observer.pressEscape();
        observer.waitForUnmap(mapped->first, kLimit);
        app.waitUntilQuiet(1.0, kLimit);
        state.counters["startRestedS"] = secondsSince(app.startedAt());
        state.counters["startCpuS"] = app.run();
        state.counters["startPeakMiB"] = app.peakResidentMiB();
        state.counters["startRestedMiB"] = app.residentMiB();
        if (!openAndClose(state, app, observer) || !smallCopies(state, app)) return;
    }
}
BENCHMARK(BM_BigClipsInHistoryAtStart)
    ->ArgName("statusMenu")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The big clips copied while the application runs (each waited for in the history file), then the
// openings and the small copies.
void BM_BigClipsCopiedLive(benchmark::State& state) {
    const bool statusMenu = state.range(0) == 1;
    state.SetLabel(statusMenu ? "status menu" : "custom panel");
    for (auto _ : state) {
        App app;
        Observer observer;
        if (!observer.connected() || !app.start(statusMenu) || !app.waitForLaunch(kLimit)) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        app.waitUntilQuiet(1.0, kLimit);
        const double before = app.run();
        app.resetPeak();
        for (unsigned i = 0; i < kBigClips; ++i) {
            if (!owner().writeString(bigClips()[i])) {
                state.SkipWithError("the clipboard refused a big copy");
                return;
            }
            if (!app.waitForRecorded(blobHead(i + 1), kLimit) || !app.waitUntilQuiet(1.0, kLimit)) {
                state.SkipWithError("a big copy was not written");
                return;
            }
        }
        state.counters["bigCopiesCpuS"] = app.run() - before;
        state.counters["bigCopiesPeakMiB"] = app.peakResidentMiB();
        if (!openAndClose(state, app, observer) || !smallCopies(state, app)) return;
    }
}
BENCHMARK(BM_BigClipsCopiedLive)
    ->ArgName("statusMenu")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// How a big copy's owner sends it.
enum class Sender {
    ours,          // this process's own pasteboard: pieces of 256 KiB, its size announced
    xclip,         // pieces of about 1 MiB, no size announced
    smallPieces,   // pieces of 4,000 bytes with its size, as Tk sends
    smallNoSize,   // pieces of 4,000 bytes and no size
    belowMapping,  // pieces of 64 KiB (under the size the allocator maps on its own) and no size
};

const char* nameOf(Sender sender) {
    switch (sender) {
        case Sender::ours:
            return "pieces of 256 KiB with its size";
        case Sender::xclip:
            return "xclip: pieces of 1 MiB, no size";
        case Sender::smallPieces:
            return "pieces of 4,000 bytes with its size, as Tk";
        case Sender::smallNoSize:
            return "pieces of 4,000 bytes, no size";
        case Sender::belowMapping:
            return "pieces of 64 KiB, no size";
    }
    return "";
}

// Owns the clipboard with `text` while it lives, sent the way `sender` says.
class BigCopy {
  public:
    BigCopy(Sender sender, const std::string& text, const fs::path& folder) {
        switch (sender) {
            case Sender::ours:
                ok_ = static_cast<bool>(owner().writeString(text));
                break;
            case Sender::xclip: {
                const fs::path file = folder / "big-copy.txt";
                ok_ = static_cast<bool>(writeFileAtomically(file, text));
                std::string path = file.string();
                char xclip[] = "xclip", quiet[] = "-quiet", selection[] = "-selection",
                     clipboard[] = "clipboard", in[] = "-i";
                char* argv[] = {xclip, quiet, selection, clipboard, in, path.data(), nullptr};
                posix_spawn_file_actions_t actions;
                posix_spawn_file_actions_init(&actions);
                posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
                if (posix_spawnp(&xclip_, "xclip", &actions, nullptr, argv, environ) != 0) xclip_ = -1;
                posix_spawn_file_actions_destroy(&actions);
                ok_ = ok_ && xclip_ > 0;
                break;
            }
            default: {
                testing::TestOwnerBehaviour behaviour;
                behaviour.pieceBytes = sender == Sender::belowMapping ? 64 * 1024 : 4000;
                if (sender != Sender::smallPieces) behaviour.announcedBytes = -1;
                test_ = std::make_unique<testing::TestOwner>(
                    std::vector<testing::TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", text}},
                    behaviour);
                ok_ = test_->owns();
                break;
            }
        }
    }
    ~BigCopy() {
        if (xclip_ > 0) {
            ::kill(xclip_, SIGTERM);
            ::waitpid(xclip_, nullptr, 0);
        }
    }
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
    pid_t xclip_ = -1;
    std::unique_ptr<testing::TestOwner> test_;
};

// One 50 MB text copied while the application runs: the processor time until it is in the history file
// and the application rests, and the peak resident memory meanwhile.
void BM_BigTextCopiedInPieces(benchmark::State& state) {
    const auto sender = static_cast<Sender>(state.range(0));
    state.SetLabel(nameOf(sender));
    for (auto _ : state) {
        App app;
        if (!app.start(true) || !app.waitForLaunch(kLimit)) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        app.waitUntilQuiet(1.0, kLimit);
        const double before = app.run();
        const double residentBefore = app.residentMiB();
        app.resetPeak();
        BigCopy copy(sender, bigClips()[0], app.historyFile().parent_path());
        if (!copy.ok()) {
            state.SkipWithError("the big copy was not made");
            return;
        }
        const auto copied = Clock::now();
        if (!app.waitForRecorded(blobHead(1), kLimit) || !app.waitUntilQuiet(1.0, kLimit)) {
            state.SkipWithError("the big copy was not written");
            return;
        }
        state.counters["recordedS"] = secondsSince(copied);
        state.counters["cpuS"] = app.run() - before;
        state.counters["residentBeforeMiB"] = residentBefore;
        state.counters["peakMiB"] = app.peakResidentMiB();
        state.counters["residentAfterMiB"] = app.residentMiB();
    }
    // The next case's application finds a small copy on the clipboard at its start (or, refused, the
    // owner of this one's, which it reads as well).
    static_cast<void>(owner().writeString("after a big copy"));
}
BENCHMARK(BM_BigTextCopiedInPieces)
    ->ArgName("sender")
    ->Arg(static_cast<int>(Sender::ours))
    ->Arg(static_cast<int>(Sender::xclip))
    ->Arg(static_cast<int>(Sender::smallPieces))
    ->Arg(static_cast<int>(Sender::smallNoSize))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A 300 MB text, past the largest clip kept (256 MiB), sent in pieces with no size announced, so that the
// read goes on up to the largest clip: the resident memory before, at the peak, and once the read was
// given up and the application rests.
void BM_CopyPastTheLargestClip(benchmark::State& state) {
    const auto sender = static_cast<Sender>(state.range(0));
    state.SetLabel(nameOf(sender));
    for (auto _ : state) {
        App app;
        if (!app.start(true) || !app.waitForLaunch(kLimit)) {
            state.SkipWithError("corvane did not launch");
            return;
        }
        app.waitUntilQuiet(1.0, kLimit);
        const double residentBefore = app.residentMiB();
        const double before = app.run();
        app.resetPeak();
        const std::string text = oneLineBlob(std::size_t{300} << 20, 9);
        BigCopy copy(sender, text, app.historyFile().parent_path());
        if (!copy.ok()) {
            state.SkipWithError("the big copy was not made");
            return;
        }
        const bool givenUp = waitFor(
            [&] {
                return readWholeFile(app.errorLog()).value_or("").find("passed the largest clip") !=
                       std::string::npos;
            },
            kLimit);
        if (!givenUp || !app.waitUntilQuiet(1.0, kLimit)) {
            state.SkipWithError("the read was not given up");
            return;
        }
        state.counters["cpuS"] = app.run() - before;
        state.counters["residentBeforeMiB"] = residentBefore;
        state.counters["peakMiB"] = app.peakResidentMiB();
        state.counters["residentAfterMiB"] = app.residentMiB();
    }
    static_cast<void>(owner().writeString("after a big copy"));
}
BENCHMARK(BM_CopyPastTheLargestClip)
    ->ArgName("sender")
    ->Arg(static_cast<int>(Sender::xclip))
    ->Arg(static_cast<int>(Sender::belowMapping))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnPrivateDisplay("bench_app_big_clips", argc, argv);
}
