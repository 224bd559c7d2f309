// On-device translation with Apertium: the language pairs are the modes the installation holds, and each
// mode's stages run as a pipeline of their own, started from the mode's file with no shell, and kept
// running between translations.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/apertium_modes.h"
#include "platform/desktop/null_flush_pipeline.h"
#include "platform/translator.h"

namespace corvane {

// How long a freshly started analyser may take to answer its first text: loading its dictionary costs a
// few hundredths of a second of processor time, which a busy machine spreads over far more time on the
// clock. So the bound is the processor time it spends; the time on the clock, far longer, only stops one
// that waits on something instead of loading.
struct AnalyserStartLimit {
    std::chrono::milliseconds processorTime{1500};
    std::chrono::milliseconds clockTime{30000};
};

// When no mode translates directly, the two modes through one pivot language are chained. A translation
// costs what its sentences cost: the stages of a mode load the pair's data once, then wait for the next
// text at no processor cost. They hold that data in memory (about 100 MiB a mode), so only the modes of
// the latest translation are kept, and only until no translation has come for a while. Each mode has a
// process group of its own, killed when the caller cancels (a new request, the time-out), when a stage
// fails, when it has been idle, and when the translator goes (quitting). A stage whose input closes ends
// too, so the stages never outlive the application. The modes folder is read again after a short while, so a
// pair installed while we run is found with no restart.
class ApertiumTranslator : public Translator {
  public:
    // `dataFolder` holds the installation's "modes" folder (`<dataFolder>/modes/<mode>.mode`). `started`
    // learns the process group of every pipeline started (tests).
    // `idleLifetime`: how long the stages are kept without a translation.
    explicit ApertiumTranslator(std::string dataFolder = "/usr/share/apertium",
                                std::function<void(pid_t)> started = {},
                                std::chrono::milliseconds idleLifetime = kIdleLifetime);
    ~ApertiumTranslator() override;
    ApertiumTranslator(const ApertiumTranslator&) = delete;
    ApertiumTranslator& operator=(const ApertiumTranslator&) = delete;

    TranslationAvailability availability(const std::string& source, const std::string& target) override;
    std::optional<std::string> translate(const std::string& source, const std::string& target,
                                         const std::string& text,
                                         const std::atomic<bool>& cancelled) override;
    // The languages an installed mode translates from ("en", "es"), each once, in the modes' order; empty
    // without an installation.
    std::vector<std::string> sourceLanguages();
    std::vector<std::string> sourceLanguages(const std::string& target) override;
    // What the morphological analyser of an installed pair from `source` knows of the text's words: the
    // analyser of the mode that starts the translation into `target`, else of any mode from `source`.
    // Each analyser is started once and kept running as the stages are (it loads its dictionary once):
    // only its first answer is bounded, by `startLimit`, whatever else the machine runs. None when no
    // installed mode from `source` starts with an analyser that works, or `cancelled` was set before it
    // answered. An analyser that had answered and then ends (killed) is started again once, with a line
    // in the log; one that fails (cannot start, does not answer its first text within the bound, ends a
    // second time) is logged once, with why, and not asked again.
    std::optional<AnalysedWords> analysedWords(const std::string& source, const std::string& target,
                                               const std::string& text, const std::atomic<bool>& cancelled,
                                               AnalyserStartLimit startLimit = {});
    // The processes of the pipelines and analysers kept running (benchmarks, tests).
    std::vector<pid_t> runningProcesses();

    static constexpr std::chrono::milliseconds kIdleLifetime{5 * 60 * 1000};

  private:
    static constexpr std::chrono::seconds kListingLifetime{30};

    std::vector<std::string> route(const std::string& source, const std::string& target);
    // The modes that can run: a mode whose file the reader refuses, or whose stage cannot be started, is
    // left out (and logged once with its reason).
    std::vector<ApertiumMode> installedModes();
    // The argument vectors of a mode's stages as its file gives them; none with the problem when it
    // cannot run.
    std::optional<std::vector<std::vector<std::string>>> modeFileStages(const std::string& mode,
                                                                        std::string& problem) const;
    // The same, each stage flushing its output at each NUL of its input, as kept running between texts.
    std::optional<std::vector<std::vector<std::string>>> modeStages(const std::string& mode,
                                                                    std::string& problem) const;
    // Under mutex_.
    void refuseMode(const std::string& mode, const std::string& problem);
    // The running pipeline of a mode, started (again) when there is none or one of its stages has ended.
    // Under pipelinesMutex_.
    NullFlushPipeline* pipelineFor(const std::string& mode);
    // The mode's answer to a text in stream format, tried once more on fresh stages when it fails. Under
    // pipelinesMutex_.
    std::optional<std::string> request(const std::string& mode, const std::string& input,
                                       const std::atomic<bool>& cancelled, std::size_t maxAnswer);
    // The analyser's answer to a text in stream format, on a fresh one when one that had answered before
    // has ended and none was started again for it yet; none when cancelled or it failed (then remembered
    // in analyserFailures_). Under pipelinesMutex_.
    std::optional<std::string> analyse(const std::string& mode, const std::vector<std::string>& stage,
                                       const std::string& input, const std::atomic<bool>& cancelled,
                                       AnalyserStartLimit startLimit);
    // The idle stages' reaper: stops them, and the analysers, once the latest use is idleLifetime_ old.
    void stopIdleStages();
    // Under pipelinesMutex_: the time of the latest use, from which the idle stages are stopped.
    void markUse();

    std::string dataFolder_;
    std::function<void(pid_t)> started_;
    std::mutex mutex_;
    std::optional<std::vector<ApertiumMode>> modes_;
    std::chrono::steady_clock::time_point listedAt_;
    // The modes not offered, with the reason last logged for each; those whose stages failed to start.
    std::map<std::string, std::string> refused_;
    std::set<std::string> startFailures_;
    std::mutex pipelinesMutex_;
    std::map<std::string, std::unique_ptr<NullFlushPipeline>> pipelines_;
    // The analysers kept running, by mode, with the argument vector each runs; `answered`: it has loaded
    // its dictionary and answered a text.
    struct KeptAnalyser {
        std::unique_ptr<NullFlushPipeline> process;
        std::vector<std::string> stage;
        bool answered = false;
    };
    std::map<std::string, KeptAnalyser> analysers_;
    // The modes whose analyser failed, with why: not asked again.
    std::map<std::string, std::string> analyserFailures_;
    // The modes whose analyser ended after it had answered and was started again: the next end gives it up.
    std::set<std::string> analyserRestarts_;
    std::chrono::milliseconds idleLifetime_;
    std::chrono::steady_clock::time_point lastUse_;
    std::condition_variable idleChanged_;
    bool stopping_ = false;
    // Last: it runs until the destructor has told it to stop, and uses the fields above.
    std::thread idleReaper_;
};

}  // namespace corvane
