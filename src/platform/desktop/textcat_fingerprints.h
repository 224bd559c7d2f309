// Language fingerprints of libexttextcat: how far a text is from each language's letter patterns. The
// compact detector's second opinion where it cannot tell (short Cyrillic texts).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// How far a text is from one language's fingerprint: the lower, the closer.
struct LanguageDistance {
    std::string language;  // "es", "zh-CN"
    int distance = 0;
    bool operator==(const LanguageDistance&) const = default;
};

// One classifier handle over every fingerprint for the life of the object (loading them takes a moment),
// and one over each language measured alone, made when first asked for.
class TextcatFingerprints {
  public:
    // `dataFolder` holds "fpdb.conf" and the fingerprints it names.
    explicit TextcatFingerprints(std::string dataFolder = "/usr/share/libexttextcat/");
    ~TextcatFingerprints();
    TextcatFingerprints(const TextcatFingerprints&) = delete;
    TextcatFingerprints& operator=(const TextcatFingerprints&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // The languages closest to the text, closest first; empty when the text is too short or too many
    // languages fit it about equally, or without fingerprints.
    std::vector<LanguageDistance> ranking(const std::string& text);
    // The text's distance from each of `languages` ("es") alone; a language without a fingerprint is left
    // out.
    std::vector<LanguageDistance> distances(const std::string& text,
                                            const std::vector<std::string>& languages);

  private:
    struct Classifier;
    // The classifier over one fingerprint file of the data folder; none when it cannot be loaded.
    std::unique_ptr<Classifier> loadSingle(const std::string& language) const;

    std::mutex mutex_;
    std::string dataFolder_;
    void* handle_ = nullptr;
    void* output_ = nullptr;
    // The fingerprint lines of the data folder's list by language ("<file> es--utf8" for "es").
    std::map<std::string, std::string> fingerprintNames_;
    // The classifiers of the languages measured alone, by language; none without a fingerprint.
    std::map<std::string, std::unique_ptr<Classifier>> single_;
};

// A fingerprint's name as a language identifier: "en--utf8" gives "en", "zh-CN-utf8" gives "zh-CN"; none
// for an empty or unreadable name.
std::optional<std::string> languageOfFingerprintName(const std::string& name);

}  // namespace corvane
