// Translation of copied text on the device: one request at a time with its identity, time-out and
// cancellation; the task that tries the source-language candidates on the translation queue; the rule
// by which a delivered result is accepted; and the check of which target languages are installed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/liveness.h"
#include "base/shared_text.h"
#include "base/uuid.h"
#include "paste/translation_languages.h"
#include "platform/language_recognizer.h"
#include "platform/locale_preferences.h"
#include "platform/main_loop.h"
#include "platform/translator.h"
#include "platform/user_defaults.h"

namespace corvane {

// What a request came to. Only a translation and a text already in the target language are results
// that can be shown and pasted; a failure or a time-out leaves the request without one.
enum class TranslationOutcome { translated, sameLanguage, failed, timedOut };

struct TranslationResult {
    TranslationOutcome kind = TranslationOutcome::failed;
    SharedText text;  // the translation, or the source itself (shared) for sameLanguage; empty otherwise
    bool operator==(const TranslationResult&) const = default;
};

class TranslationController {
  public:
    static constexpr double kTranslationTimeout = 6.0;

    struct Ports {
        MainLoop& loop;
        UserDefaults& defaults;
        // The translation task and the availability check run here, one at a time.
        SerialQueue& queue;
        // Either may be absent: no language is then recognised, or every translation fails.
        LanguageRecognizer* recognizer = nullptr;
        Translator* translator = nullptr;
        LocalePreferences locale;
    };
    // Every hook may be empty.
    struct Hooks {
        // Refills the status menu's translation submenu in place (no rebuild).
        std::function<void()> refreshTranslationMenu;
        // Rebuilds the translation panel's content when it is shown.
        std::function<void()> refreshTranslatePanel;
        std::function<void()> closeTranslateHotKeyPanel;
        std::function<void()> rebuildMenu;
        std::function<std::optional<std::string>()> currentPasteboardTrimmedString;
        // The set of installed target languages changed (the settings window reloads).
        std::function<void()> availabilityDidChange;
    };

    TranslationController(Ports ports, Hooks hooks);
    ~TranslationController();
    TranslationController(const TranslationController&) = delete;
    TranslationController& operator=(const TranslationController&) = delete;

    static std::set<std::string> allTargetLanguageCodes() { return {"en", "es", "de", "fr", "ja", "ru"}; }

    bool isTranslationEnabled() const;
    // One of the six codes; anything else stored reads as "en".
    std::string currentTranslationTargetLanguageCode() const;
    std::vector<std::string> allTranslationTargetLanguageCodes() const {
        return corvane::allTranslationTargetLanguageCodes();
    }
    std::string currentTranslationTargetLanguageName() const;

    // Starts a request for the text unless it has its result already (force asks again regardless).
    void translateClipboardIfNeeded(const SharedText& text, bool force);
    // Refreshes the translation submenu and the shown panel at once.
    void refreshTranslationDisplay();
    void refreshTranslationAvailability();
    // Settings callbacks.
    void setTranslationTargetLanguage(const std::string& code);
    void setTranslationEnabled(bool on);
    // Quitting: the running task, its time-out and the availability check stop.
    void cancelTasks();

    // The translate hot key: the panel opens on "translating" while the selection is being copied.
    void beginHotKeyTranslation();
    // The copy brought no text: the clipboard's earlier result comes back and nothing is translating.
    void endHotKeyTranslationWithoutText();

    // Main thread. Accepts a result of the current request only (same identity and source).
    void applyTranslationResult(const Uuid& identity, const SharedText& source,
                                const TranslationResult& result);
    void translationDidTimeOut(const Uuid& identity, const SharedText& text);

    const std::optional<SharedText>& translatedClipboardText() const { return translatedClipboardText_; }
    const std::optional<SharedText>& lastClipboardForTranslation() const {
        return lastClipboardForTranslation_;
    }
    bool isTranslatingClipboard() const { return isTranslatingClipboard_; }
    // Whether `text` is the last translation that differs from its source: what the translated row
    // pastes is counted as a pasted translation only then (a text already in the target language is not).
    bool isTranslation(std::string_view text) const { return lastTranslation_ && *lastTranslation_ == text; }
    const Uuid& translationRequestID() const { return translationRequestID_; }
    const std::set<std::string>& availableTranslationTargetLanguageCodes() const {
        return availableTranslationTargetLanguageCodes_;
    }

    // The task body: translates the text into the target, trying the candidates in order. None when it
    // was cancelled before an answer (nothing is delivered then). Runs off the main thread.
    static std::optional<TranslationResult> runClipboardTranslation(
        LanguageRecognizer* recognizer, Translator* translator, const LocalePreferences& locale,
        const std::string& targetCode, const SharedText& text, const std::atomic<bool>& cancelled);
    // The availability check's body: the target codes reachable from English; {"en"} when none is.
    // None when it was cancelled. Runs off the main thread.
    static std::optional<std::set<std::string>> checkTranslationAvailability(
        Translator* translator, const LocalePreferences& locale, const std::atomic<bool>& cancelled);

  private:
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    static void cancel(CancelFlag& task, bool clear);
    void scheduleTranslationTimeout(const Uuid& identity, const SharedText& text);
    void cancelTimeout();

    Ports ports_;
    Hooks hooks_;
    std::optional<SharedText> translatedClipboardText_;
    std::optional<SharedText> lastClipboardForTranslation_;
    std::optional<SharedText> lastTranslation_;
    bool isTranslatingClipboard_ = false;
    Uuid translationRequestID_;
    CancelFlag translationTask_;
    WorkItemPtr translationTimeoutWorkItem_;
    CancelFlag translationAvailabilityTask_;
    std::set<std::string> availableTranslationTargetLanguageCodes_ = allTargetLanguageCodes();
    // The result the clipboard had before the translate hot key cleared it for its copy.
    std::optional<std::optional<SharedText>> resultBeforeHotKey_;
    Liveness liveness_;
};

}  // namespace corvane
