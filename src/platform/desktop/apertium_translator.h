// On-device translation with Apertium: the language pairs are the modes `apertium -l` lists, and each
// translation runs `apertium -u <mode>` as a process of its own with the text on its standard input.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/apertium_modes.h"
#include "platform/translator.h"

namespace corvane {

// When no mode translates directly, the two modes through one pivot language are chained. Each run has
// a process group of its own, killed when the caller cancels (a new request, the time-out, quitting).
// The listing of modes takes a good part of a second, so it is kept for a short while: a pair installed
// while we run is found within that time, with no restart.
class ApertiumTranslator : public Translator {
  public:
    // `program`: the apertium executable (looked up in $PATH unless it holds a slash). `started` learns
    // the process group of every run (tests).
    explicit ApertiumTranslator(std::string program = "apertium", std::function<void(pid_t)> started = {});

    TranslationAvailability availability(const std::string& source, const std::string& target) override;
    std::optional<std::string> translate(const std::string& source, const std::string& target,
                                         const std::string& text,
                                         const std::atomic<bool>& cancelled) override;
    // The languages an installed mode translates from ("en", "es"), each once, in the listing's order;
    // empty without an engine.
    std::vector<std::string> sourceLanguages();

  private:
    static constexpr std::chrono::seconds kListingLifetime{30};

    std::vector<std::string> route(const std::string& source, const std::string& target);
    std::vector<ApertiumMode> installedModes();

    std::string program_;
    std::function<void(pid_t)> started_;
    std::mutex mutex_;
    std::optional<std::vector<ApertiumMode>> modes_;
    std::chrono::steady_clock::time_point listedAt_;
};

}  // namespace corvane
