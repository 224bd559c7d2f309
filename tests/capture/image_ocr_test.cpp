// Text recognition of image clips on the simulated loop and queue: one recognition per image, the two
// stores of results, and the announcement of each answer taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../capture/png_bytes.h"
#include "capture/image_ocr.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_text_recognizer.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

class ImageOCRTest : public ::testing::Test {
  protected:
    ImageOCRTest() { ocr = makeOCR(); }

    // Each recognition of the new one announces its key into `announced`.
    std::unique_ptr<ImageOCR> makeOCR() {
        auto made = std::make_unique<ImageOCR>(loop, defaults, &recognizer, queue);
        made->recognitionFinished.observe([this](const std::string& key) { announced.push_back(key); });
        return made;
    }

    // The recognitions run, and their answers reach the main loop.
    void settle() {
        queue.drain();
        loop.runPending();
    }

    const std::string key = "image:0123abcd";
    const Bytes png = bytesFromString("png bytes");
    SimMainLoop loop;
    SimSerialQueue queue{loop, "image-ocr"};
    SimUserDefaults defaults;
    SimTextRecognizer recognizer;
    std::vector<std::string> announced;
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

// Each answer taken is announced once it is kept, so a listener that reads the text back finds it; a
// failure is announced too (the image now reads as having no text instead of pending).
TEST_F(ImageOCRTest, EachAnswerTakenIsAnnouncedWithItsKeyOnceItIsKept) {
    const Bytes failing = bytesFromString("failing png");
    recognizer.setAnswer(png, "Hello");
    recognizer.setAnswer(failing, std::nullopt);
    std::vector<ImageTextLookup> seenByListener;
    ocr->recognitionFinished.observe([&](const std::string& announcedKey) {
        seenByListener.push_back(ocr->lookupImageText(announcedKey, {}));
    });
    ocr->requestImageOCR(key, png);
    ocr->requestImageOCR("image:failing", failing);
    EXPECT_TRUE(announced.empty());
    settle();
    EXPECT_EQ(announced, (std::vector<std::string>{key, "image:failing"}));
    EXPECT_EQ(seenByListener, (std::vector<ImageTextLookup>{{"Hello", false}, {std::nullopt, false}}));
    EXPECT_EQ(recognizer.recognitionCount(), 2);
}

TEST_F(ImageOCRTest, AnAnswerArrivingAfterTheOwnerIsGoneIsDropped) {
    recognizer.setAnswer(png, "late");
    ocr->requestImageOCR(key, png);
    queue.drain();
    ocr.reset();
    loop.runPending();
    EXPECT_FALSE(defaults.object("imageOCR." + key));
}

TEST_F(ImageOCRTest, QuittingDropsTheRecognitionsStillToAnswerAndStoresNothing) {
    // When the quit comes: while the engine works, after it answered but before the answer reached the
    // main loop, or while the request still waits in the queue.
    enum class QuitAt { duringRecognition, beforeTheAnswerIsApplied, whileQueued };
    for (QuitAt quitAt : {QuitAt::duringRecognition, QuitAt::beforeTheAnswerIsApplied, QuitAt::whileQueued}) {
        SCOPED_TRACE(static_cast<int>(quitAt));
        ocr = makeOCR();
        announced.clear();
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
        EXPECT_TRUE(announced.empty());
        EXPECT_EQ(recognizer.recognitionCount() - recognitionsBefore, quitAt == QuitAt::whileQueued ? 0 : 1);
        // Nothing is asked of the engine any more.
        ocr->requestImageOCR("image:later", bytesFromString("later png"));
        EXPECT_EQ(queue.pendingCount(), 0u);
    }
}

TEST_F(ImageOCRTest, TheEngineIsReleasedAfterIdleMinutesAndLoadedAgainForTheNextImage) {
    const Bytes second = bytesFromString("second png");
    ocr->requestImageOCR(key, png);
    settle();
    EXPECT_EQ(recognizer.engineLoadCount(), 1);
    // Pictures copied a couple of minutes apart are read by the engine already loaded.
    ASSERT_GE(ImageOCR::kEngineIdleSeconds, 3 * 60);
    for (const char* later : {"image:two-minutes", "image:four-minutes"}) {
        loop.advance(2 * 60);
        queue.drain();
        ocr->requestImageOCR(later, bytesFromString(later));
        settle();
    }
    EXPECT_EQ(recognizer.engineLoadCount(), 1);
    EXPECT_EQ(recognizer.engineReleaseCount(), 0);

    // Each new request restarts the countdown.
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
    EXPECT_EQ(recognizer.recognitionCount(), 5);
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
    ImageOCR none(loop, defaults, nullptr, queue);
    none.requestImageOCR(key, png);
    EXPECT_TRUE(none.pendingImageOCRKeys().empty());
    EXPECT_EQ(queue.pendingCount(), 0u);
}

// The recognizer reads an ordinary picture as it is; a 16-bit one, or one of more pixels than it reads,
// as a grey page over white at 8 bits, scaled to fit; one of those that does not decode, not at all.
TEST(ImageOCRPicture, OnlyPicturesTooLargeOrOfSixteenBitsAreReadOnAnEightBitGreyCopy) {
    QImage halfTransparent(4, 3, QImage::Format_RGBA64);
    halfTransparent.fill(QColor(0, 0, 0, 128));
    const Bytes deep = testing_png::encodedPng(halfTransparent);
    const SharedBytes deepCut(Bytes(deep.begin(), deep.end() - 20));
    enum class Read { asItIs, greyPage, notAtAll };
    const struct {
        const char* name;
        SharedBytes png;
        Read read;
        int width = 0, height = 0;  // of the grey page
        int grey = 0;               // its first pixel
    } cases[] = {
        {"an ordinary picture", SharedBytes(testing_png::plainPng(40, 30)), Read::asItIs},
        {"no picture at all", SharedBytes(bytesFromString("png bytes")), Read::asItIs},
        {"16 bits, black at half alpha", SharedBytes(deep), Read::greyPage, 4, 3, 127},
        {"7900 x 7900 at 16 bits, transparent", SharedBytes(testing_png::zeroRgba16Png(7900, 7900)),
         Read::greyPage, 4096, 4096, 255},
        {"16 bits, cut short", deepCut, Read::notAtAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedBytes read = ImageOCR::recognitionPicture(c.png);
        if (c.read != Read::greyPage) {
            EXPECT_EQ(read.sharesBufferWith(c.png), c.read == Read::asItIs);
            EXPECT_EQ(read.empty(), c.read == Read::notAtAll);
            continue;
        }
        const std::string header =
            "P5\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n255\n";
        ASSERT_EQ(read.size(), header.size() + std::size_t(c.width) * std::size_t(c.height));
        EXPECT_EQ(stringFromBytes(read.bytes().first(header.size())), header);
        EXPECT_NEAR(read.data()[header.size()], c.grey, 1);
    }
}

}  // namespace
}  // namespace corvane
