// Language recognition with libexttextcat and its packaged language fingerprints.
#pragma once

#include <mutex>
#include <string>

#include "platform/language_recognizer.h"

namespace corvane {

// One classifier handle for the life of the object (loading the fingerprints takes a moment). A text
// is given a language only when the classifier names exactly one; "SHORT", "UNKNOWN" and several
// candidates give none.
class TextcatLanguageRecognizer : public LanguageRecognizer {
  public:
    // `dataFolder` holds "fpdb.conf" and the fingerprints it names.
    explicit TextcatLanguageRecognizer(std::string dataFolder = "/usr/share/libexttextcat/");
    ~TextcatLanguageRecognizer() override;
    TextcatLanguageRecognizer(const TextcatLanguageRecognizer&) = delete;
    TextcatLanguageRecognizer& operator=(const TextcatLanguageRecognizer&) = delete;

    std::optional<std::string> dominantLanguage(const std::string& text) override;
    bool isLoaded() const { return handle_ != nullptr; }

  private:
    std::mutex mutex_;
    void* handle_ = nullptr;
};

// A classification's answer as a language identifier: "[en--utf8]" gives "en", "[zh-CN-utf8]" gives
// "zh-CN"; none for "SHORT", "UNKNOWN", several candidates or anything unreadable.
std::optional<std::string> languageOfClassification(const std::string& classification);

}  // namespace corvane
