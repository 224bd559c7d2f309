#include "capture/image_ocr.h"

#include "base/text.h"
#include "custommenu/custom_menu_controller.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

constexpr const char* kWholeTextSymbol = "text.viewfinder";
constexpr const char* kLineSymbol = "text.cursor";
// Recognised lines are shown at most this many characters long, keeping this many at the end.
constexpr int kLineTitleLimit = 54;
constexpr int kLineTitleTail = 12;

ImageRef symbolImage(const char* name) {
    ImageRef image;
    image.assetName = name;
    image.isTemplate = true;
    image.pointWidth = 18;
    image.pointHeight = 18;
    return image;
}

MenuItemPtr disabledItem(const std::string& title) {
    auto item = MenuItem::make(title);
    item->setEnabled(false);
    return item;
}

// The pieces of a text between line breaks: LF, VT, FF, CR, NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
std::vector<std::string> splitAtLineBreaks(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t breakLength = 0;
        if (byte >= 0x0A && byte <= 0x0D) {
            breakLength = 1;
        } else if (text.compare(i, 2, "\xC2\x85") == 0) {
            breakLength = 2;
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            breakLength = 3;
        }
        if (breakLength > 0) {
            pieces.push_back(std::move(piece));
            piece.clear();
            i += breakLength;
        } else {
            piece += text[i++];
        }
    }
    pieces.push_back(std::move(piece));
    return pieces;
}

}  // namespace

std::vector<std::string> uniqueNonEmptyTexts(const std::vector<std::string>& texts, StorageKeySet& seen) {
    std::vector<std::string> kept;
    for (const auto& text : texts) {
        if (text.empty() || seen.contains(text)) continue;
        seen.insert(text);
        kept.push_back(text);
    }
    return kept;
}

ImageOCR::ImageOCR(MainLoop& loop, UserDefaults& defaults, NotificationCenter& notifications,
                   TextRecognizer* recognizer, SerialQueue& queue, Hooks hooks)
    : loop_(loop),
      defaults_(defaults),
      notifications_(notifications),
      recognizer_(recognizer),
      queue_(queue),
      hooks_(std::move(hooks)) {}

ImageOCR::~ImageOCR() {
    if (engineRelease_) engineRelease_->cancel();
    *cancelled_ = true;
    outbox_->close();
}

void ImageOCR::ResultOutbox::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (loop_) loop_->post(std::move(work));
}

void ImageOCR::ResultOutbox::close() {
    std::lock_guard lock(mutex_);
    loop_ = nullptr;
}

void ImageOCR::requestImageOCR(const std::string& storageKey, SharedBytes pngData) {
    if (!recognizer_ || *cancelled_ || imageOCRCache_.contains(storageKey) ||
        pendingImageOCRKeys_.contains(storageKey))
        return;
    pendingImageOCRKeys_.insert(storageKey);
    if (engineRelease_) engineRelease_->cancel();
    queue_.async([recognizer = recognizer_, outbox = outbox_, alive = liveness_.weak(), this,
                  cancelled = std::shared_ptr<const std::atomic<bool>>(cancelled_), storageKey,
                  pngData = std::move(pngData)] {
        performImageOCR(*recognizer, outbox, alive, this, cancelled, pngData, storageKey);
    });
}

void ImageOCR::performImageOCR(TextRecognizer& recognizer, const std::shared_ptr<ResultOutbox>& outbox,
                               Liveness::Weak alive, ImageOCR* owner,
                               const std::shared_ptr<const std::atomic<bool>>& cancelled, ByteView pngData,
                               const std::string& storageKey) {
    if (*cancelled) return;
    auto text = recognizer.recognizeText(pngData, *cancelled);
    outbox->post([alive, owner, cancelled, storageKey, text = std::move(text)] {
        // An answer that arrives after the quit began is not this run's to keep.
        if (!alive.expired() && !*cancelled) owner->applyImageOCRResult(storageKey, text);
    });
}

void ImageOCR::cancelImageOCR() {
    *cancelled_ = true;
    pendingImageOCRKeys_.clear();
    if (engineRelease_) engineRelease_->cancel();
}

void ImageOCR::scheduleEngineRelease() {
    if (engineRelease_) engineRelease_->cancel();
    engineRelease_ = loop_.postAfter(kEngineIdleSeconds, [this, alive = liveness_.weak()] {
        if (alive.expired() || !pendingImageOCRKeys_.empty() || *cancelled_) return;
        // On the queue, so the release never overlaps a recognition.
        queue_.async([recognizer = recognizer_] { recognizer->releaseEngine(); });
    });
}

void ImageOCR::applyImageOCRResult(const std::string& storageKey, const std::optional<std::string>& text) {
    pendingImageOCRKeys_.erase(storageKey);
    if (recognizer_ && pendingImageOCRKeys_.empty()) scheduleEngineRelease();
    imageOCRCache_[storageKey] = text.value_or(std::string());
    if (text) defaults_.set(kDefaultsKeyPrefix + storageKey, *text);
    if (hooks_.emptyAdvancedMenuItemCache) hooks_.emptyAdvancedMenuItemCache();
    if (hooks_.isCustomMenuShown && hooks_.isCustomMenuShown()) {
        notifications_.post(Notification{kCustomMenuContentDidChange, nullptr, {}});
    } else if (!(hooks_.isRootMenuOpen && hooks_.isRootMenuOpen())) {
        // While the native menu is open it is left alone; its next build shows the text.
        if (hooks_.rebuildMenu) hooks_.rebuildMenu();
    }
}

ImageTextLookup ImageOCR::lookupImageText(const std::string& storageKey, const SharedBytes& pngData) {
    const auto asLookup = [](const std::string& text) {
        return ImageTextLookup{text.empty() ? std::nullopt : std::optional<std::string>(text), false};
    };
    if (auto it = imageOCRCache_.find(storageKey); it != imageOCRCache_.end()) return asLookup(it->second);
    if (auto stored = defaults_.optionalString(kDefaultsKeyPrefix + storageKey)) {
        imageOCRCache_[storageKey] = *stored;
        return asLookup(*stored);
    }
    requestImageOCR(storageKey, pngData);
    return ImageTextLookup{std::nullopt, true};
}

MenuItemPtr ImageOCR::pasteItem(const std::string& title, const std::string& value,
                                const char* symbol) const {
    auto item = MenuItem::make(title, MenuAction::pasteContextValue);
    if (hooks_.actionTarget) item->setTarget(hooks_.actionTarget());
    item->setKeyEquivalentModifierMask(0);
    item->setImage(symbolImage(symbol));
    item->setRepresentedObject(value);
    return item;
}

bool ImageOCR::imageOCRMenuSection(const std::optional<std::string>& text, bool isPending,
                                   Menu& submenu) const {
    if (isPending) {
        submenu.addItem(MenuItem::separator());
        submenu.addItem(disabledItem(texts::imageOcrHeader()));
        auto progress = disabledItem(texts::imageOcrRecognizing());
        progress->setTag(kProgressItemTag);
        progress->setImage(symbolImage(kWholeTextSymbol));
        submenu.addItem(progress);
        return true;
    }
    if (!text) return false;
    const std::string whole = trimmed(*text);
    if (whole.empty()) return false;

    submenu.addItem(MenuItem::separator());
    submenu.addItem(disabledItem(texts::imageOcrHeader()));
    submenu.addItem(pasteItem(texts::imageOcrPasteAll(), whole, kWholeTextSymbol));

    std::vector<std::string> pieces;
    for (const auto& piece : splitAtLineBreaks(whole)) pieces.push_back(trimmed(piece));
    StorageKeySet seen;
    auto lines = uniqueNonEmptyTexts(pieces, seen);
    if (lines.size() > kMaxLineItems) lines.resize(kMaxLineItems);
    const bool masking = hooks_.isSensitiveDataMaskingEnabled && hooks_.isSensitiveDataMaskingEnabled() &&
                         hooks_.maskSensitiveData;
    for (const auto& line : lines) {
        // Only a one-line text has a line equal to the whole; paste-all already offers it.
        if (canonicallyEqual(line, whole)) continue;
        const std::string shown = masking ? hooks_.maskSensitiveData(line) : line;
        const std::string title = texts::recognizedLinePasteFormat(
            truncateMiddle(collapseWhitespace(shown), kLineTitleLimit, kLineTitleTail));
        submenu.addItem(pasteItem(title, line, kLineSymbol));
    }
    return true;
}

}  // namespace corvane
