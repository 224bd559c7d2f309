// Text recognition of image clips: requests run one at a time on a serial queue of their own; results
// are kept in memory for this run and in user defaults ("imageOCR." + storage key) for good, and each
// one taken is announced to whoever shows them. The engine is released once it has been idle for a
// while, and quitting cancels the recognitions still to answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/bytes.h"
#include "base/liveness.h"
#include "base/published.h"
#include "base/shared_bytes.h"
#include "platform/main_loop.h"
#include "platform/text_recognizer.h"
#include "platform/user_defaults.h"
#include "preferences/preferences.h"

namespace corvane {

// What is known of an image clip's text: the text (none while unknown, and for an image without text)
// and whether a recognition is still to answer.
struct ImageTextLookup {
    std::optional<std::string> text;
    bool isPending = false;
    bool operator==(const ImageTextLookup&) const = default;
};

class ImageOCR {
  public:
    static constexpr const char* kDefaultsKeyPrefix = prefs::imageOCRPrefix.key();
    // Seconds without a recognition to answer after which the engine's memory is given back: a few
    // minutes, as the translator keeps its stages, so that pictures copied now and then over a while are
    // read by the engine already loaded (loading its language data again cost a fifth of a recognition).
    static constexpr double kEngineIdleSeconds = 5 * 60.0;
    // A picture of more pixels is recognised on a copy scaled down to this many: a 4K or 5K screenshot
    // is read as it is, while a picture of tens of megapixels would hold the engine for minutes and take
    // gigabytes.
    static constexpr std::int64_t kRecognizedPixels = 4096 * 4096;

    // The picture the recognizer reads for `png`: the PNG itself when it has 8 bits a channel at most
    // and kRecognizedPixels at most; otherwise a grey page (PGM) of it over white, decoded at 8 bits a
    // channel a row at a time and scaled to fit kRecognizedPixels; nothing (no recognition) when such a
    // PNG does not decode. Runs on any thread.
    static SharedBytes recognitionPicture(const SharedBytes& png);

    // `queue` is the recognition's own serial queue. Without a recognizer, requests are ignored.
    ImageOCR(MainLoop& loop, UserDefaults& defaults, TextRecognizer* recognizer, SerialQueue& queue);
    ~ImageOCR();
    ImageOCR(const ImageOCR&) = delete;
    ImageOCR& operator=(const ImageOCR&) = delete;

    // Main thread. Starts a recognition unless the key has a result in memory or one is pending. The
    // stored result is not consulted: an image recorded again after a relaunch is recognised again.
    // The picture is shared, never copied, while its recognition waits.
    void requestImageOCR(const std::string& storageKey, SharedBytes pngData);

    // Main thread, when quitting. The recognition in flight gives up, the queued ones never start, no
    // answer is applied or stored any more, and later requests are ignored.
    void cancelImageOCR();

    // Main thread. Takes a recognition's answer: none when it could not run. A text (also the empty
    // one) is kept in memory and stored for good. A failure is kept in memory only as "no text", so the
    // image is not retried in this run but is recognised again at the next launch. Either way the
    // answer is then announced (recognitionFinished).
    void applyImageOCRResult(const std::string& storageKey, const std::optional<std::string>& text);

    // Main thread. The readers' lookup for an image clip: the result in memory, else the stored one
    // (then kept in memory too), else a request is made and the text is pending. An empty result reads
    // as no text.
    ImageTextLookup lookupImageText(const std::string& storageKey, const SharedBytes& pngData);

    const std::unordered_map<std::string, std::string>& imageOCRCache() const { return imageOCRCache_; }
    const std::unordered_set<std::string>& pendingImageOCRKeys() const { return pendingImageOCRKeys_; }

    // The storage key of the image whose recognition answered last: set, and its observers told, on the
    // main thread once for each answer taken, with or without a text. Those who show the text (the
    // menus) listen to it and decide what to refresh.
    Published<std::string> recognitionFinished;

  private:
    // The recognition queue's way back to the main loop. Closed when the owner goes: a recognition left
    // running at quit then posts nothing, whatever has been destroyed meanwhile.
    class ResultOutbox {
      public:
        explicit ResultOutbox(MainLoop& loop) : loop_(&loop) {}
        void post(std::function<void()> work);
        void close();

      private:
        std::mutex mutex_;
        MainLoop* loop_;
    };

    // Runs on the recognition queue. It touches nothing of the owner's: it gets the data and the key by
    // value and hands the answer to the main loop, where it is dropped once the owner is gone.
    static void performImageOCR(TextRecognizer& recognizer, const std::shared_ptr<ResultOutbox>& outbox,
                                Liveness::Weak alive, ImageOCR* owner,
                                const std::shared_ptr<const std::atomic<bool>>& cancelled, ByteView pngData,
                                const std::string& storageKey);
    // Restarts the idle countdown at the end of which the queue releases the engine.
    void scheduleEngineRelease();

    MainLoop& loop_;
    UserDefaults& defaults_;
    TextRecognizer* recognizer_;
    SerialQueue& queue_;
    std::unordered_map<std::string, std::string> imageOCRCache_;
    std::unordered_set<std::string> pendingImageOCRKeys_;
    // Shared with the queued recognitions, which read it from the queue's thread.
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ResultOutbox> outbox_ = std::make_shared<ResultOutbox>(loop_);
    WorkItemPtr engineRelease_;
    Liveness liveness_;
};

}  // namespace corvane
