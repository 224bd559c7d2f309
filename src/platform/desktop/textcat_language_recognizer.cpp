#include "platform/desktop/textcat_language_recognizer.h"

#include <textcat.h>

namespace corvane {

std::optional<std::string> languageOfClassification(const std::string& classification) {
    if (classification.size() < 3 || classification.front() != '[' || classification.back() != ']')
        return std::nullopt;
    std::string name = classification.substr(1, classification.size() - 2);
    if (name.find_first_of("[]") != std::string::npos) return std::nullopt;  // several candidates
    // The names read "<language>-<country>-<encoding>", the country possibly empty.
    const std::string suffix = "-utf8";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    while (!name.empty() && name.back() == '-') name.pop_back();
    if (name.empty()) return std::nullopt;
    return name;
}

TextcatLanguageRecognizer::TextcatLanguageRecognizer(std::string dataFolder) {
    if (!dataFolder.empty() && dataFolder.back() != '/') dataFolder += '/';
    handle_ = special_textcat_Init((dataFolder + "fpdb.conf").c_str(), dataFolder.c_str());
}

TextcatLanguageRecognizer::~TextcatLanguageRecognizer() {
    if (handle_) textcat_Done(handle_);
}

std::optional<std::string> TextcatLanguageRecognizer::dominantLanguage(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!handle_ || text.empty()) return std::nullopt;
    const char* answer = textcat_Classify(handle_, text.data(), text.size());
    if (!answer) return std::nullopt;
    return languageOfClassification(answer);
}

}  // namespace corvane
