#include "paste/translation_controller.h"

#include "base/log.h"
#include "base/text.h"
#include "paste/translated_row_view.h"
#include "platform/language_tags.h"
#include "preferences/preferences.h"
#include "texts/case_texts.h"

namespace corvane {

TranslationController::TranslationController(Ports ports, Hooks hooks)
    : ports_(std::move(ports)), hooks_(std::move(hooks)) {}

TranslationController::~TranslationController() {
    cancelTasks();
}

bool TranslationController::isTranslationEnabled() const {
    return prefs::translationEnabled.read(ports_.defaults);
}

std::string TranslationController::currentTranslationTargetLanguageCode() const {
    const auto stored = prefs::translationTargetLanguageCode.read(ports_.defaults);
    return translationTargetLanguageFromCode(stored) ? stored : "en";
}

std::string TranslationController::currentTranslationTargetLanguageName() const {
    const auto code = currentTranslationTargetLanguageCode();
    return texts::translationLanguageName(code).value_or(code);
}

void TranslationController::cancel(CancelFlag& task, bool clear) {
    if (task) task->store(true);
    if (clear) task.reset();
}

void TranslationController::cancelTimeout() {
    if (translationTimeoutWorkItem_) translationTimeoutWorkItem_->cancel();
    translationTimeoutWorkItem_.reset();
}

void TranslationController::translateClipboardIfNeeded(const SharedText& text, bool force) {
    if (!isTranslationEnabled()) {
        cancel(translationTask_, false);
        cancelTimeout();
        isTranslatingClipboard_ = false;
        translatedClipboardText_.reset();
        lastClipboardForTranslation_.reset();
        resultBeforeHotKey_.reset();
        if (hooks_.closeTranslateHotKeyPanel) hooks_.closeTranslateHotKeyPanel();
        return;
    }
    // A failed or timed-out text has no result, so capturing it again tries once more.
    if (!force && lastClipboardForTranslation_ == text && translatedClipboardText_) return;

    const Uuid identity = Uuid::random();
    translationRequestID_ = identity;
    lastClipboardForTranslation_ = text;
    translatedClipboardText_.reset();
    resultBeforeHotKey_.reset();
    cancel(translationTask_, false);
    cancelTimeout();
    isTranslatingClipboard_ = true;
    auto alive = liveness_.weak();
    ports_.loop.post([this, alive] {
        if (!alive.expired()) refreshTranslationDisplay();
    });
    scheduleTranslationTimeout(identity, text);

    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    translationTask_ = cancelled;
    ports_.queue.async([&loop = ports_.loop, recognizer = ports_.recognizer, translator = ports_.translator,
                        locale = ports_.locale, target = currentTranslationTargetLanguageCode(), text,
                        identity, cancelled, alive, this] {
        if (alive.expired()) return;
        auto result = runClipboardTranslation(recognizer, translator, locale, target, text, *cancelled);
        if (!result) return;
        loop.post([this, alive, identity, text, result = *result] {
            if (!alive.expired()) applyTranslationResult(identity, text, result);
        });
    });
}

void TranslationController::scheduleTranslationTimeout(const Uuid& identity, const SharedText& text) {
    cancelTimeout();
    auto alive = liveness_.weak();
    translationTimeoutWorkItem_ = ports_.loop.postAfter(kTranslationTimeout, [this, alive, identity, text] {
        if (!alive.expired()) translationDidTimeOut(identity, text);
    });
}

void TranslationController::translationDidTimeOut(const Uuid& identity, const SharedText& text) {
    if (identity == translationRequestID_ && isTranslatingClipboard_)
        logError(logAreas::translation, "no answer within the time-out; the translation is stopped");
    // The task stops (a hanging translation is killed); an answer it already has may still arrive.
    cancel(translationTask_, false);
    auto alive = liveness_.weak();
    ports_.loop.post([this, alive, identity, text] {
        if (!alive.expired()) applyTranslationResult(identity, text, {TranslationOutcome::timedOut, {}});
    });
}

void TranslationController::applyTranslationResult(const Uuid& identity, const SharedText& source,
                                                   const TranslationResult& result) {
    if (identity != translationRequestID_ || lastClipboardForTranslation_ != source) return;
    const bool isResult =
        result.kind == TranslationOutcome::translated || result.kind == TranslationOutcome::sameLanguage;
    // A failure or time-out that comes after a result never takes its place.
    if (!isResult && translatedClipboardText_) return;
    cancelTimeout();
    if (isResult) {
        translatedClipboardText_ = result.text;
    } else {
        translatedClipboardText_.reset();
    }
    isTranslatingClipboard_ = false;
    if (result.kind == TranslationOutcome::translated && result.text != source)
        lastTranslation_ = result.text;
    refreshTranslationDisplay();
}

void TranslationController::refreshTranslationDisplay() {
    if (hooks_.refreshTranslationMenu) hooks_.refreshTranslationMenu();
    if (hooks_.refreshTranslatePanel) hooks_.refreshTranslatePanel();
}

std::optional<TranslationResult> TranslationController::runClipboardTranslation(
    LanguageRecognizer* recognizer, Translator* translator, const LocalePreferences& locale,
    const std::string& targetCode, const SharedText& text, const std::atomic<bool>& cancelled) {
    const std::string target = normalizeLanguageIdentifier(targetCode, locale);
    // A clip longer than the row can show is translated only as far as the row shows it, and its language
    // is told from that part.
    const std::string_view whole = text;
    const std::string head(translatedTextHead(whole));
    const bool cut = head.size() < whole.size();
    const std::string& sample = head;
    std::vector<std::string> candidates;
    SourceLanguageChoice choice{std::nullopt, false};
    if (recognizer) {
        // The recognizer chooses only among the target and the languages an installed pair translates
        // from into it: a text in any other language, or whose language cannot be told ("delta four"), is
        // shown as written rather than handed to a pair that would make nonsense of it.
        const auto sources = translator ? translator->sourceLanguages(target) : std::vector<std::string>{};
        choice = recognizer->translationSource(sample, target, sources, cancelled);
        // A choice cut short is no choice: "shown as written" must not take the place of the time-out.
        if (cancelled.load()) return std::nullopt;
    }
    if (choice.recognised) {
        if (!choice.language) return TranslationResult{TranslationOutcome::sameLanguage, text};
        appendSourceLanguageCandidate(choice.language, target, candidates, locale);
    } else {
        // Nothing to tell the language by: the user's own language, then English.
        appendSourceLanguageCandidate(languageCodeOf(locale.currentLocale), target, candidates, locale);
        appendSourceLanguageCandidate(std::string("en-US"), target, candidates, locale);
        appendSourceLanguageCandidate(std::string("en"), target, candidates, locale);
    }
    // Every fallback is the target's own language: the text is taken to be in it already.
    if (candidates.empty()) return TranslationResult{TranslationOutcome::sameLanguage, text};
    for (const auto& candidate : candidates) {
        if (cancelled.load()) return std::nullopt;
        if (!translator) break;
        // An answer is kept even when the request was cancelled while it was being made.
        if (auto answer = translator->translate(candidate, target, head, cancelled)) {
            // The row and a paste show that the text goes on past its translated part.
            if (cut) *answer += " \u2026";
            return TranslationResult{TranslationOutcome::translated, *answer};
        }
        if (cancelled.load()) return std::nullopt;
    }
    return TranslationResult{TranslationOutcome::failed, {}};
}

std::optional<std::set<std::string>> TranslationController::checkTranslationAvailability(
    Translator* translator, const LocalePreferences& locale, const std::atomic<bool>& cancelled) {
    // A target counts when an installed pair reaches it from any of the other languages, so English is a
    // target as soon as some pair into English is installed.
    std::set<std::string> found;
    if (!translator) return allTargetLanguageCodes();
    for (auto language : allTranslationTargetLanguages()) {
        const auto code = translationTargetLanguageCode(language);
        const auto target = normalizeLanguageIdentifier(code, locale);
        for (auto from : allTranslationTargetLanguages()) {
            if (cancelled.load()) return std::nullopt;
            const auto source = normalizeLanguageIdentifier(translationTargetLanguageCode(from), locale);
            if (hasSameBaseLanguage(source, target)) continue;
            if (translator->availability(source, target) == TranslationAvailability::installed) {
                found.insert(code);
                break;
            }
        }
    }
    // Nothing installed tells nothing about what the user wants: every target stays on offer.
    if (found.empty()) return allTargetLanguageCodes();
    return found;
}

void TranslationController::refreshTranslationAvailability() {
    if (!isTranslationEnabled()) {
        cancel(translationAvailabilityTask_, true);
        availableTranslationTargetLanguageCodes_ = allTargetLanguageCodes();
        return;
    }
    cancel(translationAvailabilityTask_, false);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    translationAvailabilityTask_ = cancelled;
    auto alive = liveness_.weak();
    ports_.queue.async([&loop = ports_.loop, translator = ports_.translator, locale = ports_.locale,
                        cancelled, alive, this] {
        if (alive.expired()) return;
        auto found = checkTranslationAvailability(translator, locale, *cancelled);
        if (!found) return;
        loop.post([this, alive, cancelled, found = *found] {
            // A newer check, switching translation off or quitting cancelled this one meanwhile.
            if (alive.expired() || cancelled->load()) return;
            availableTranslationTargetLanguageCodes_ = found;
            if (hooks_.availabilityDidChange) hooks_.availabilityDidChange();
        });
    });
}

void TranslationController::setTranslationTargetLanguage(const std::string& code) {
    const auto language =
        translationTargetLanguageFromCode(code).value_or(TranslationTargetLanguage::english);
    prefs::translationTargetLanguageCode.write(ports_.defaults, translationTargetLanguageCode(language));
    if (isTranslationEnabled()) {
        refreshTranslationAvailability();
        if (lastClipboardForTranslation_) {
            const std::string text = *lastClipboardForTranslation_;
            translateClipboardIfNeeded(text, true);
            return;
        }
    }
    if (hooks_.rebuildMenu) hooks_.rebuildMenu();
}

void TranslationController::setTranslationEnabled(bool on) {
    prefs::translationEnabled.write(ports_.defaults, on);
    if (!on) {
        cancel(translationTask_, true);
        cancelTimeout();
        cancel(translationAvailabilityTask_, true);
        translatedClipboardText_.reset();
        lastClipboardForTranslation_.reset();
        resultBeforeHotKey_.reset();
        isTranslatingClipboard_ = false;
        availableTranslationTargetLanguageCodes_ = allTargetLanguageCodes();
        if (hooks_.rebuildMenu) hooks_.rebuildMenu();
        return;
    }
    refreshTranslationAvailability();
    auto text =
        hooks_.currentPasteboardTrimmedString ? hooks_.currentPasteboardTrimmedString() : std::nullopt;
    if (text && !text->empty()) {
        translateClipboardIfNeeded(*text, true);
        return;
    }
    if (hooks_.rebuildMenu) hooks_.rebuildMenu();
}

void TranslationController::cancelTasks() {
    cancel(translationTask_, false);
    cancel(translationAvailabilityTask_, false);
    cancelTimeout();
}

void TranslationController::beginHotKeyTranslation() {
    // A second press before the first copy came back keeps the result from before the first.
    if (!resultBeforeHotKey_) resultBeforeHotKey_ = translatedClipboardText_;
    translatedClipboardText_.reset();
    isTranslatingClipboard_ = true;
}

void TranslationController::endHotKeyTranslationWithoutText() {
    if (resultBeforeHotKey_) translatedClipboardText_ = *resultBeforeHotKey_;
    resultBeforeHotKey_.reset();
    isTranslatingClipboard_ = false;
    refreshTranslationDisplay();
}

}  // namespace corvane
