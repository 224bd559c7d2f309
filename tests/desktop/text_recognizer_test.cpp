// The tesseract text recognizer on images the test draws: lines in order, no text, and data that is no
// image.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/desktop/tesseract_text_recognizer.h"
#include "text_image.h"

namespace corvane {
namespace {

TEST(TesseractTextRecognizer, ReadsTheLinesOfAnImageInOrder) {
    TesseractTextRecognizer recognizer;
    const auto png = testing::pngOfText({"Corvane reads images", "line two says hello"});
    EXPECT_EQ(recognizer.recognizeText(bytesFromString(png)), "Corvane reads images\nline two says hello");
    EXPECT_TRUE(recognizer.languages().starts_with("eng"));
}

TEST(TesseractTextRecognizer, AnImageWithoutTextGivesTheEmptyTextAndDataThatIsNoImageGivesNone) {
    TesseractTextRecognizer recognizer;
    EXPECT_EQ(recognizer.recognizeText(bytesFromString(testing::pngOfText({}))), std::string());
    EXPECT_EQ(recognizer.recognizeText(bytesFromString("certainly not a PNG")), std::nullopt);
    EXPECT_EQ(recognizer.recognizeText({}), std::nullopt);
}

}  // namespace
}  // namespace corvane
