// Translates text between languages with the language data installed on this machine; never over the
// network.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

enum class TranslationAvailability { installed, notInstalled };

class Translator {
  public:
    virtual ~Translator() = default;
    // Whether a translation from `source` to `target` (language identifiers such as "en-US", "es") can
    // run with what is installed.
    virtual TranslationAvailability availability(const std::string& source, const std::string& target) = 0;
    // The languages (codes such as "es") from which a translation into `target` can run with what is
    // installed, the target's own left out; empty when none can.
    virtual std::vector<std::string> sourceLanguages(const std::string& target) = 0;
    // The translation of `text`; none when it failed (no such pair, the engine missing or crashing, an
    // empty answer for a text that is not empty) or when `cancelled` was set before it answered. Safe
    // from a background thread; gives up within moments once `cancelled` is set.
    virtual std::optional<std::string> translate(const std::string& source, const std::string& target,
                                                 const std::string& text,
                                                 const std::atomic<bool>& cancelled) = 0;
};

}  // namespace corvane
