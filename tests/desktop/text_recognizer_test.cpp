// The tesseract text recognizer on images the test draws: lines in order, 12 px interface text of a
// full-screen screenshot in light and dark themes, English print read as English whatever other language
// data is installed, no text, data that is no image, cancellation, one thread, and the engine released and
// loaded again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/desktop/tesseract_text_recognizer.h"
#include "screenshot_image.h"
#include "text_image.h"

namespace corvane {
namespace {

const std::atomic<bool> kNeverCancelled{false};

int threadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return -1;
}

Bytes inverted(const std::string& png) {
    QImage image = QImage::fromData(QByteArray::fromStdString(png));
    image.invertPixels();
    return bytesFromString(testing::detail::encodePNG(image));
}

TEST(TesseractTextRecognizer, ReadsTheLinesOfAnImageInOrder) {
    TesseractTextRecognizer recognizer;
    const auto png = testing::pngOfText({"Corvane reads images", "line two says hello"});
    EXPECT_EQ(recognizer.recognizeText(bytesFromString(png), kNeverCancelled),
              "Corvane reads images\nline two says hello");
    EXPECT_TRUE(recognizer.languages().starts_with("eng"));
}

TEST(TesseractTextRecognizer, ReadsTheSmallInterfaceTextOfAFullScreenScreenshotInLightAndDarkThemes) {
    testing::ensureQApplication();
    TesseractTextRecognizer recognizer;
    const std::string light = testing::screenshotWithText();
    for (const Bytes& png : {bytesFromString(light), inverted(light)}) {
        const auto text = recognizer.recognizeText(png, kNeverCancelled);
        ASSERT_TRUE(text);
        std::vector<std::string> expected = testing::screenshotDocumentLines();
        expected.insert(expected.end(), {"report.txt - Text Editor", "Documents", "Downloads", "Pictures"});
        for (const auto& line : expected)
            EXPECT_NE(text->find(line), std::string::npos) << line << "\n" << *text;
        // Reading order: the document's lines come in the order they were drawn.
        EXPECT_LT(text->find(expected.front()), text->find(testing::screenshotDocumentLines().back()));
    }
}

bool holdsCyrillic(const std::string& text) {
    // Cyrillic letters are U+0400 to U+04FF, whose UTF-8 lead bytes are 0xD0 to 0xD3.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0xD0 && byte <= 0xD3;
    });
}

// The picture of a warning as Qt draws it, with the icon, the small print of the interface and its button.
Bytes alertPicture(const QString& title, const QString& details) {
    testing::ensureQApplication();
    QMessageBox box(QMessageBox::Warning, "Corvane", title, QMessageBox::Ok);
    box.setInformativeText(details);
    box.show();
    QCoreApplication::processEvents();
    return bytesFromString(testing::detail::encodePNG(box.grab().toImage()));
}

TEST(TesseractTextRecognizer, SmallEnglishPrintIsReadAsEnglishWhateverLanguagesAreInstalled) {
    // With Russian beside English the engine took words of this alert for Cyrillic ("по such folder",
    // "Фок"). With only English installed this holds as well.
    TesseractTextRecognizer recognizer;
    const auto text = recognizer.recognizeText(
        alertPicture("The image could not be saved",
                     "/tmp/corvane-home-abc123/no such folder/my badge.png: No such file or directory"),
        kNeverCancelled);
    ASSERT_TRUE(text);
    EXPECT_FALSE(holdsCyrillic(*text)) << *text << "\nread with " << recognizer.languages();
    EXPECT_NE(text->find("could not be saved"), std::string::npos) << *text;
    EXPECT_NE(text->find("no such folder/my badge.png"), std::string::npos) << *text;
}

TEST(TesseractTextRecognizer, RussianTextIsReadAsRussianWhenItsLanguageIsInstalled) {
    TesseractTextRecognizer recognizer;
    if (recognizer.languages().find("rus") == std::string::npos)
        GTEST_SKIP() << "no Russian language data on this machine";
    const auto png = testing::pngOfText({"Привет, мир", "Сегодня хорошая погода"});
    EXPECT_EQ(recognizer.recognizeText(bytesFromString(png), kNeverCancelled),
              "Привет, мир\nСегодня хорошая погода");
    const auto alert = recognizer.recognizeText(
        alertPicture("Не удалось сохранить изображение", "Папка не найдена"), kNeverCancelled);
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->find("удалось сохранить изображение"), std::string::npos) << *alert;
}

TEST(TesseractTextRecognizer, APinnedRecognizerRunsWithTheNamedLanguagesAlone) {
    TesseractTextRecognizer recognizer("eng");
    EXPECT_EQ(recognizer.languages(), "eng");
    const auto png = bytesFromString(testing::pngOfText({"pinned to English"}));
    EXPECT_EQ(recognizer.recognizeText(png, kNeverCancelled), "pinned to English");
}

TEST(TesseractTextRecognizer, ImagesWithoutTextGiveTheEmptyTextAndDataThatIsNoImageGivesNone) {
    testing::ensureQApplication();
    TesseractTextRecognizer recognizer;
    EXPECT_EQ(recognizer.recognizeText(bytesFromString(testing::pngOfText({})), kNeverCancelled),
              std::string());
    EXPECT_EQ(recognizer.recognizeText(bytesFromString(testing::screenshotWithoutText()), kNeverCancelled),
              std::string());
    EXPECT_EQ(recognizer.recognizeText(bytesFromString("certainly not a PNG"), kNeverCancelled),
              std::nullopt);
    EXPECT_EQ(recognizer.recognizeText({}, kNeverCancelled), std::nullopt);
}

TEST(TesseractTextRecognizer, ACancelledRecognitionGivesNoneAndTheNextOneRunsNormally) {
    testing::ensureQApplication();
    TesseractTextRecognizer recognizer;
    const Bytes screenshot = bytesFromString(testing::screenshotWithText());
    const std::atomic<bool> cancelledBefore{true};
    EXPECT_EQ(recognizer.recognizeText(screenshot, cancelledBefore), std::nullopt);

    // Cancelled from another thread at whatever point the recognition has reached.
    std::atomic<bool> cancelled{false};
    std::optional<std::string> answer = "unset";
    std::thread worker([&] { answer = recognizer.recognizeText(screenshot, cancelled); });
    cancelled = true;
    worker.join();
    EXPECT_EQ(answer, std::nullopt);

    const auto png = testing::pngOfText({"still working"});
    EXPECT_EQ(recognizer.recognizeText(bytesFromString(png), kNeverCancelled), "still working");
}

TEST(TesseractTextRecognizer, RecognitionRunsOnTheCallingThreadAlone) {
    testing::ensureQApplication();
    TesseractTextRecognizer recognizer;
    const Bytes screenshot = bytesFromString(testing::screenshotWithText());
    const int before = threadCount();
    // A thread of its own, as the recognition queue's worker; the engine's parallel loops would leave
    // their pool of threads behind.
    std::thread([&] { EXPECT_TRUE(recognizer.recognizeText(screenshot, kNeverCancelled)); }).join();
    EXPECT_EQ(threadCount(), before);
}

TEST(TesseractTextRecognizer, AReleasedEngineIsLoadedAgainByTheNextRecognition) {
    TesseractTextRecognizer recognizer;
    const auto png = bytesFromString(testing::pngOfText({"first load"}));
    EXPECT_FALSE(recognizer.isEngineLoaded());
    EXPECT_EQ(recognizer.recognizeText(png, kNeverCancelled), "first load");
    EXPECT_TRUE(recognizer.isEngineLoaded());
    recognizer.releaseEngine();
    EXPECT_FALSE(recognizer.isEngineLoaded());
    recognizer.releaseEngine();  // releasing an engine that is not loaded does nothing
    EXPECT_EQ(recognizer.recognizeText(png, kNeverCancelled), "first load");
    EXPECT_TRUE(recognizer.isEngineLoaded());
}

}  // namespace
}  // namespace corvane
