#include "platform/desktop/apertium_translator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/desktop/piped_process.h"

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
    if (!run.succeeded()) return std::nullopt;
    return std::move(run.output);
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
    }
    idleChanged_.notify_all();
    idleReaper_.join();
}

void ApertiumTranslator::stopIdleStages() {
    std::unique_lock lock(pipelinesMutex_);
    while (!stopping_) {
        if (pipelines_.empty()) {
            idleChanged_.wait(lock);
        } else if (idleChanged_.wait_until(lock, lastUse_ + idleLifetime_) == std::cv_status::timeout &&
                   std::chrono::steady_clock::now() >= lastUse_ + idleLifetime_) {
            pipelines_.clear();
        }
    }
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
    modes_ = parseApertiumModes(listing);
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

std::vector<pid_t> ApertiumTranslator::runningProcesses() {
    std::lock_guard lock(pipelinesMutex_);
    std::vector<pid_t> processes;
    for (const auto& [mode, pipeline] : pipelines_)
        processes.insert(processes.end(), pipeline->processes().begin(), pipeline->processes().end());
    return processes;
}

TranslationAvailability ApertiumTranslator::availability(const std::string& source,
                                                         const std::string& target) {
    return route(source, target).empty() ? TranslationAvailability::notInstalled
                                         : TranslationAvailability::installed;
}

NullFlushPipeline* ApertiumTranslator::pipelineFor(const std::string& mode) {
    auto& pipeline = pipelines_[mode];
    if (pipeline && !pipeline->isBroken()) return pipeline.get();
    pipeline.reset();
    // The mode's name comes from the listing of the modes folder, so the file is one of that folder.
    const auto file = readSmallFile(std::filesystem::path(dataFolder_) / "modes" / (mode + ".mode"));
    if (!file) return nullptr;
    auto stages = parseApertiumModeStages(*file, kUnmarkedGeneration);
    if (!stages) return nullptr;
    // Every stage flushes its output at each NUL of its input, as `apertium -z` asks of them.
    for (auto& stage : *stages) stage.insert(stage.begin() + 1, "-z");
    pipeline = NullFlushPipeline::start(*stages, kEnvironment);
    if (!pipeline) return nullptr;
    if (started_) started_(pipeline->group());
    return pipeline.get();
}

std::optional<std::string> ApertiumTranslator::translate(const std::string& source, const std::string& target,
                                                         const std::string& text,
                                                         const std::atomic<bool>& cancelled) {
    const auto modes = route(source, target);
    if (modes.empty()) return std::nullopt;
    std::lock_guard lock(pipelinesMutex_);
    // The pairs of other languages stop: what stays running is what the next copy most likely needs.
    std::erase_if(pipelines_, [&](const auto& entry) {
        return std::find(modes.begin(), modes.end(), entry.first) == modes.end();
    });
    auto current = runFormatter("apertium-destxt", text, cancelled);
    if (!current) return std::nullopt;
    // A translation is rarely more than a few times longer than its text; an endless one is a broken stage.
    const std::size_t maxAnswer = 64 * current->size() + 64 * 1024;
    for (const auto& mode : modes) {
        if (cancelled.load()) return std::nullopt;
        auto* pipeline = pipelineFor(mode);
        if (!pipeline) return std::nullopt;
        auto answer = pipeline->request(*current, cancelled, maxAnswer);
        if (!answer) {
            pipelines_.erase(mode);
            return std::nullopt;
        }
        current = std::move(answer);
    }
    lastUse_ = std::chrono::steady_clock::now();
    idleChanged_.notify_all();
    auto translation = runFormatter("apertium-retxt", *current, cancelled);
    // An empty answer for a text that is not empty is a broken pair, not a translation.
    if (!translation || (isBlank(*translation) && !isBlank(text))) return std::nullopt;
    return translation;
}

}  // namespace corvane
