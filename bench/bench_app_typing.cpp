// What typing in another application costs the running corvane: 1,000 keys pressed and let go through
// XTest into a window of this program that has the keyboard focus, at about a fast typist's pace, beside
// the same span of seconds with no key. Counted over every thread of corvane: its time on a processor
// (/proc/<pid>/task/*/schedstat) and how often its threads went to sleep waiting for something and were
// woken (voluntary_ctxt_switches of /proc/<pid>/task/*/status), of the main thread alone too. corvane
// starts anew in folders of its own, under a private X server with a window manager and a tray host (it
// runs itself there).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "app_bench_support.h"
#include "base/files.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvane {
namespace {

using bench::Clock;
using bench::processSchedstat;
using bench::secondsSince;

constexpr int kKeys = 1000;
// Between a key's press and its release, and between one key and the next.
constexpr std::chrono::milliseconds kKeyStep{4};

// The voluntary context switches of one thread: each is a sleep that something woke it from.
double voluntarySwitches(const std::filesystem::path& status) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stod(line.substr(24));
    return 0;
}

struct Wakes {
    double all = 0;
    double main = 0;
    int threadsWoken = 0;  // threads woken at least once a ten keys
};

std::map<std::string, double> switchesByThread(pid_t pid) {
    std::map<std::string, double> out;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        out[task.path().filename().string()] = voluntarySwitches(task.path() / "status");
    return out;
}

Wakes wakesBetween(pid_t pid, const std::map<std::string, double>& before,
                   const std::map<std::string, double>& after) {
    Wakes wakes;
    for (const auto& [tid, count] : after) {
        const auto it = before.find(tid);
        const double woken = count - (it == before.end() ? 0 : it->second);
        wakes.all += woken;
        if (tid == std::to_string(pid)) wakes.main = woken;
        if (woken >= kKeys / 10) ++wakes.threadsWoken;
    }
    return wakes;
}

// A plain window of this program that takes the keyboard focus: the keys typed go there, not to corvane.
class TypingTarget {
  public:
    TypingTarget() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 300, 100, 0, 0, 0xffffff);
        XStoreName(display_, window_, "typing beside corvane");
        XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~TypingTarget() {
        if (display_ == nullptr) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    bool focus() {
        if (display_ == nullptr) return false;
        return bench::waitFor(
            [&] {
                XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
                XSync(display_, False);
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(display_, &focus, &revert);
                return focus == window_;
            },
            10);
    }
    void type(int keys) {
        static const KeySym letters[] = {XK_t, XK_h,     XK_e,     XK_space, XK_q, XK_u,     XK_i,
                                         XK_c, XK_k,     XK_space, XK_b,     XK_r, XK_o,     XK_w,
                                         XK_n, XK_space, XK_f,     XK_o,     XK_x, XK_period};
        for (int i = 0; i < keys; ++i) {
            const ::KeyCode key = XKeysymToKeycode(display_, letters[i % std::size(letters)]);
            for (const Bool down : {True, False}) {
                XTestFakeKeyEvent(display_, key, down, CurrentTime);
                XSync(display_, False);
                drain();
                std::this_thread::sleep_for(kKeyStep);
            }
        }
    }

  private:
    void drain() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }
    Display* display_;
    Window window_ = 0;
};

// typing 0: the span of seconds the keys take, with no key; typing 1: the 1,000 keys.
void BM_TypingBesideCorvane(benchmark::State& state) {
    const bool typing = state.range(0) == 1;
    state.SetLabel(typing ? "1000 keys typed elsewhere" : "the same span, no key");
    for (auto _ : state) {
        bench::PrivateCorvane corvane("corvane-bench-typing");
        writeFileAtomically(corvane.root() / "config/corvane/defaults.json",
                            R"({"launchAtLoginPromptShown": {"type": "bool", "value": true}})");
        if (!corvane.start()) {
            state.SkipWithError("corvane did not start");
            return;
        }
        TypingTarget target;
        // The launch's own work is over well within this.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        if (!target.focus()) {
            state.SkipWithError("the typing window did not get the keyboard focus");
            return;
        }
        const pid_t pid = corvane.pid();
        const auto runBefore = processSchedstat(pid).runSeconds;
        const auto switchesBefore = switchesByThread(pid);
        const auto start = Clock::now();
        if (typing)
            target.type(kKeys);
        else
            std::this_thread::sleep_for(2 * kKeys * kKeyStep * 1.15);
        // What the last keys woke is counted too.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double seconds = secondsSince(start);
        const Wakes wakes = wakesBetween(pid, switchesBefore, switchesByThread(pid));
        state.counters["cpuMs"] = (processSchedstat(pid).runSeconds - runBefore) * 1000;
        state.counters["wakeups"] = wakes.all;
        state.counters["mainThreadWakeups"] = wakes.main;
        state.counters["threadsWokenByKeys"] = wakes.threadsWoken;
        state.counters["seconds"] = seconds;
    }
}
BENCHMARK(BM_TypingBesideCorvane)
    ->ArgName("typing")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnPrivateDisplay("bench_app_typing", argc, argv);
}
