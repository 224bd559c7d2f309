#include "paste/translation_controller.h"

#include <gtest/gtest.h>

#include "paste/translated_row_view.h"
#include "platform/sim/sim_language_recognizer.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_translator.h"
#include "platform/sim/sim_user_defaults.h"
#include "preferences/preferences.h"

namespace corvane {
namespace {

// The controller on simulated ports: the test decides when the translation queue runs and when time
// passes, and counts what the hooks were asked to do.
struct TranslationFixture : ::testing::Test {
    SimMainLoop loop;
    SimSerialQueue queue{loop, "translation"};
    SimUserDefaults defaults;
    SimLanguageRecognizer recognizer;
    SimTranslator translator;
    int menuRefreshes = 0;
    int closes = 0;
    int rebuilds = 0;
    int availabilityChanges = 0;
    std::optional<std::string> pasteboard;
    std::unique_ptr<TranslationController> controller;

    void SetUp() override {
        translator.installPair("fr", "en", [](const std::string& t) { return "EN(" + t + ")"; });
        translator.installPair("en", "es", [](const std::string& t) { return "ES(" + t + ")"; });
        recognizer.setLanguage("Bonjour mon ami", "fr");
        recognizer.setLanguage("Good morning", "en");
        controller = std::make_unique<TranslationController>(
            TranslationController::Ports{loop, defaults, queue, &recognizer, &translator,
                                         LocalePreferences{{"en-US"}, "en-US"}},
            TranslationController::Hooks{.refreshTranslationMenu = [this] { ++menuRefreshes; },
                                         .refreshTranslatePanel = nullptr,
                                         .closeTranslateHotKeyPanel = [this] { ++closes; },
                                         .rebuildMenu = [this] { ++rebuilds; },
                                         .currentPasteboardTrimmedString = [this] { return pasteboard; },
                                         .availabilityDidChange = [this] { ++availabilityChanges; }});
    }
    // Runs the translation task, then what it handed to the main loop.
    void finishTask() {
        queue.drain();
        loop.runPending();
    }
    void setTarget(const std::string& code) { prefs::translationTargetLanguageCode.write(defaults, code); }
};

TEST_F(TranslationFixture, RequestRunsThenIsDoneWithTheTranslation) {
    EXPECT_FALSE(controller->isTranslatingClipboard());
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    EXPECT_TRUE(controller->isTranslatingClipboard());
    EXPECT_EQ(controller->lastClipboardForTranslation(), "Bonjour mon ami");
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);
    loop.runPending();
    EXPECT_EQ(menuRefreshes, 1);  // the "translating" state is shown at once
    finishTask();
    EXPECT_FALSE(controller->isTranslatingClipboard());
    EXPECT_EQ(controller->translatedClipboardText(), "EN(Bonjour mon ami)");
    EXPECT_TRUE(controller->isTranslation("EN(Bonjour mon ami)"));
    // The time-out was cancelled: nothing changes later.
    loop.advance(10);
    EXPECT_EQ(controller->translatedClipboardText(), "EN(Bonjour mon ami)");
}

TEST_F(TranslationFixture, StaleDeliveriesAreDropped) {
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    const Uuid first = controller->translationRequestID();
    controller->translateClipboardIfNeeded("Good morning", false);
    const TranslationResult late{TranslationOutcome::translated, "old"};
    controller->applyTranslationResult(first, "Bonjour mon ami", late);  // older identity
    controller->applyTranslationResult(controller->translationRequestID(), "Bonjour mon ami",
                                       late);  // other source
    EXPECT_TRUE(controller->isTranslatingClipboard());
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);
    finishTask();
    EXPECT_EQ(controller->translatedClipboardText(), "Good morning");  // English target: its own result

    // Switched off while a task runs: its delivery finds no source text.
    controller->translateClipboardIfNeeded("Bonjour mon ami", true);
    controller->setTranslationEnabled(false);
    finishTask();
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);
    EXPECT_EQ(controller->lastClipboardForTranslation(), std::nullopt);
    EXPECT_FALSE(controller->isTranslatingClipboard());
    // Neither the dropped text nor one already in the target language counts as a translation.
    EXPECT_FALSE(controller->isTranslation("old"));
    EXPECT_FALSE(controller->isTranslation("Good morning"));
}

TEST_F(TranslationFixture, TimeOutLeavesNoResultAndALateTranslationReplacesIt) {
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    const Uuid identity = controller->translationRequestID();
    loop.advance(TranslationController::kTranslationTimeout);
    EXPECT_FALSE(controller->isTranslatingClipboard());
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);  // never the source as a translation

    controller->applyTranslationResult(identity, "Bonjour mon ami", {TranslationOutcome::failed, {}});
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);
    controller->applyTranslationResult(identity, "Bonjour mon ami",
                                       {TranslationOutcome::translated, "Hello my friend"});
    EXPECT_EQ(controller->translatedClipboardText(), "Hello my friend");
    EXPECT_TRUE(controller->isTranslation("Hello my friend"));
    // A late failure or time-out never replaces a result.
    controller->applyTranslationResult(identity, "Bonjour mon ami", {TranslationOutcome::failed, {}});
    controller->applyTranslationResult(identity, "Bonjour mon ami", {TranslationOutcome::timedOut, {}});
    EXPECT_EQ(controller->translatedClipboardText(), "Hello my friend");
}

TEST_F(TranslationFixture, TheTimeOutCancelsAHangingTranslation) {
    setTarget("es");
    translator.installPair("fr", "es", [](const std::string& t) { return "ES(" + t + ")"; });
    // The time-out fires while the first pair is still working.
    translator.setDuringTranslation([&] { loop.advance(TranslationController::kTranslationTimeout); });
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    finishTask();
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);
    EXPECT_FALSE(controller->isTranslatingClipboard());
    EXPECT_EQ(translator.requests().size(), 1u);  // nothing more is tried after the cancellation
}

TEST_F(TranslationFixture, OutcomesOfTheTaskBody) {
    translator.installPair("de", "en", [](const std::string&) { return std::nullopt; });  // a broken pair
    struct Case {
        const char* name;
        std::optional<std::string> detected;
        std::string target;
        std::string locale;
        TranslationResult expected;
        bool toldApart = true;
        bool recognises = true;
    };
    const TranslationResult asWritten{TranslationOutcome::sameLanguage, "text"};
    const Case cases[] = {
        {"German text into German", "de", "de", "en-US", asWritten},
        {"French into English", "fr", "en", "en-US", {TranslationOutcome::translated, "EN(text)"}},
        {"English into Spanish", "en", "es", "en-US", {TranslationOutcome::translated, "ES(text)"}},
        // Whose language cannot be told, or is none an installed pair translates from: as written, never
        // "no translation".
        {"language not told", std::nullopt, "es", "de-DE", asWritten},
        {"no pair from the text's language", "fr", "ja", "en-US", asWritten},
        {"no pair from it into the target", "ru", "en", "en-US", asWritten},
        // Too short to tell, or fitting the target about as well: taken as written, never translated.
        {"French not told apart from English", "fr", "en", "en-US", asWritten, false},
        // Only a pair that was asked and failed leaves the text without a result.
        {"the pair fails", "de", "en", "en-US", {TranslationOutcome::failed, ""}},
        // No language data: the user's language, then English, are tried.
        {"no language data",
         std::nullopt,
         "es",
         "de-DE",
         {TranslationOutcome::translated, "ES(text)"},
         true,
         false},
        {"no language data, every fallback the target's language", std::nullopt, "en", "en-GB", asWritten,
         true, false},
    };
    for (const auto& c : cases) {
        SimLanguageRecognizer caseRecognizer;
        caseRecognizer.setLanguage("text", c.detected);
        caseRecognizer.setToldApart("text", c.toldApart);
        caseRecognizer.setRecognises(c.recognises);
        const std::atomic<bool> cancelled{false};
        EXPECT_EQ(
            TranslationController::runClipboardTranslation(
                &caseRecognizer, &translator, LocalePreferences{{}, c.locale}, c.target, "text", cancelled),
            c.expected)
            << c.name;
    }
    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(TranslationController::runClipboardTranslation(&recognizer, &translator, {}, "en",
                                                             "Bonjour mon ami", cancelled),
              std::nullopt);
    // Nor is a text shown as written when the telling of its language was cut short: that choice was
    // made without the evidence it waited for.
    recognizer.setLanguage("Hello my friend", "en");
    EXPECT_EQ(TranslationController::runClipboardTranslation(&recognizer, &translator, {}, "en",
                                                             "Hello my friend", cancelled),
              std::nullopt);
}

TEST_F(TranslationFixture, ABigClipHandsTheTranslatorOnlyWhatTheRowShows) {
    std::string clip;
    while (clip.size() < 5 * 1024 * 1024) clip += "Bonjour mon ami. ";
    const std::string head(translatedTextHead(clip));
    ASSERT_LE(head.size(), kTranslatedTextLimit);
    recognizer.setLanguage(head, "fr");
    const std::atomic<bool> cancelled{false};
    // The translation of the start, marked as going on.
    EXPECT_EQ(
        TranslationController::runClipboardTranslation(&recognizer, &translator, {}, "en", clip, cancelled),
        (TranslationResult{TranslationOutcome::translated, "EN(" + head + ") \u2026"}));
}

TEST_F(TranslationFixture, AFailedPairLeavesNoResultAndIsTriedAgain) {
    setTarget("ja");
    translator.installPair("fr", "ja", [](const std::string&) { return std::nullopt; });
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    finishTask();
    EXPECT_FALSE(controller->isTranslatingClipboard());
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);
    // Only the recognised language is tried: English, the locale's, is not the text's.
    EXPECT_EQ(translator.requests(), (std::vector<std::pair<std::string, std::string>>{{"fr", "ja"}}));
    const Uuid failed = controller->translationRequestID();
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    EXPECT_NE(controller->translationRequestID(), failed);
    EXPECT_FALSE(controller->isTranslation("Bonjour mon ami"));
}

TEST_F(TranslationFixture, TheSameTextAgainStartsARequestOnlyWhenForced) {
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    finishTask();
    const Uuid done = controller->translationRequestID();
    controller->translateClipboardIfNeeded("Bonjour mon ami", false);
    EXPECT_EQ(controller->translationRequestID(), done);
    EXPECT_FALSE(controller->isTranslatingClipboard());
    controller->translateClipboardIfNeeded("Bonjour mon ami", true);
    EXPECT_NE(controller->translationRequestID(), done);
    EXPECT_TRUE(controller->isTranslatingClipboard());
}

TEST_F(TranslationFixture, SwitchingTheTargetTranslatesTheLastTextAgainOrRebuilds) {
    controller->setTranslationTargetLanguage("es");
    EXPECT_EQ(rebuilds, 1);  // no last text
    EXPECT_EQ(controller->currentTranslationTargetLanguageCode(), "es");

    controller->translateClipboardIfNeeded("Good morning", false);
    finishTask();
    EXPECT_EQ(controller->translatedClipboardText(), "ES(Good morning)");
    controller->setTranslationTargetLanguage("pt");  // not a target: stored as English
    EXPECT_EQ(prefs::translationTargetLanguageCode.read(defaults), "en");
    EXPECT_TRUE(controller->isTranslatingClipboard());
    EXPECT_EQ(rebuilds, 1);
    finishTask();
    EXPECT_EQ(controller->translatedClipboardText(), "Good morning");
    EXPECT_FALSE(controller->isTranslation("Good morning"));
    EXPECT_TRUE(controller->isTranslation("ES(Good morning)"));

    setTarget("xx");
    EXPECT_EQ(controller->currentTranslationTargetLanguageCode(), "en");
}

TEST_F(TranslationFixture, SwitchingTranslationOnTranslatesTheTrimmedClipboard) {
    setTarget("es");
    controller->setTranslationEnabled(false);
    EXPECT_EQ(rebuilds, 1);
    pasteboard = "Good morning";  // the pasteboard hook answers trimmed text, as " Good morning " reads
    controller->setTranslationEnabled(true);
    EXPECT_TRUE(controller->isTranslatingClipboard());
    EXPECT_EQ(controller->lastClipboardForTranslation(), "Good morning");
    finishTask();
    EXPECT_EQ(controller->translatedClipboardText(), "ES(Good morning)");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(availabilityChanges, 1);
}

TEST_F(TranslationFixture, ARequestWhileOffClearsEverythingAndClosesThePanel) {
    controller->translateClipboardIfNeeded("Good morning", false);
    prefs::translationEnabled.write(defaults, false);
    controller->translateClipboardIfNeeded("Good morning", false);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(controller->isTranslatingClipboard());
    EXPECT_EQ(controller->lastClipboardForTranslation(), std::nullopt);
    finishTask();
    EXPECT_EQ(controller->translatedClipboardText(), std::nullopt);
}

TEST(TranslationAvailability, OffersEveryTargetThatSomeInstalledPairReaches) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        Pairs pairs;
        std::set<std::string> expected;
    };
    const auto six = TranslationController::allTargetLanguageCodes();
    const Case cases[] = {
        {{{"en", "es"}}, {"es"}},
        {{{"es", "en"}}, {"en"}},  // English is a target as soon as a pair into it exists
        {{{"es", "en"}, {"en", "es"}}, {"en", "es"}},
        {{{"fr", "de"}, {"ja", "ru"}}, {"de", "ru"}},  // neither side needs to be English
        {{{"en", "pt"}}, six},                         // a pair to no offered target reaches nothing
        {{}, six},
    };
    const std::atomic<bool> running{false};
    for (const Case& c : cases) {
        SimTranslator translator;
        for (const auto& [from, to] : c.pairs)
            translator.installPair(from, to, [](const std::string& t) { return t; });
        EXPECT_EQ(TranslationController::checkTranslationAvailability(&translator, {}, running), c.expected)
            << (c.pairs.empty() ? "none" : c.pairs.front().first + "-" + c.pairs.front().second);
    }
    // Without a translator nothing can be computed, so every target stays on offer.
    EXPECT_EQ(TranslationController::checkTranslationAvailability(nullptr, {}, running), six);
}

TEST_F(TranslationFixture, AvailabilityIsCheckedOffTheMainThreadAndACancelledCheckStoresNothing) {
    const std::atomic<bool> running{false};
    EXPECT_EQ(TranslationController::checkTranslationAvailability(&translator, {}, running),
              (std::set<std::string>{"en", "es"}));
    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(TranslationController::checkTranslationAvailability(&translator, {}, cancelled), std::nullopt);

    controller->refreshTranslationAvailability();
    controller->refreshTranslationAvailability();  // the first check is cancelled and stores nothing
    finishTask();
    EXPECT_EQ(controller->availableTranslationTargetLanguageCodes(), (std::set<std::string>{"en", "es"}));
    EXPECT_EQ(availabilityChanges, 1);
    controller->setTranslationEnabled(false);
    EXPECT_EQ(controller->availableTranslationTargetLanguageCodes(),
              TranslationController::allTargetLanguageCodes());
}

}  // namespace
}  // namespace corvane
