/*
 * Tests the translate hot key on a simulated main loop, translation queue, translator, language
 * recognizer and event monitors, with a recording panel created through makePanel. A press shows
 * the panel with a "translating" body. The selection's copy completes 0.2 seconds of loop time
 * later, and the translation itself runs only when a test drains the queue and then runs the
 * loop's pending work. The fixture's hooks count adoptions, pastes, counted translation pastes and
 * menu-tracking cancels. The panel keeps every content it was given and its frame, and the tests
 * assert on these records.
 */
#include "paste/translate_hot_key.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_language_recognizer.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_translator.h"
#include "platform/sim/sim_user_defaults.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// A panel that keeps what it was told; its content is as high as its body has lines (20 points each).
class RecordingPanel : public TranslatePanel {
  public:
    PanelSize setContent(const TranslatePanelContent& content) override {
        contents.push_back(content);
        // Lines are one more than the body's newlines, and each line adds 20 points to a 66-point
        // base: a one-line body gives 86, and "uno\ndos\ntres" gives 3 lines and 126.
        const auto lines = 1 + std::count(content.body.begin(), content.body.end(), '\n');
        return {320, 66.0 + 20.0 * static_cast<double>(lines)};
    }
    PanelFrame frame() const override { return frame_; }
    void setFrame(const PanelFrame& frame) override { frame_ = frame; }
    void orderFront() override {
        visible = true;
        ++showings;
    }
    void orderOut() override { visible = false; }
    bool isVisible() const override { return visible; }
    ScreenPoint pointerLocation() const override { return pointer; }
    // The ranges are half-open, so a pointer exactly on the right or top edge of the frame counts
    // as outside.
    bool isUnderPointer() const override {
        return pointer.x >= frame_.origin.x && pointer.x < frame_.origin.x + frame_.size.width &&
               pointer.y >= frame_.origin.y && pointer.y < frame_.origin.y + frame_.size.height;
    }

    std::vector<TranslatePanelContent> contents;
    PanelFrame frame_;
    bool visible = false;
    int showings = 0;
    ScreenPoint pointer{500, 400};
};

struct HotKeyFixture : ::testing::Test {
    SimMainLoop loop;
    SimSerialQueue queue{loop, "translation"};
    SimUserDefaults defaults;
    SimLanguageRecognizer recognizer;
    SimTranslator translator;
    SimEventMonitors monitors;
    // Not owned here: makePanel hands the panel to the hot key in a unique_ptr and keeps this raw
    // pointer. It stays null until makePanel has been called.
    RecordingPanel* panel = nullptr;
    // What the copy brings: whether the pasteboard changed, and its text then.
    bool copyArrives = true;
    std::optional<std::string> clipboardText;
    int adoptions = 0;
    std::vector<std::string> pasted;
    PasteOutcome pasteOutcome = PasteOutcome::pasted;
    int translationPastes = 0;
    int trackingCancels = 0;
    // translation's hooks reach hotKey through this, so they rely on hotKey having been assigned
    // before they fire; hotKey is declared later and is therefore destroyed first.
    std::unique_ptr<TranslationController> translation;
    std::unique_ptr<TranslateHotKey> hotKey;

    void SetUp() override {
        prefs::translationTargetLanguageCode.write(defaults, "es");
        // Only the exact sentence maps to its Spanish translation; any other text is returned
        // unchanged.
        translator.installPair("en", "es", [](const std::string& t) {
            return t == "Good morning, my friend." ? std::optional<std::string>("Buenos días, mi amigo.") : t;
        });
        recognizer.setLanguage("Good morning, my friend.", "en");
        translation = std::make_unique<TranslationController>(
            TranslationController::Ports{loop, defaults, queue, &recognizer, &translator, {}},
            TranslationController::Hooks{
                .refreshTranslationMenu = nullptr,
                .refreshTranslatePanel = [this] { hotKey->refreshPanelIfVisible(); },
                .closeTranslateHotKeyPanel = [this] { hotKey->closeTranslateHotKeyPanel(); },
                .rebuildMenu = nullptr,
                .currentPasteboardTrimmedString = nullptr,
                .availabilityDidChange = nullptr});
        hotKey = std::make_unique<TranslateHotKey>(
            TranslateHotKey::Ports{.loop = loop,
                                   .eventMonitors = monitors,
                                   .translation = *translation,
                                   .makePanel =
                                       [this] {
                                           auto made = std::make_unique<RecordingPanel>();
                                           panel = made.get();
                                           return made;
                                       }},
            TranslateHotKey::Hooks{
                .ensureAccessibilityPermission = [] { return true; },
                .suppressClipboardCapture = nullptr,
                .copySelectionFromFrontmostApp =
                    [this](std::function<void(bool)> done) {
                        // The copy reports copyArrives after 0.2 seconds of loop time, which is
                        // why the tests advance the loop by 0.2 before the copied text is used.
                        loop.postAfter(0.2, [this, done] { done(copyArrives); });
                    },
                .adoptCurrentPasteboardChange = [this] { ++adoptions; },
                .copiedText =
                    [this](std::function<void(std::optional<std::string>)> then) { then(clipboardText); },
                .panelOriginNearPoint = nullptr,
                .pasteText =
                    [this](const std::string& text, bool, PasteEngine::OutcomeHandler done) {
                        pasted.push_back(text);
                        // done may be empty. pasteOutcome lets a case choose pasted, written or
                        // nothingWritten.
                        if (done) done(pasteOutcome);
                    },
                .recordTranslationPaste = [this] { ++translationPastes; },
                .cancelMenuTracking = [this] { ++trackingCancels; }});
    }
    // Reads the most recent content, so it requires that the panel has been made and given content
    // at least once.
    std::string body() const { return panel->contents.back().body; }
};

TEST_F(HotKeyFixture, ASelectionShowsTranslatingThenTheTranslation) {
    clipboardText = "Good morning, my friend.";
    hotKey->handleTranslateHotKey();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(body(), texts::menuTranslating());
    EXPECT_EQ(panel->contents.back().title, texts::translatePanelTitle());
    // The expected origin is traced from pointer (500, 400) and a one-line body of height 86: x is
    // 500 + 12, and y is 400 − 12 − 86, which places the panel's top edge 12 points below the
    // pointer.
    EXPECT_EQ(panel->frame().origin, (ScreenPoint{512, 400 - 12 - 86}));
    loop.advance(0.2);
    EXPECT_EQ(adoptions, 1);  // the copied selection is taken as seen, never recorded as a clip
    queue.drain();
    loop.runPending();
    EXPECT_EQ(body(), "Buenos días, mi amigo.");
    EXPECT_EQ(translation->translatedClipboardText(), "Buenos días, mi amigo.");
}

// Nothing selected: the copy changes nothing, and the text the clipboard already holds is translated.
TEST_F(HotKeyFixture, NothingSelectedTranslatesTheTextAlreadyOnTheClipboard) {
    copyArrives = false;
    clipboardText = "Good morning, my friend.";
    // Each of the two presses, with the same text on the clipboard, again shows "translating" and
    // starts a new translation rather than just redisplaying the earlier result.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        hotKey->handleTranslateHotKey();
        EXPECT_EQ(body(), texts::menuTranslating());
        loop.advance(0.2);
        EXPECT_TRUE(translation->isTranslatingClipboard());
        queue.drain();
        loop.runPending();
        EXPECT_EQ(body(), "Buenos días, mi amigo.");
        EXPECT_EQ(translation->translatedClipboardText(), "Buenos días, mi amigo.");
    }
}

TEST_F(HotKeyFixture, NoTextOnTheClipboardEndsTranslatingAndRestoresTheEarlierResult) {
    clipboardText = "Good morning, my friend.";
    // Seeds an earlier result for the sentence, so the presses that follow find no text while a
    // translation already exists.
    translation->translateClipboardIfNeeded(*clipboardText, true);
    queue.drain();
    loop.runPending();
    // An image or a concealed copy, whether it just arrived or was there before, reads as no text.
    for (const bool arrives : {true, false}) {
        SCOPED_TRACE(arrives);
        copyArrives = arrives;
        clipboardText = std::nullopt;
        hotKey->handleTranslateHotKey();
        EXPECT_TRUE(translation->isTranslatingClipboard());
        loop.advance(0.2);
        EXPECT_FALSE(translation->isTranslatingClipboard());
        EXPECT_EQ(translation->translatedClipboardText(), "Buenos días, mi amigo.");
        // The panel reports no translation yet, even though the controller still holds the earlier
        // result.
        EXPECT_EQ(body(), texts::menuNoTranslationYet());
    }
}

TEST_F(HotKeyFixture, WithTranslationOffThePanelClosesOnceTheTextArrived) {
    prefs::translationEnabled.write(defaults, false);
    clipboardText = "Good morning, my friend.";
    hotKey->handleTranslateHotKey();
    EXPECT_TRUE(panel->visible);
    loop.advance(0.2);
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(translation->isTranslatingClipboard());
    // Closing the panel also removed its global monitors.
    EXPECT_EQ(monitors.globalMonitorCount(), 0u);
}

TEST_F(HotKeyFixture, ClosesOnEscapeOnAnOutsideClickAndByItself) {
    clipboardText = "Good morning, my friend.";
    hotKey->handleTranslateHotKey();
    hotKey->handleTranslateHotKey();  // a second press: one panel, one monitor of each kind
    // A single showing installs four global monitors, and the second press adds none.
    EXPECT_EQ(monitors.globalMonitorCount(), 4u);
    KeyEvent press;
    press.type = EventType::leftMouseDown;
    // Five points inside the frame, so isUnderPointer is true and the click keeps the panel open.
    panel->pointer = {panel->frame().origin.x + 5, panel->frame().origin.y + 5};
    monitors.deliverGlobal(press);
    EXPECT_TRUE(panel->visible);  // a press on the panel itself
    panel->pointer = {10, 10};
    monitors.deliverGlobal(press);
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(monitors.globalMonitorCount(), 0u);

    hotKey->handleTranslateHotKey();
    KeyEvent key;
    key.keyCode = KeyCode::Escape;
    monitors.deliverGlobal(key);
    EXPECT_FALSE(panel->visible);

    hotKey->handleTranslateHotKey();
    // 7.9 seconds after the restart the panel is still shown; 0.1 seconds more closes it, so the
    // countdown ends after more than 7.9 and at most 8.0 seconds.
    loop.advance(7.9);
    hotKey->handleTranslateHotKey();  // every showing restarts the countdown
    loop.advance(7.9);
    EXPECT_TRUE(panel->visible);
    loop.advance(0.1);
    EXPECT_FALSE(panel->visible);
    // Each of the five presses in this test called orderFront once.
    EXPECT_EQ(panel->showings, 5);
}

TEST_F(HotKeyFixture, AContentChangeKeepsTheTopEdge) {
    clipboardText = "Good morning, my friend.";
    hotKey->handleTranslateHotKey();
    const PanelFrame before = panel->frame();
    // The translator is replaced before the copy arrives, so the result becomes three lines: 126
    // points against the earlier 86, which is the +40 checked below.
    translator.installPair("en", "es", [](const std::string&) { return std::string("uno\ndos\ntres"); });
    loop.advance(0.2);
    queue.drain();
    loop.runPending();
    const PanelFrame after = panel->frame();
    EXPECT_EQ(after.size.height, before.size.height + 40);
    // The extra height is taken from the bottom: origin.y drops by 40, so the top edge stays where
    // it was.
    EXPECT_EQ(after.origin.y + after.size.height, before.origin.y + before.size.height);
    EXPECT_EQ(after.origin.x, before.origin.x);
}

TEST_F(HotKeyFixture, TheRowPastesItsTextAndTheButtonAlsoClosesTheMenu) {
    // Neither a missing text nor an empty text pastes anything.
    hotKey->pasteTranslatedClipboard(std::nullopt);
    hotKey->pasteTranslatedClipboardFromButton("");
    EXPECT_TRUE(pasted.empty());
    hotKey->pasteTranslatedClipboard(std::string("Hola"));
    // The row paste leaves menu tracking alone; only the button variant cancels it.
    EXPECT_EQ(trackingCancels, 0);
    hotKey->pasteTranslatedClipboardFromButton("Adiós");
    EXPECT_EQ(pasted, (std::vector<std::string>{"Hola", "Adiós"}));
    EXPECT_EQ(trackingCancels, 1);
}

// Only a translation that reaches the application counts: not a translation being made or already in the
// target language, not a text that was written but not pasted.
TEST_F(HotKeyFixture, APastedTranslationIsCountedAndNothingElse) {
    struct Case {
        const char* name;
        std::string clipboard;
        PasteOutcome outcome;
        bool fromButton;
        int counted;
    };
    const std::vector<Case> cases = {
        {"the translation pasted from the row", "Good morning, my friend.", PasteOutcome::pasted, false, 1},
        {"the translation pasted from the button", "Good morning, my friend.", PasteOutcome::pasted, true, 1},
        {"a text already in the target language", "Hola", PasteOutcome::pasted, false, 0},
        {"written but never pasted", "Good morning, my friend.", PasteOutcome::written, false, 0},
        {"nothing written", "Good morning, my friend.", PasteOutcome::nothingWritten, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        translationPastes = 0;
        // "Hola" is tagged as Spanish, the target language, so that case's row is the text itself
        // rather than a translation.
        recognizer.setLanguage("Hola", "es");
        // Forced, so every case starts a fresh request even when its text matches the previous
        // case's.
        translation->translateClipboardIfNeeded(c.clipboard, true);
        queue.drain();
        loop.runPending();
        const auto row = translation->translatedClipboardText();
        ASSERT_TRUE(row.has_value());
        pasteOutcome = c.outcome;
        if (c.fromButton)
            hotKey->pasteTranslatedClipboardFromButton(std::string(*row));
        else
            hotKey->pasteTranslatedClipboard(std::string(*row));
        // Every case pastes the row; the cases differ only in whether the paste is counted.
        EXPECT_EQ(pasted.back(), std::string(*row));
        EXPECT_EQ(translationPastes, c.counted);
    }
    // Pasting a text that was never this session's translation counts nothing.
    hotKey->pasteTranslatedClipboard(std::string("Buenos días"));
    EXPECT_EQ(translationPastes, 0);
}

}  // namespace
}  // namespace corvane
