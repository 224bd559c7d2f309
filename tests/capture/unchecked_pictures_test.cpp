// A picture a quit kept as it was read (its chunks whole, never decoded) is marked in its record, and
// checked at the next start on the picture queue: dropped with a notice when it does not decode, its
// mark cleared when it does.
#include "capture/unchecked_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json_details.h"
#include "base/json_fields.h"
#include "base/log.h"
#include "capture/picture_check.h"
#include "clips/image_limits.h"
#include "history/history_records.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "png_bytes.h"

namespace corvane {
namespace {

using namespace testing_png;

RecentClipboardEntry pictureClip(const Bytes& png, bool unchecked) {
    RecentClipboardEntry clip;
    clip.id = Uuid::random();
    clip.imagePNGData = SharedBytes(png);
    clip.payloadItems.push_back({{{PasteboardType::Png, *clip.imagePNGData}}});
    clip.autoTags = {ClipboardAutoTag::image};
    clip.imageUnchecked = unchecked;
    return clip;
}

TEST(UncheckedPictures, AMarkedPictureIsCheckedOffTheMainThreadKeptWhenItDecodesDroppedWithANoticeWhenNot) {
    // 2 × 2 RGB: its chunks whole, its data a row short.
    const Bytes rowShort = rawPng({.height = 3, .rows = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}});
    const Bytes good = plainPng(40, 30);
    ASSERT_TRUE(ImageLimits::hasWholePngChunks(rowShort));
    struct Case {
        const char* name;
        Bytes png;
        bool marked;
        bool stoppedFirst;  // the process ends before the queue comes to it
        const char* told;   // "decodes", "does not decode", or nothing
    };
    const Case cases[] = {
        {"marked, decodes", good, true, false, "decodes"},
        {"marked, its data a row short", rowShort, true, false, "does not decode"},
        {"not marked, a row short: checked when it was copied", rowShort, false, false, nullptr},
        {"marked, the process ending first", rowShort, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimMainLoop loop;
        SimSerialQueue pictures{loop, "picture"};
        std::vector<std::string> told;
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        const auto clip = pictureClip(c.png, c.marked);
        {
            UncheckedPictures checks(loop, pictures,
                                     {.decodes =
                                          [&](const Uuid& id) {
                                              EXPECT_EQ(id, clip.id);
                                              told.push_back("decodes");
                                          },
                                      .doesNotDecode =
                                          [&](const Uuid& id) {
                                              EXPECT_EQ(id, clip.id);
                                              told.push_back("does not decode");
                                          }});
            checks.checkMarked({pictureClip(good, false), clip});
            loop.runPending();
            EXPECT_TRUE(told.empty()) << "nothing is decoded on the main thread";
            if (!c.stoppedFirst) {
                pictures.drain();
                loop.runPending();
            }
        }
        pictures.drain();
        loop.runPending();
        setLogSink(nullptr);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        const bool noticed = !logged.empty() && logged[0].find("notice:") != std::string::npos &&
                             logged[0].find("does not decode") != std::string::npos;
        EXPECT_EQ(logged.size(), c.told && std::string(c.told) == "does not decode" ? 1u : 0u)
            << ::testing::PrintToString(logged);
        EXPECT_EQ(noticed, logged.size() == 1);
    }
}

// The mark is an optional key of the record: written only when set, and a record without it (every file
// written before it existed) reads as checked. A picture kept as read at the quit carries it.
TEST(UncheckedPictures, TheMarkIsAnOptionalKeyOfTheRecordThatOlderFilesLack) {
    const Bytes png = plainPng(4, 3);
    CapturedClip read;
    read.items = {PasteboardItem{{{PasteboardType::Png, SharedBytes(png)}}}};
    read.pictureToCheck = true;
    ASSERT_TRUE(keepCapturedPictureAsRead(read));
    EXPECT_TRUE(read.pictureKeptAsRead);
    const struct {
        const char* name;
        bool imageUnchecked;
        bool image;
        bool keyWritten;
    } cases[] = {
        {"a picture kept unchecked", true, true, true},
        {"a picture checked", false, true, false},
        {"a text (a mark there means nothing)", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecentClipboardEntry clip = c.image ? pictureClip(png, c.imageUnchecked) : RecentClipboardEntry{};
        if (!c.image) {
            clip.id = Uuid::random();
            clip.text = SharedText(std::string("text"));
            clip.imageUnchecked = c.imageUnchecked;
        }
        const JsonValue json = recordFromClip(clip).toJson();
        EXPECT_EQ(json.contains("imageUnchecked"), c.keyWritten);
        const auto back = PersistedRecentClipboardEntry::fromJson(JsonObjectReader(json));
        const auto restored =
            clipFromRecord(back, [](const SharedText&) { return std::vector<ClipboardAutoTag>{}; });
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->imageUnchecked, c.keyWritten);
    }
}

}  // namespace
}  // namespace corvane
