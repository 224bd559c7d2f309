#include "platform/sim/sim_text_recognizer.h"

namespace corvane {

void SimTextRecognizer::setDefaultAnswer(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    defaultAnswer_ = std::move(text);
}

void SimTextRecognizer::setAnswer(const Bytes& image, std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    answers_[image] = std::move(text);
}

std::optional<std::string> SimTextRecognizer::recognizeText(const Bytes& imageData) {
    std::lock_guard lock(mutex_);
    ++total_;
    ++counts_[imageData];
    auto it = answers_.find(imageData);
    return it != answers_.end() ? it->second : defaultAnswer_;
}

int SimTextRecognizer::recognitionCount() const {
    std::lock_guard lock(mutex_);
    return total_;
}

int SimTextRecognizer::recognitionCount(const Bytes& image) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(image);
    return it != counts_.end() ? it->second : 0;
}

}  // namespace corvane
