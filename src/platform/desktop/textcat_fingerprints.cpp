/*
 * Detects the language of a text with libtextcat, over the fingerprint files that fpdb.conf lists.
 * The constructor loads one classifier over every listed fingerprint for ranking. It also keeps
 * each conf line under its language, so that distances can build a classifier over that one
 * fingerprint on first request and cache it in single_. Both public calls hold mutex_, since each
 * classifier reuses one output buffer.
 */
#include "platform/desktop/textcat_fingerprints.h"

#include <sys/mman.h>
#include <textcat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace corvane {

// For example, "pt-BR-utf8" gives "pt-BR", and "en--utf8" gives "en" once the trailing dash of the
// empty country is dropped.
std::optional<std::string> languageOfFingerprintName(const std::string& name) {
    // The names read "<language>-<country>-<encoding>", the country possibly empty.
    std::string language = name;
    if (language.find_first_of("[] \t") != std::string::npos) return std::nullopt;
    const std::string suffix = "-utf8";
    // The size test keeps a name that is only "-utf8" from being stripped to nothing.
    if (language.size() > suffix.size() &&
        language.compare(language.size() - suffix.size(), suffix.size(), suffix) == 0)
        language.resize(language.size() - suffix.size());
    while (!language.empty() && language.back() == '-') language.pop_back();
    if (language.empty()) return std::nullopt;
    return language;
}

// Owns one library handle and its result buffer; the buffer is released first because releasing it
// takes the handle.
struct TextcatFingerprints::Classifier {
    void* handle = nullptr;
    candidate_t* output = nullptr;
    ~Classifier() {
        if (output) textcat_ReleaseClassifyFullOutput(handle, output);
        if (handle) textcat_Done(handle);
    }
};

namespace {

// The ranking of one classification, closest first; empty when the text is too short or too many
// languages fit it about equally.
std::vector<LanguageDistance> classify(void* handle, candidate_t* output, const std::string& text) {
    std::vector<LanguageDistance> ranked;
    // A count of zero or below, the library's answer for short or unclear text, leaves the ranking
    // empty.
    const int count = textcat_ClassifyFull(handle, text.data(), text.size(), output);
    for (int i = 0; i < count; ++i) {
        if (!output[i].name) continue;
        if (auto language = languageOfFingerprintName(output[i].name))
            ranked.push_back({*language, output[i].score});
    }
    return ranked;
}

}  // namespace

TextcatFingerprints::TextcatFingerprints(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
    // The folder is used as a path prefix, so it needs a trailing slash.
    if (!dataFolder_.empty() && dataFolder_.back() != '/') dataFolder_ += '/';
    const std::string conf = dataFolder_ + "fpdb.conf";
    handle_ = special_textcat_Init(conf.c_str(), dataFolder_.c_str());
    if (handle_) output_ = textcat_GetClassifyFullOutput(handle_);
    // "<file> <name>" per line, "#" starting a comment.
    std::ifstream in(conf);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        std::string file, name;
        if (!(fields >> file >> name)) continue;
        // emplace keeps the first line for a language, so a later fingerprint that maps to the
        // same language is ignored.
        if (auto language = languageOfFingerprintName(name)) fingerprintNames_.emplace(*language, line);
    }
}

TextcatFingerprints::~TextcatFingerprints() {
    // Frees the per-language classifiers, each through Classifier's destructor, before the shared
    // handle.
    single_.clear();
    if (output_) textcat_ReleaseClassifyFullOutput(handle_, static_cast<candidate_t*>(output_));
    if (handle_) textcat_Done(handle_);
}

std::unique_ptr<TextcatFingerprints::Classifier> TextcatFingerprints::loadSingle(
    const std::string& language) const {
    auto entry = fingerprintNames_.find(language);
    if (entry == fingerprintNames_.end()) return nullptr;
    // The library reads its list of fingerprints from a file: a one-line list in memory serves.
    const int fd = memfd_create("corvane-textcat", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    const std::string list = entry->second + "\n";
    const bool written = ::write(fd, list.data(), list.size()) == static_cast<ssize_t>(list.size());
    auto classifier = std::make_unique<Classifier>();
    if (written) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        classifier->handle = special_textcat_Init(path.c_str(), dataFolder_.c_str());
    }
    ::close(fd);
    // On any failure, the unique_ptr frees whatever was already built.
    if (!classifier->handle) return nullptr;
    classifier->output = textcat_GetClassifyFullOutput(classifier->handle);
    if (!classifier->output) return nullptr;
    return classifier;
}

std::vector<LanguageDistance> TextcatFingerprints::ranking(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!handle_ || !output_) return {};
    return classify(handle_, static_cast<candidate_t*>(output_), text);
}

std::vector<LanguageDistance> TextcatFingerprints::distances(const std::string& text,
                                                             const std::vector<std::string>& languages) {
    std::lock_guard lock(mutex_);
    std::vector<LanguageDistance> measured;
    for (const auto& language : languages) {
        auto found = single_.find(language);
        // A null result is cached too, so a language with no fingerprint, or one that failed to
        // load, is not tried again.
        if (found == single_.end()) found = single_.emplace(language, loadSingle(language)).first;
        if (const auto& classifier = found->second) {
            const auto own = classify(classifier->handle, classifier->output, text);
            // The distance of the language's only fingerprint; no entry when the text is too short
            // to classify.
            if (!own.empty()) measured.push_back({language, own.front().distance});
        }
    }
    return measured;
}

}  // namespace corvane
