// Text recognition of image clips on the simulated loop and queue: one recognition per image, the two
// stores of results, what a result sets off, and the recognised-text section of a clip's submenu.
#include <gtest/gtest.h>

#include <memory>

#include "base/text.h"
#include "capture/image_ocr.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_text_recognizer.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

struct RecordingTarget : MenuActionTarget {
    void performMenuAction(MenuAction action, const MenuItem& sender) override {
        received.emplace_back(action, sender.representedString().value_or("<none>"));
    }
    std::vector<std::pair<MenuAction, std::string>> received;
};

class ImageOCRTest : public ::testing::Test {
  protected:
    ImageOCRTest() {
        notifications.addObserver("corvaneCustomMenuContentDidChange", nullptr,
                                  [this](const Notification&) { ++contentChanges; });
        ocr = makeOCR();
    }

    std::unique_ptr<ImageOCR> makeOCR() {
        return std::make_unique<ImageOCR>(
            loop, defaults, notifications, &recognizer, queue,
            ImageOCR::Hooks{
                .isCustomMenuShown = [this] { return panelShown; },
                .isRootMenuOpen = [this] { return menuOpen; },
                .rebuildMenu = [this] { ++rebuilds; },
                .emptyAdvancedMenuItemCache = [this] { ++cacheEmptied; },
                .isSensitiveDataMaskingEnabled = [this] { return masking; },
                .maskSensitiveData =
                    [](const std::string& text) {
                        return text.find('@') == std::string::npos ? text : std::string("•••• masked ••••");
                    },
                .actionTarget = [this] { return target; },
            });
    }

    // The recognitions run, and their answers reach the main loop.
    void settle() {
        queue.drain();
        loop.runPending();
    }

    std::vector<std::string> titles(const Menu& menu) const {
        std::vector<std::string> out;
        for (const auto& item : menu.items()) out.push_back(item->isSeparatorItem() ? "---" : item->title());
        return out;
    }
    std::vector<std::string> values(const Menu& menu) const {
        std::vector<std::string> out;
        for (const auto& item : menu.items())
            if (auto value = item->representedString()) out.push_back(*value);
        return out;
    }

    const std::string key = "image:0123abcd";
    const Bytes png = bytesFromString("png bytes");
    SimMainLoop loop;
    SimSerialQueue queue{loop, "image-ocr"};
    SimUserDefaults defaults;
    LoopNotificationCenter notifications{loop};
    SimTextRecognizer recognizer;
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
    bool panelShown = false;
    bool menuOpen = false;
    bool masking = false;
    int rebuilds = 0;
    int cacheEmptied = 0;
    int contentChanges = 0;
    std::unique_ptr<ImageOCR> ocr;
};

TEST_F(ImageOCRTest, AnImageCopiedAgainWhileItsRecognitionIsPendingIsRecognisedOnce) {
    recognizer.setAnswer(png, "Hello");
    ocr->requestImageOCR(key, png);
    ocr->requestImageOCR(key, png);
    EXPECT_EQ(ocr->pendingImageOCRKeys().size(), 1u);
    EXPECT_EQ(queue.pendingCount(), 1u);
    settle();
    ocr->requestImageOCR(key, png);  // known now
    settle();
    EXPECT_EQ(recognizer.recognitionCount(), 1);
    EXPECT_TRUE(ocr->pendingImageOCRKeys().empty());
    EXPECT_EQ(ocr->imageOCRCache().at(key), "Hello");
    EXPECT_EQ(defaults.optionalString("imageOCR." + key), "Hello");
}

TEST_F(ImageOCRTest, AnImageWithoutTextIsStoredAsRecognisedWithNoText) {
    ocr->requestImageOCR(key, png);
    settle();
    EXPECT_EQ(defaults.optionalString("imageOCR." + key), "");
    EXPECT_EQ(ocr->lookupImageText(key, png), (ImageTextLookup{std::nullopt, false}));
    // A relaunch reads the stored empty result and does not recognise the image again.
    ocr = makeOCR();
    EXPECT_EQ(ocr->lookupImageText(key, png), (ImageTextLookup{std::nullopt, false}));
    settle();
    EXPECT_EQ(recognizer.recognitionCount(), 1);
}

TEST_F(ImageOCRTest, AFailedRecognitionIsNotStoredSoTheNextLaunchTriesAgain) {
    recognizer.setAnswer(png, std::nullopt);
    ocr->requestImageOCR(key, png);
    settle();
    EXPECT_FALSE(defaults.object("imageOCR." + key));
    EXPECT_TRUE(ocr->pendingImageOCRKeys().empty());
    // Within this run the image reads as having no text and is not retried at every menu build.
    EXPECT_EQ(ocr->lookupImageText(key, png), (ImageTextLookup{std::nullopt, false}));
    settle();
    EXPECT_EQ(recognizer.recognitionCount(), 1);

    recognizer.setAnswer(png, "Second try");
    ocr = makeOCR();
    EXPECT_EQ(ocr->lookupImageText(key, png), (ImageTextLookup{std::nullopt, true}));
    settle();
    EXPECT_EQ(recognizer.recognitionCount(), 2);
    EXPECT_EQ(ocr->lookupImageText(key, png), (ImageTextLookup{"Second try", false}));
}

TEST_F(ImageOCRTest, AfterARelaunchTheStoredTextIsReadWithoutANewRecognition) {
    defaults.set("imageOCR." + key, "Stored text");
    EXPECT_EQ(ocr->lookupImageText(key, png), (ImageTextLookup{"Stored text", false}));
    EXPECT_EQ(ocr->imageOCRCache().at(key), "Stored text");
    EXPECT_EQ(queue.pendingCount(), 0u);

    // An unknown image is requested by the lookup and reads as pending until its answer arrives.
    const Bytes other = bytesFromString("other png");
    recognizer.setAnswer(other, "Fresh");
    EXPECT_EQ(ocr->lookupImageText("image:other", other), (ImageTextLookup{std::nullopt, true}));
    settle();
    EXPECT_EQ(ocr->lookupImageText("image:other", other), (ImageTextLookup{"Fresh", false}));
}

TEST_F(ImageOCRTest, AResultRebuildsTheMenuOrTellsTheShownPanelButLeavesAnOpenMenuAlone) {
    struct Case {
        bool panelShown;
        bool menuOpen;
        int rebuilds;
        int contentChanges;
    };
    const Case cases[] = {{false, false, 1, 0}, {false, true, 0, 0}, {true, false, 0, 1}, {true, true, 0, 1}};
    for (const auto& c : cases) {
        panelShown = c.panelShown;
        menuOpen = c.menuOpen;
        rebuilds = contentChanges = cacheEmptied = 0;
        ocr->applyImageOCRResult(key, "text");
        loop.runPending();
        EXPECT_EQ(rebuilds, c.rebuilds) << c.panelShown << c.menuOpen;
        EXPECT_EQ(contentChanges, c.contentChanges) << c.panelShown << c.menuOpen;
        EXPECT_EQ(cacheEmptied, 1);
    }
}

TEST_F(ImageOCRTest, AnAnswerArrivingAfterTheOwnerIsGoneIsDropped) {
    recognizer.setAnswer(png, "late");
    ocr->requestImageOCR(key, png);
    queue.drain();
    ocr.reset();
    loop.runPending();
    EXPECT_FALSE(defaults.object("imageOCR." + key));
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(ImageOCRTest, QuittingDropsTheRecognitionsStillToAnswerAndStoresNothing) {
    // When the quit comes: while the engine works, after it answered but before the answer reached the
    // main loop, or while the request still waits in the queue.
    enum class QuitAt { duringRecognition, beforeTheAnswerIsApplied, whileQueued };
    for (QuitAt quitAt : {QuitAt::duringRecognition, QuitAt::beforeTheAnswerIsApplied, QuitAt::whileQueued}) {
        SCOPED_TRACE(static_cast<int>(quitAt));
        ocr = makeOCR();
        rebuilds = 0;
        const int recognitionsBefore = recognizer.recognitionCount();
        recognizer.setAnswer(png, "Secret plans");
        recognizer.setDuringRecognition(quitAt == QuitAt::duringRecognition
                                            ? std::function<void()>([this] { ocr->cancelImageOCR(); })
                                            : nullptr);
        ocr->requestImageOCR(key, png);
        if (quitAt == QuitAt::whileQueued) ocr->cancelImageOCR();
        queue.drain();
        if (quitAt == QuitAt::beforeTheAnswerIsApplied) ocr->cancelImageOCR();
        loop.advance(ImageOCR::kEngineIdleSeconds + 1);
        queue.drain();

        EXPECT_FALSE(defaults.object("imageOCR." + key));
        EXPECT_TRUE(ocr->imageOCRCache().empty());
        EXPECT_TRUE(ocr->pendingImageOCRKeys().empty());
        EXPECT_EQ(rebuilds, 0);
        EXPECT_EQ(recognizer.recognitionCount() - recognitionsBefore, quitAt == QuitAt::whileQueued ? 0 : 1);
        // Nothing is asked of the engine any more.
        ocr->requestImageOCR("image:later", bytesFromString("later png"));
        EXPECT_EQ(queue.pendingCount(), 0u);
    }
}

TEST_F(ImageOCRTest, TheEngineIsReleasedAfterAMinuteWithoutWorkAndLoadedAgainForTheNextImage) {
    const Bytes second = bytesFromString("second png");
    ocr->requestImageOCR(key, png);
    settle();
    EXPECT_EQ(recognizer.engineLoadCount(), 1);

    // Each new request restarts the minute.
    loop.advance(ImageOCR::kEngineIdleSeconds - 1);
    ocr->requestImageOCR("image:second", second);
    settle();
    loop.advance(ImageOCR::kEngineIdleSeconds - 1);
    queue.drain();
    EXPECT_TRUE(recognizer.isEngineLoaded());
    EXPECT_EQ(recognizer.engineReleaseCount(), 0);

    loop.advance(1);
    queue.drain();
    EXPECT_FALSE(recognizer.isEngineLoaded());
    EXPECT_EQ(recognizer.engineReleaseCount(), 1);

    // An idle engine is released once; the next image loads it again.
    loop.advance(10 * ImageOCR::kEngineIdleSeconds);
    queue.drain();
    EXPECT_EQ(recognizer.engineReleaseCount(), 1);
    ocr->requestImageOCR("image:third", bytesFromString("third png"));
    settle();
    EXPECT_EQ(recognizer.engineLoadCount(), 2);
    EXPECT_EQ(recognizer.recognitionCount(), 3);
}

TEST_F(ImageOCRTest, TheEngineIsNotReleasedWhileARecognitionIsStillToAnswer) {
    const Bytes slow = bytesFromString("slow png");
    ocr->requestImageOCR(key, png);
    settle();
    ocr->requestImageOCR("image:slow", slow);  // queued; the queue is not drained for two minutes
    loop.advance(2 * ImageOCR::kEngineIdleSeconds);
    settle();
    EXPECT_EQ(recognizer.engineReleaseCount(), 0);
    loop.advance(ImageOCR::kEngineIdleSeconds);
    queue.drain();
    EXPECT_EQ(recognizer.engineReleaseCount(), 1);
    EXPECT_EQ(recognizer.engineLoadCount(), 1);
}

TEST_F(ImageOCRTest, WithoutARecognizerNothingIsRequested) {
    ImageOCR none(loop, defaults, notifications, nullptr, queue, {});
    none.requestImageOCR(key, png);
    EXPECT_TRUE(none.pendingImageOCRKeys().empty());
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(ImageOCRTest, WhilePendingTheSectionShowsTheHeaderAndTheDisabledProgressItem) {
    auto menu = Menu::make();
    EXPECT_TRUE(ocr->imageOCRMenuSection(std::nullopt, true, *menu));
    EXPECT_EQ(titles(*menu), (std::vector<std::string>{"---", "Text in image", "Recognizing text…"}));
    EXPECT_FALSE(menu->itemAt(1)->isEnabled());
    const auto& progress = menu->itemAt(2);
    EXPECT_FALSE(progress->isEnabled());
    EXPECT_EQ(progress->tag(), ImageOCR::kProgressItemTag);
    EXPECT_FALSE(progress->action());
    EXPECT_EQ(progress->image().assetName, "text.viewfinder");
}

TEST_F(ImageOCRTest, NoTextOrOnlyBlanksGiveNoSection) {
    for (const std::optional<std::string>& text :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>(" \n\t ")}) {
        auto menu = Menu::make();
        EXPECT_FALSE(ocr->imageOCRMenuSection(text, false, *menu));
        EXPECT_EQ(menu->numberOfItems(), 0u);
    }
}

TEST_F(ImageOCRTest, TheSectionOffersTheWholeTextAndUpToEightDistinctLines) {
    const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    struct Case {
        std::string text;
        std::vector<std::string> titles;  // after the separator, the header and "Paste all text"
        std::vector<std::string> values;  // the paste-all value first
    };
    const std::vector<Case> cases = {
        {"alpha\nbeta\nalpha", {"Paste: alpha", "Paste: beta"}, {"alpha\nbeta\nalpha", "alpha", "beta"}},
        {"  one line \n", {}, {"one line"}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10",
         {"Paste: 1", "Paste: 2", "Paste: 3", "Paste: 4", "Paste: 5", "Paste: 6", "Paste: 7", "Paste: 8"},
         {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {sixty + "\nend",
         {"Paste: " + sixty.substr(0, 41) + "…" + sixty.substr(48), "Paste: end"},
         {sixty + "\nend", sixty, "end"}},
        {"a  \t b\r\n\r\n  second ",
         {"Paste: a b", "Paste: second"},
         {"a  \t b\r\n\r\n  second", "a  \t b", "second"}},
    };
    for (const auto& c : cases) {
        auto menu = Menu::make();
        EXPECT_TRUE(ocr->imageOCRMenuSection(c.text, false, *menu)) << c.text;
        std::vector<std::string> expected{"---", "Text in image", "Paste all text"};
        expected.insert(expected.end(), c.titles.begin(), c.titles.end());
        EXPECT_EQ(titles(*menu), expected) << c.text;
        EXPECT_EQ(values(*menu), c.values) << c.text;
    }
}

TEST_F(ImageOCRTest, MaskingChangesWhatALineShowsNeverWhatItPastes) {
    for (bool on : {false, true}) {
        masking = on;
        auto menu = Menu::make();
        ocr->imageOCRMenuSection("Contact\nmail jane@example.com", false, *menu);
        ASSERT_EQ(menu->numberOfItems(), 5u);
        EXPECT_EQ(menu->itemAt(4)->title(), on ? "Paste: •••• masked ••••" : "Paste: mail jane@example.com");
        EXPECT_EQ(menu->itemAt(4)->representedString(), "mail jane@example.com");
    }
}

TEST_F(ImageOCRTest, ThePasteItemsSendPasteContextValueWithTheirText) {
    auto menu = Menu::make();
    ocr->imageOCRMenuSection("first\nsecond", false, *menu);
    ASSERT_EQ(menu->numberOfItems(), 5u);
    for (std::size_t i = 2; i < 5; ++i) {
        const auto& item = menu->itemAt(i);
        EXPECT_EQ(item->action(), MenuAction::pasteContextValue);
        EXPECT_EQ(item->keyEquivalent(), "");
        EXPECT_EQ(item->keyEquivalentModifierMask(), 0u);
        EXPECT_EQ(item->image().assetName, i == 2 ? "text.viewfinder" : "text.cursor");
        EXPECT_TRUE(item->image().isTemplate);
        EXPECT_TRUE(item->sendAction());
    }
    using Sent = std::pair<MenuAction, std::string>;
    EXPECT_EQ(target->received, (std::vector<Sent>{{MenuAction::pasteContextValue, "first\nsecond"},
                                                   {MenuAction::pasteContextValue, "first"},
                                                   {MenuAction::pasteContextValue, "second"}}));
}

TEST(UniqueNonEmptyTexts, KeepsTheFirstOfCanonicallyEqualTextsAndSkipsSeenAndEmptyOnes) {
    StorageKeySet seen{"seen"};
    EXPECT_EQ(uniqueNonEmptyTexts({"", "é", "seen", "e\u0301", "x", "", "x"}, seen),
              (std::vector<std::string>{"é", "x"}));
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace corvane
