// Text recognition of image clips: requests run one at a time on a serial queue of their own; results
// are kept in memory for this run and in user defaults ("imageOCR." + storage key) for good; and the
// recognised-text section of a clip's submenu is built from them. The engine is released once it has
// been idle for a while, and quitting cancels the recognitions still to answer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/bytes.h"
#include "base/liveness.h"
#include "base/shared_bytes.h"
#include "history/pin_store.h"
#include "menu/menu_tags.h"
#include "platform/main_loop.h"
#include "platform/menu.h"
#include "platform/notification_center.h"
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
    // The tag of the disabled "recognizing" item shown while a recognition is pending.
    static constexpr int kProgressItemTag = recognizingItemTag;
    // At most this many single lines are offered, however long the text.
    static constexpr std::size_t kMaxLineItems = 8;
    // Seconds without a recognition to answer after which the engine's memory is given back.
    static constexpr double kEngineIdleSeconds = 60.0;

    struct Hooks {
        std::function<bool()> isCustomMenuShown;
        std::function<bool()> isRootMenuOpen;
        std::function<void()> rebuildMenu;
        // Drops the status menu's submenus built on demand so far, so they show the new text.
        std::function<void()> emptyAdvancedMenuItemCache;
        std::function<bool()> isSensitiveDataMaskingEnabled;
        // Masks sensitive data in a text shown in a menu; without it titles are shown as they are.
        std::function<std::string(const std::string&)> maskSensitiveData;
        // The target of the paste items (held weakly by them).
        std::function<std::shared_ptr<MenuActionTarget>()> actionTarget;
    };

    // `queue` is the recognition's own serial queue. Without a recognizer, requests are ignored.
    ImageOCR(MainLoop& loop, UserDefaults& defaults, NotificationCenter& notifications,
             TextRecognizer* recognizer, SerialQueue& queue, Hooks hooks);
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
    // image is not retried in this run but is recognised again at the next launch.
    void applyImageOCRResult(const std::string& storageKey, const std::optional<std::string>& text);

    // Main thread. The readers' lookup for an image clip: the result in memory, else the stored one
    // (then kept in memory too), else a request is made and the text is pending. An empty result reads
    // as no text.
    ImageTextLookup lookupImageText(const std::string& storageKey, const SharedBytes& pngData);

    // Main thread. Appends the recognised-text section to a clip's submenu; false when it appended
    // nothing. While pending: a separator, the header and the disabled progress item. With a text: a
    // separator, the header, the paste-all item and one item for each of the first eight distinct lines
    // (none for a one-line text).
    bool imageOCRMenuSection(const std::optional<std::string>& text, bool isPending, Menu& submenu) const;

    const std::unordered_map<std::string, std::string>& imageOCRCache() const { return imageOCRCache_; }
    const std::unordered_set<std::string>& pendingImageOCRKeys() const { return pendingImageOCRKeys_; }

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
    MenuItemPtr pasteItem(const std::string& title, const std::string& value, const char* symbol) const;

    MainLoop& loop_;
    UserDefaults& defaults_;
    NotificationCenter& notifications_;
    TextRecognizer* recognizer_;
    SerialQueue& queue_;
    Hooks hooks_;
    std::unordered_map<std::string, std::string> imageOCRCache_;
    std::unordered_set<std::string> pendingImageOCRKeys_;
    // Shared with the queued recognitions, which read it from the queue's thread.
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ResultOutbox> outbox_ = std::make_shared<ResultOutbox>(loop_);
    WorkItemPtr engineRelease_;
    Liveness liveness_;
};

// Keeps, in order, each non-empty text that is not in `seen` yet, adding it to `seen`; texts compare by
// canonical equivalence.
std::vector<std::string> uniqueNonEmptyTexts(const std::vector<std::string>& texts, StorageKeySet& seen);

}  // namespace corvane
