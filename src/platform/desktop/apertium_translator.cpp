#include "platform/desktop/apertium_translator.h"

#include <algorithm>

#include "platform/desktop/piped_process.h"

namespace corvane {
namespace {

// Apertium reads and writes in the locale's encoding; the C library's UTF-8 locale exists everywhere.
const std::vector<std::string> kEnvironment = {"LC_ALL=C.UTF-8"};

}  // namespace

ApertiumTranslator::ApertiumTranslator(std::string program, std::function<void(pid_t)> started)
    : program_(std::move(program)), started_(std::move(started)) {}

std::vector<ApertiumMode> ApertiumTranslator::installedModes() {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (modes_ && now - listedAt_ < kListingLifetime) return *modes_;
    const std::atomic<bool> never{false};
    PipedProcessOptions options;
    options.environment = kEnvironment;
    auto listing = runPipedProcess({program_, "-l"}, "", never, options);
    // A failed listing (no engine) is not kept: the next use asks again.
    if (!listing.succeeded()) return {};
    modes_ = parseApertiumModes(listing.output);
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

TranslationAvailability ApertiumTranslator::availability(const std::string& source,
                                                         const std::string& target) {
    return route(source, target).empty() ? TranslationAvailability::notInstalled
                                         : TranslationAvailability::installed;
}

std::optional<std::string> ApertiumTranslator::translate(const std::string& source, const std::string& target,
                                                         const std::string& text,
                                                         const std::atomic<bool>& cancelled) {
    const auto modes = route(source, target);
    if (modes.empty()) return std::nullopt;
    std::string current = text;
    PipedProcessOptions options;
    options.environment = kEnvironment;
    options.started = started_;
    for (const auto& mode : modes) {
        if (cancelled.load()) return std::nullopt;
        auto run = runPipedProcess({program_, "-u", mode}, current, cancelled, options);
        if (!run.succeeded()) return std::nullopt;
        // An empty answer for a text that is not empty is a broken pair, not a translation.
        if (run.output.find_first_not_of(" \t\r\n") == std::string::npos &&
            current.find_first_not_of(" \t\r\n") != std::string::npos)
            return std::nullopt;
        current = std::move(run.output);
    }
    return current;
}

}  // namespace corvane
