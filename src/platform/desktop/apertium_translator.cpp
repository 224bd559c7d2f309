#include "platform/desktop/apertium_translator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "base/log.h"
#include "platform/desktop/piped_process.h"
#include "platform/language_tags.h"

namespace corvane {
namespace {

// Apertium reads and writes in the locale's encoding; the C library's UTF-8 locale exists everywhere.
const std::vector<std::string> kEnvironment = {"LC_ALL=C.UTF-8"};
// The generator's option for a translation without marks on unknown words, as `apertium -u` gives it.
constexpr const char* kUnmarkedGeneration = "-n";
// A mode file is a line of a few hundred bytes; a bigger one is no mode file.
constexpr std::size_t kLargestModeFile = 64 * 1024;

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content(kLargestModeFile + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.size() > kLargestModeFile) return std::nullopt;
    return content;
}

// The text in Apertium's stream format and back, by the installation's own text formatters.
std::optional<std::string> runFormatter(const char* program, const std::string& text,
                                        const std::atomic<bool>& cancelled) {
    PipedProcessOptions options;
    options.environment = kEnvironment;
    auto run = runPipedProcess({program}, text, cancelled, options);
    if (run.succeeded()) return std::move(run.output);
    if (run.cancelled) return std::nullopt;
    std::string why = !run.started         ? "could not be started"
                      : run.exitedNormally ? "ended with status " + std::to_string(run.exitCode)
                                           : "was killed";
    logError(logAreas::translation, std::string("the text formatter ") + program + " " + why);
    return std::nullopt;
}

// Whether a program of a stage can be started: a path to an executable file, or a name found so in $PATH.
bool isRunnableProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const auto candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return true;
    }
    return false;
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

ApertiumTranslator::ApertiumTranslator(std::string dataFolder, std::function<void(pid_t)> started,
                                       std::chrono::milliseconds idleLifetime)
    : dataFolder_(std::move(dataFolder)),
      started_(std::move(started)),
      idleLifetime_(idleLifetime),
      idleReaper_([this] { stopIdleStages(); }) {}

ApertiumTranslator::~ApertiumTranslator() {
    {
        std::lock_guard lock(pipelinesMutex_);
        stopping_ = true;
        pipelines_.clear();
        analysers_.clear();
    }
    idleChanged_.notify_all();
    idleReaper_.join();
}

void ApertiumTranslator::stopIdleStages() {
    std::unique_lock lock(pipelinesMutex_);
    while (!stopping_) {
        if (pipelines_.empty() && analysers_.empty()) {
            idleChanged_.wait(lock);
        } else if (idleChanged_.wait_until(lock, lastUse_ + idleLifetime_) == std::cv_status::timeout &&
                   std::chrono::steady_clock::now() >= lastUse_ + idleLifetime_) {
            pipelines_.clear();
            analysers_.clear();
        }
    }
}

void ApertiumTranslator::markUse() {
    lastUse_ = std::chrono::steady_clock::now();
    idleChanged_.notify_all();
}

std::optional<std::vector<std::vector<std::string>>> ApertiumTranslator::modeFileStages(
    const std::string& mode, std::string& problem) const {
    // The mode's name comes from the listing of the modes folder, so the file is one of that folder.
    const auto file = readSmallFile(std::filesystem::path(dataFolder_) / "modes" / (mode + ".mode"));
    if (!file) {
        problem = "its mode file cannot be read";
        return std::nullopt;
    }
    auto stages = parseApertiumModeStages(*file, kUnmarkedGeneration);
    if (!stages) {
        problem = "its mode file is no plain pipeline of programs";
        return std::nullopt;
    }
    for (const auto& stage : *stages) {
        if (!isRunnableProgram(stage.front())) {
            problem = "its program " + stage.front() + " cannot be run";
            return std::nullopt;
        }
    }
    return stages;
}

std::optional<std::vector<std::vector<std::string>>> ApertiumTranslator::modeStages(
    const std::string& mode, std::string& problem) const {
    auto stages = modeFileStages(mode, problem);
    if (!stages) return std::nullopt;
    // Every stage flushes its output at each NUL of its input, as `apertium -z` asks of them.
    for (auto& stage : *stages) stage.insert(stage.begin() + 1, "-z");
    return stages;
}

void ApertiumTranslator::refuseMode(const std::string& mode, const std::string& problem) {
    // Once per mode and reason: the listing is read again every little while.
    auto& known = refused_[mode];
    if (known == problem) return;
    known = problem;
    logError(logAreas::translation, "the pair " + mode + " is not offered: " + problem);
}

std::vector<ApertiumMode> ApertiumTranslator::installedModes() {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (modes_ && now - listedAt_ < kListingLifetime) return *modes_;
    // The mode files' names, sorted, as `apertium -l` lists them.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder_ + "/modes", error)) {
        const auto path = entry.path();
        if (path.extension() == ".mode") names.push_back(path.stem().string());
    }
    // A folder that cannot be read (no installation) is not kept: the next use looks again.
    if (error) return {};
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names) listing += name + "\n";
    // A pair that cannot run is not offered: it would fail every translation asked of it.
    auto modes = parseApertiumModes(listing);
    std::erase_if(modes, [&](const ApertiumMode& mode) {
        if (startFailures_.count(mode.name)) return true;
        std::string problem;
        if (modeStages(mode.name, problem)) {
            refused_.erase(mode.name);
            return false;
        }
        refuseMode(mode.name, problem);
        return true;
    });
    modes_ = std::move(modes);
    listedAt_ = now;
    return *modes_;
}

std::vector<std::string> ApertiumTranslator::route(const std::string& source, const std::string& target) {
    return apertiumRoute(installedModes(), source, target);
}

std::vector<std::string> ApertiumTranslator::sourceLanguages() {
    std::vector<std::string> languages;
    for (const auto& mode : installedModes())
        if (std::find(languages.begin(), languages.end(), mode.source) == languages.end())
            languages.push_back(mode.source);
    return languages;
}

std::vector<std::string> ApertiumTranslator::sourceLanguages(const std::string& target) {
    const auto modes = installedModes();
    std::vector<std::string> languages;
    for (const auto& mode : modes) {
        if (std::find(languages.begin(), languages.end(), mode.source) != languages.end()) continue;
        if (!apertiumRoute(modes, mode.source, target).empty()) languages.push_back(mode.source);
    }
    return languages;
}

std::optional<AnalysedWords> ApertiumTranslator::analysedWords(const std::string& source,
                                                               const std::string& target,
                                                               const std::string& text,
                                                               const std::atomic<bool>& cancelled,
                                                               AnalyserStartLimit startLimit) {
    const auto code = languageCodeOf(source);
    if (!code) return std::nullopt;
    const auto modes = installedModes();
    // The pair that would translate the text knows the words it would be asked; any other from the same
    // language knows them about as well.
    std::vector<std::string> names;
    if (const auto route = apertiumRoute(modes, source, target); !route.empty())
        names.push_back(route.front());
    for (const auto& mode : modes)
        if (mode.source == *code && std::find(names.begin(), names.end(), mode.name) == names.end())
            names.push_back(mode.name);
    for (const auto& name : names) {
        std::string problem;
        const auto stages = modeFileStages(name, problem);
        auto analyser = stages ? apertiumAnalyserStage(*stages) : std::nullopt;
        if (!analyser) continue;
        // It answers each text at the NUL after it, and waits for the next.
        analyser->insert(analyser->begin() + 1, "-z");
        std::lock_guard lock(pipelinesMutex_);
        if (analyserFailures_.count(name)) continue;
        const auto answer = analyse(name, *analyser, apertiumEscaped(text) + "\n", cancelled, startLimit);
        markUse();
        if (!answer) return std::nullopt;
        return countAnalysedWords(*answer);
    }
    return std::nullopt;
}

std::optional<std::string> ApertiumTranslator::analyse(const std::string& mode,
                                                       const std::vector<std::string>& stage,
                                                       const std::string& input,
                                                       const std::atomic<bool>& cancelled,
                                                       AnalyserStartLimit startLimit) {
    const auto fail = [&](const std::string& why) {
        analysers_.erase(mode);
        analyserFailures_[mode] = why;
        logError(logAreas::translation, "the analyser of " + mode + " is not asked again: " + why);
        return std::nullopt;
    };
    // One that had answered and then ended (killed, say by hand or for want of memory) is started again,
    // once in the life of the translator, with a line that says so; one that ends again is given up.
    const auto startsAgain = [&](const std::string& why) {
        analysers_.erase(mode);
        if (!analyserRestarts_.insert(mode).second) return false;
        logLine(logAreas::translation,
                "the analyser of " + mode + " had ended (" + why + "); it starts again");
        return true;
    };
    const std::size_t maxAnswer = 64 * input.size() + 64 * 1024;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (cancelled.load()) return std::nullopt;
        if (const auto found = analysers_.find(mode); found != analysers_.end() && found->second.process) {
            if (found->second.stage != stage) {
                // A mode file changed meanwhile names another analyser.
                analysers_.erase(found);
            } else if (found->second.process->hasEndedStage()) {
                if (!startsAgain("it ended while it waited")) return fail("it ended again while it waited");
            }
        }
        auto& kept = analysers_[mode];
        if (!kept.process) {
            std::string failure;
            kept.process = NullFlushPipeline::start({stage}, kEnvironment, &failure);
            if (!kept.process) return fail(failure);
            kept.stage = stage;
            if (started_) started_(kept.process->group());
        }
        std::optional<AnswerBound> bound;
        if (!kept.answered) bound = AnswerBound{startLimit.processorTime, startLimit.clockTime};
        auto answer = kept.process->request(input, cancelled, maxAnswer, bound);
        if (answer) {
            kept.answered = true;
            return answer;
        }
        const bool hadAnswered = kept.answered;
        const std::string failure = kept.process->failure();
        analysers_.erase(mode);
        if (cancelled.load()) return std::nullopt;
        if (!hadAnswered) return fail(failure);
        if (!startsAgain(failure)) return fail(failure + ", again");
    }
    return std::nullopt;
}

std::vector<pid_t> ApertiumTranslator::runningProcesses() {
    std::lock_guard lock(pipelinesMutex_);
    std::vector<pid_t> processes;
    for (const auto& [mode, pipeline] : pipelines_)
        processes.insert(processes.end(), pipeline->processes().begin(), pipeline->processes().end());
    for (const auto& [mode, analyser] : analysers_)
        if (analyser.process)
            processes.insert(processes.end(), analyser.process->processes().begin(),
                             analyser.process->processes().end());
    return processes;
}

TranslationAvailability ApertiumTranslator::availability(const std::string& source,
                                                         const std::string& target) {
    return route(source, target).empty() ? TranslationAvailability::notInstalled
                                         : TranslationAvailability::installed;
}

NullFlushPipeline* ApertiumTranslator::pipelineFor(const std::string& mode) {
    auto& pipeline = pipelines_[mode];
    if (pipeline && !pipeline->hasEndedStage()) return pipeline.get();
    // A stage that ended while the pipeline waited (killed, crashed) would fail the next text: the whole
    // pipeline starts again first.
    // (Stages found out of step were stopped on purpose and need no word.)
    if (pipeline && !pipeline->isBroken())
        logLine(logAreas::translation, "a stage of " + mode + " had ended; its stages start again");
    pipeline.reset();
    std::string problem;
    const auto stages = modeStages(mode, problem);
    std::string failure;
    if (stages) pipeline = NullFlushPipeline::start(*stages, kEnvironment, &failure);
    if (!pipeline) {
        // Not offered again: every later text would fail the same way.
        std::lock_guard lock(mutex_);
        startFailures_.insert(mode);
        modes_.reset();
        refuseMode(mode, stages ? failure : problem);
        return nullptr;
    }
    if (started_) started_(pipeline->group());
    return pipeline.get();
}

std::optional<std::string> ApertiumTranslator::request(const std::string& mode, const std::string& input,
                                                       const std::atomic<bool>& cancelled,
                                                       std::size_t maxAnswer) {
    // A stage may end between the check and the request (it was killed just then): one more try on fresh
    // stages, so that the text is translated all the same.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (cancelled.load()) return std::nullopt;
        auto* pipeline = pipelineFor(mode);
        if (!pipeline) return std::nullopt;
        auto answer = pipeline->request(input, cancelled, maxAnswer);
        if (answer) return answer;
        const std::string failure = pipeline->failure();
        pipelines_.erase(mode);
        if (cancelled.load()) return std::nullopt;
        logError(logAreas::translation, "the pair " + mode + " failed: " + failure +
                                            (attempt == 0 ? "; trying once more on fresh stages" : ""));
    }
    return std::nullopt;
}

std::optional<std::string> ApertiumTranslator::translate(const std::string& source, const std::string& target,
                                                         const std::string& text,
                                                         const std::atomic<bool>& cancelled) {
    const auto modes = route(source, target);
    if (modes.empty()) {
        logError(logAreas::translation, "no installed pair translates from " + source + " into " + target);
        return std::nullopt;
    }
    std::lock_guard lock(pipelinesMutex_);
    // Whatever happens below, the stages left running are stopped once idle.
    struct ArmIdleStop {
        ApertiumTranslator& self;
        ~ArmIdleStop() { self.markUse(); }
    } armIdleStop{*this};
    // The pairs of other languages stop: what stays running is what the next copy most likely needs.
    std::erase_if(pipelines_, [&](const auto& entry) {
        return std::find(modes.begin(), modes.end(), entry.first) == modes.end();
    });
    auto current = runFormatter("apertium-destxt", text, cancelled);
    if (!current) return std::nullopt;
    // A translation is rarely more than a few times longer than its text; an endless one is a broken stage.
    const std::size_t maxAnswer = 64 * current->size() + 64 * 1024;
    for (const auto& mode : modes) {
        auto answer = request(mode, *current, cancelled, maxAnswer);
        if (!answer) return std::nullopt;
        current = std::move(answer);
    }
    auto translation = runFormatter("apertium-retxt", *current, cancelled);
    if (!translation) return std::nullopt;
    // An empty answer for a text that is not empty is a broken pair, not a translation.
    if (isBlank(*translation) && !isBlank(text)) {
        logError(logAreas::translation, "the pairs " + modes.front() +
                                            (modes.size() > 1 ? " and " + modes.back() : "") +
                                            " answered with nothing");
        return std::nullopt;
    }
    return translation;
}

}  // namespace corvane
