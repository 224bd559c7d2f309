// The running application's processor time while nothing is asked of it, and while a celebration is
// shown with its confetti falling: per cent of one core over a span of seconds, of the whole process and
// of its main thread (which draws the confetti), from the threads' schedstat (nanoseconds) and from the
// 10 ms ticks of /proc/<pid>/stat, with the resident memory. Each case starts corvane anew in folders of
// its own, under a private X server with a window manager and a tray host (it runs itself there). A
// celebration is brought on the way a user meets one: the copy that completes an achievement.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app_bench_support.h"
#include "base/base64.h"
#include "base/files.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using bench::Clock;
using bench::mainThreadRunSeconds;
using bench::processCpuSeconds;
using bench::processRunSeconds;
using bench::residentMiB;
using bench::secondsSince;
using bench::waitFor;

constexpr double kMeasuredSeconds = 10.0;

std::string output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) return {};
    return process.readAllStandardOutput().toStdString();
}

bool copyWithXclip(const std::string& text) {
    QProcess process;
    process.start("xclip", {"-selection", "clipboard", "-i"});
    if (!process.waitForStarted(5000)) return false;
    process.write(text.data(), static_cast<qint64>(text.size()));
    process.closeWriteChannel();
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

bool celebrationShown() {
    const QString title = QString::fromStdString(texts::achievementUnlockedTitle());
    return !output("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).empty();
}

// A snapshot one clip short of an achievement: the next copy unlocks it and its celebration shows.
constexpr const char* kOneClipShort =
    R"({"clipsCaptured":249,"pastes":0,"plainTextPastes":0,"richPastes":0,"charactersPasted":0,)"
    R"("appendCopies":0,"translations":0,"snippetsCreated":0,"pins":0,"smartFolderPastes":0,"menuOpens":0,)"
    R"("longestClip":0,"sourceBundleIDs":[],"activeDayKeys":[],"unlockedAt":{}})";

void measure(benchmark::State& state, pid_t pid) {
    const double ticksBefore = processCpuSeconds(pid);
    const double runBefore = processRunSeconds(pid);
    const double mainBefore = mainThreadRunSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasuredSeconds));
    const double seconds = secondsSince(start);
    state.counters["runPercentOfCore"] = (processRunSeconds(pid) - runBefore) / seconds * 100;
    state.counters["mainThreadPercentOfCore"] = (mainThreadRunSeconds(pid) - mainBefore) / seconds * 100;
    state.counters["cpuPercentOfCore"] = (processCpuSeconds(pid) - ticksBefore) / seconds * 100;
    state.counters["residentMiB"] = residentMiB(pid);
}

// celebration 0: corvane launched and left alone (the first seconds of its launch left out);
// celebration 1: a celebration shown, measured once its confetti falls.
void BM_AppProcessorTime(benchmark::State& state) {
    const bool celebration = state.range(0) == 1;
    state.SetLabel(celebration ? "celebration shown" : "idle");
    for (auto _ : state) {
        bench::PrivateCorvane corvane("corvane-bench-celebration");
        std::string defaults = R"({"launchAtLoginPromptShown": {"type": "bool", "value": true})";
        if (celebration)
            defaults += R"(, "corvane.achievementSnapshot.v1": {"type": "data", "value": ")" +
                        base64Encode(Bytes(kOneClipShort,
                                           kOneClipShort + std::char_traits<char>::length(kOneClipShort))) +
                        R"("})";
        writeFileAtomically(corvane.root() / "config/corvane/defaults.json", defaults + "}");
        if (!corvane.start()) {
            state.SkipWithError("corvane did not start");
            return;
        }
        // The launch's own work (the idle warm-ups after it included) is over well within this.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        if (celebration) {
            if (!copyWithXclip("counted copy") || !waitFor(celebrationShown, 20)) {
                state.SkipWithError("no celebration showed after the copy that completes an achievement");
                return;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        measure(state, corvane.pid());
    }
}
BENCHMARK(BM_AppProcessorTime)
    ->ArgName("celebration")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    return corvane::bench::runBenchmarksOnPrivateDisplay("bench_app_celebration", argc, argv);
}
