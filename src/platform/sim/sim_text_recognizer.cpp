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

void SimTextRecognizer::setDuringRecognition(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    duringRecognition_ = std::move(hook);
}

std::optional<std::string> SimTextRecognizer::recognizeText(ByteView imageData,
                                                            const std::atomic<bool>& cancelled) {
    std::function<void()> hook;
    std::optional<std::string> answer;
    {
        std::lock_guard lock(mutex_);
        if (!loaded_) {
            loaded_ = true;
            ++loads_;
        }
        ++total_;
        const Bytes key(imageData.begin(), imageData.end());
        // Counts are per exact byte sequence, so two images with identical bytes share one count.
        ++counts_[key];
        auto it = answers_.find(key);
        // An image whose answer was set to none keeps none and does not fall back to the default,
        // because its map entry exists.
        answer = it != answers_.end() ? it->second : defaultAnswer_;
        hook = duringRecognition_;
    }
    // The hook may call back into the recognizer, so it runs off the lock.
    if (hook) hook();
    // Checked only after the hook, so a hook that sets the flag plays a quit that arrives
    // mid-recognition.
    if (cancelled) return std::nullopt;
    return answer;
}

void SimTextRecognizer::releaseEngine() {
    std::lock_guard lock(mutex_);
    // A release while nothing is loaded is not counted, so the release count never exceeds the
    // load count.
    if (!loaded_) return;
    loaded_ = false;
    ++releases_;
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

int SimTextRecognizer::engineLoadCount() const {
    std::lock_guard lock(mutex_);
    return loads_;
}

int SimTextRecognizer::engineReleaseCount() const {
    std::lock_guard lock(mutex_);
    return releases_;
}

bool SimTextRecognizer::isEngineLoaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

}  // namespace corvane
