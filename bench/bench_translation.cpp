// Language detection on the real recognizer, and the on-device translation of a copied text on the real
// engine, as processor time of everything it runs: this process, the processes it started and reaped
// (getrusage) and the stages it keeps running (their time on a processor, from /proc), with the resident
// memory of those stages. The engine's own shell wrapper, run as the translator ran it before, is the
// baseline.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "app_bench_support.h"
#include "paste/translation_controller.h"
#include "paste/translation_languages.h"
#include "platform/apertium_modes.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"
#include "platform/desktop/piped_process.h"

namespace corvane {
namespace {

const std::string kSentence = "The weather is lovely today and we are going for a long walk in the park. ";
// The copied sentences of the measurements.
const std::string kSpanishSentence = "El gato negro duerme en la casa grande de mi abuela.";
const std::string kFrenchSentence = "Nous allons au marché avec nos enfants demain matin.";

std::string englishText(std::size_t length) {
    std::string text;
    while (text.size() < length) text += kSentence;
    text.resize(length);
    return text;
}

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// This process and its reaped children, user and system.
double ownAndReapedSeconds() {
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

double runningSeconds(const std::vector<pid_t>& processes) {
    double total = 0;
    for (const pid_t pid : processes) total += bench::processRunSeconds(pid);
    return total;
}

// Resident memory of the kept stages: their resident sizes added up, and their proportional share
// (shared libraries and data counted once across them).
void reportStages(benchmark::State& state, const std::vector<pid_t>& processes) {
    double resident = 0;
    double proportional = 0;
    for (const pid_t pid : processes) {
        resident += std::max(0.0, bench::residentMiB(pid));
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string line;
        while (std::getline(rollup, line))
            if (line.rfind("Pss:", 0) == 0) proportional += std::stod(line.substr(4)) / 1024.0;
    }
    state.counters["stages"] = static_cast<double>(processes.size());
    state.counters["stages_rss_MiB"] = resident;
    state.counters["stages_pss_MiB"] = proportional;
    state.counters["self_rss_MiB"] = bench::residentMiB();
}

void BM_DetectDominantLanguage(benchmark::State& state) {
    CompactLanguageRecognizer recognizer;
    const LocalePreferences locale{{"en-US"}, "en-US"};
    const std::string text = englishText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(detectDominantLanguage(recognizer, text, locale));
}
BENCHMARK(BM_DetectDominantLanguage)->Arg(200)->Arg(10 * 1024)->Unit(benchmark::kMicrosecond);

// A copied sentence's translation with the stages already running, as every copy after the first of its
// language finds them. Arg 0: Spanish into English (one mode); 1: French into English (two, through
// Spanish).
void BM_SentenceTranslation(benchmark::State& state) {
    const bool french = state.range(0) == 1;
    const std::string& text = french ? kFrenchSentence : kSpanishSentence;
    ApertiumTranslator translator;
    const std::atomic<bool> cancelled{false};
    if (!translator.translate(french ? "fr" : "es", "en", text, cancelled)) {
        state.SkipWithError("the pair is not installed");
        return;
    }
    const auto processes = translator.runningProcesses();
    const double before = ownAndReapedSeconds() + runningSeconds(processes);
    for (auto _ : state)
        benchmark::DoNotOptimize(translator.translate(french ? "fr" : "es", "en", text, cancelled));
    const double cpu = ownAndReapedSeconds() + runningSeconds(processes) - before;
    state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
    reportStages(state, translator.runningProcesses());
}
BENCHMARK(BM_SentenceTranslation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The first sentence of a language, which starts the pair's stages (and stops them again, as quitting
// does).
void BM_FirstSentenceTranslation(benchmark::State& state) {
    const bool french = state.range(0) == 1;
    const std::string& text = french ? kFrenchSentence : kSpanishSentence;
    const std::atomic<bool> cancelled{false};
    const double before = ownAndReapedSeconds();
    for (auto _ : state) {
        ApertiumTranslator translator;
        if (!translator.translate(french ? "fr" : "es", "en", text, cancelled))
            state.SkipWithError("the pair is not installed");
    }
    state.counters["cpu_ms"] =
        1000 * (ownAndReapedSeconds() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstSentenceTranslation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The baseline: each mode run by the engine's shell wrapper, `apertium -u <mode>`, as a process of its own
// per translation.
void BM_ShellWrapperTranslation(benchmark::State& state) {
    const bool french = state.range(0) == 1;
    const std::vector<std::string> modes =
        french ? std::vector<std::string>{"fr-es", "spa-eng"} : std::vector<std::string>{"spa-eng"};
    const std::atomic<bool> cancelled{false};
    PipedProcessOptions options;
    options.environment = {"LC_ALL=C.UTF-8"};
    const double before = ownAndReapedSeconds();
    for (auto _ : state) {
        std::string current = french ? kFrenchSentence : kSpanishSentence;
        for (const auto& mode : modes) {
            auto run = runPipedProcess({"apertium", "-u", mode}, current, cancelled, options);
            if (!run.succeeded()) state.SkipWithError("the pair is not installed");
            current = run.output;
        }
        benchmark::DoNotOptimize(current);
    }
    state.counters["cpu_ms"] =
        1000 * (ownAndReapedSeconds() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShellWrapperTranslation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

std::string bigSpanishClip() {
    std::string clip;
    while (clip.size() < 5 * 1024 * 1024) clip += kSpanishSentence + " ";
    return clip;
}

// A 5 MB Spanish clip through the task body of a copy's translation, recognizer and engine included,
// with the stages running: only the start the row can show is translated.
void BM_BigClipTranslation(benchmark::State& state) {
    ApertiumTranslator translator;
    CompactLanguageRecognizer recognizer{"/usr/share/libexttextcat/",
                                         [&] { return translator.sourceLanguages(); }};
    const LocalePreferences locale{{"en-US"}, "en-US"};
    const std::string clip = bigSpanishClip();
    const std::atomic<bool> cancelled{false};
    TranslationController::runClipboardTranslation(&recognizer, &translator, locale, "en", clip, cancelled);
    const auto processes = translator.runningProcesses();
    const double before = ownAndReapedSeconds() + runningSeconds(processes);
    for (auto _ : state) {
        auto result = TranslationController::runClipboardTranslation(&recognizer, &translator, locale, "en",
                                                                     clip, cancelled);
        if (!result || result->kind != TranslationOutcome::translated) state.SkipWithError("not translated");
        benchmark::DoNotOptimize(result);
    }
    state.counters["cpu_ms"] = 1000 * (ownAndReapedSeconds() + runningSeconds(processes) - before) /
                               static_cast<double>(state.iterations());
    reportStages(state, translator.runningProcesses());
}
BENCHMARK(BM_BigClipTranslation)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline of the big clip: all of it handed to the shell wrapper, stopped at the translation's 6 s
// time-out as the request was.
void BM_ShellWrapperBigClip(benchmark::State& state) {
    const std::string clip = bigSpanishClip();
    const std::atomic<bool> cancelled{false};
    const double before = ownAndReapedSeconds();
    for (auto _ : state) {
        PipedProcessOptions options;
        options.environment = {"LC_ALL=C.UTF-8"};
        options.deadline =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<int>(TranslationController::kTranslationTimeout * 1000));
        benchmark::DoNotOptimize(runPipedProcess({"apertium", "-u", "spa-eng"}, clip, cancelled, options));
    }
    state.counters["cpu_ms"] =
        1000 * (ownAndReapedSeconds() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShellWrapperBigClip)->Unit(benchmark::kMillisecond)->Iterations(1);

// One busy loop a processor for as long as it lives: a machine whose every core is taken by other work.
// Each loop is killed with this process, however it ends.
class BusyLoops {
  public:
    BusyLoops() {
        const pid_t parent = ::getpid();
        const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent) ::_exit(0);
                volatile unsigned long spins = 0;
                for (;;) spins = spins + 1u;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyLoops() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

  private:
    std::vector<pid_t> pids_;
};

// The detector takes it for Galician; the Spanish pair's analyser knows every word of it.
const std::string kSpanishTakenForGalician = "¿Has terminado ya los deberes de matemáticas?";

// The baseline analyser, as the check ran it before: the pair's analyser started for each text, on its
// own, and given up after 1.5 s on the clock.
std::optional<AnalysedWords> analysedByAFreshAnalyser(const std::string& text) {
    std::ifstream in("/usr/share/apertium/modes/spa-eng.mode");
    const std::string modeFile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto stages = parseApertiumModeStages(modeFile, "-n");
    const auto analyser = stages ? apertiumAnalyserStage(*stages) : std::nullopt;
    if (!analyser) return std::nullopt;
    PipedProcessOptions options;
    options.environment = {"LC_ALL=C.UTF-8"};
    options.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    options.maxOutput = 64 * text.size() + 64 * 1024;
    const std::atomic<bool> never{false};
    const auto run = runPipedProcess(*analyser, apertiumEscaped(text) + "\n", never, options);
    if (!run.succeeded()) return std::nullopt;
    return countAnalysedWords(run.output);
}

// The close-relative check of a Spanish sentence the detector takes for Galician, per text after the
// first (which starts what the check keeps), with every core busy: one busy loop a processor beside the
// check (Arg 0), or with the check, and the processes it starts, at the lowest priority beside them,
// which leaves it what a load of hundreds would (Arg 1). Its time on the clock per text, its processor
// time (this process, its reaped children and the analysers kept running), and the share of texts
// decided as Spanish (1 on a quiet machine). Second argument: 0 the analyser kept running; 1 the
// baseline, a fresh analyser per text with 1.5 s on the clock.
void BM_CloseRelativeCheckOnBusyCores(benchmark::State& state) {
    const bool lowestPriority = state.range(0) == 1;
    const bool baseline = state.range(1) == 1;
    ApertiumTranslator translator;
    CompactLanguageRecognizer recognizer{
        "/usr/share/libexttextcat/", [&] { return translator.sourceLanguages(); },
        [&](const std::string& source, const std::string& target, const std::string& text,
            const std::atomic<bool>& cancelled) {
            if (baseline) return source == "es" ? analysedByAFreshAnalyser(text) : std::nullopt;
            return translator.analysedWords(source, target, text, cancelled);
        }};
    const auto sources = translator.sourceLanguages("en");
    if (std::find(sources.begin(), sources.end(), "es") == sources.end()) {
        state.SkipWithError("the Spanish pair is not installed");
        return;
    }
    const std::atomic<bool> cancelled{false};
    const auto check = [&] {
        return recognizer.translationSource(kSpanishTakenForGalician, "en", sources, cancelled).language ==
               "es";
    };
    BusyLoops busy;
    // On a thread of its own, whose priority the processes it starts take on.
    std::async(std::launch::async, [&] {
        if (lowestPriority) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        check();
        const auto kept = translator.runningProcesses();
        const double before = ownAndReapedSeconds() + runningSeconds(kept);
        int decided = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            decided += check() ? 1 : 0;
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const double iterations = static_cast<double>(state.iterations());
        state.counters["cpu_ms"] =
            1000 * (ownAndReapedSeconds() + runningSeconds(kept) - before) / iterations;
        state.counters["decided_es"] = decided / iterations;
        reportStages(state, kept);
    }).get();
}
BENCHMARK(BM_CloseRelativeCheckOnBusyCores)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"lowest_priority", "baseline"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
}  // namespace corvane
