#include "capture/picture_check.h"

#include <gtest/gtest.h>

#include <atomic>

#include "png_bytes.h"

namespace corvane {
namespace {

// A quit that cannot wait sets the check's stop: the check gives up, leaving the clip without its picture,
// and starts no other decode of it (a big picture's would hold the quit for seconds).
TEST(PictureCheckTest, ACheckThatIsStoppedLeavesTheClipWithoutItsPicture) {
    struct Case {
        const char* name;
        bool stopped;
        bool withText;
        bool kept;
        bool answer;
    };
    const Case cases[] = {
        {"checked", false, false, true, true},
        {"stopped, text beside the picture", true, true, false, true},
        {"stopped, the picture alone", true, false, false, false},
    };
    const SharedBytes png(testing_png::plainPng(4, 3));
    for (const auto& c : cases) {
        CapturedClip clip;
        clip.pictureToCheck = true;
        ClipboardSnapshotItem item;
        item.payloadByType.emplace_back(PasteboardType::Png, png);
        if (c.withText) {
            clip.text = SharedText(std::string("caption"));
            item.payloadByType.emplace_back(PasteboardType::String, SharedBytes(clip.text));
        }
        clip.items.push_back(item);
        const std::atomic<bool> stop = c.stopped;
        EXPECT_EQ(checkCapturedPicture(clip, &stop), c.answer) << c.name;
        EXPECT_FALSE(clip.pictureToCheck) << c.name;
        EXPECT_EQ(clip.imagePNGData.has_value(), c.kept) << c.name;
        EXPECT_EQ(clip.items.front().dataForType(PasteboardType::Png) != nullptr, c.kept) << c.name;
        EXPECT_EQ(clip.items.front().dataForType(PasteboardType::String) != nullptr, c.withText) << c.name;
    }
}

}  // namespace
}  // namespace corvane
