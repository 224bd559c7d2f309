// The image editor's Copy on the simulated ports and the virtual clock: the clipboard offers the edited
// picture as the editor closes, a paste asked for while the picture is still made waits and gets it, and
// the capture records it once, below any copy made meanwhile.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../capture/png_bytes.h"
#include "editor_in_front.h"
#include "paste/edited_image_item.h"
#include "paste/hot_key_shortcuts.h"

namespace corvane {
namespace {

Bytes editedPng() {
    QImage image(30, 40, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return testing_png::encodedPng(image);
}

// An editor is in front and "older clip" is recorded; Copy hands over a picture the render queue makes
// `makeSeconds` later.
struct CopyDesk : testing::EditorInFront {
    CopyDesk() : EditorInFront(true) {}

    std::shared_ptr<PendingPasteboardItem> copy() {
        auto pending = std::make_shared<PendingPasteboardItem>(editedImageTypes());
        road.capture.copyEditedImage(pending);
        return pending;
    }
    // The texts of the history, newest first; an image clip reads "<image>".
    std::vector<std::string> history() {
        std::vector<std::string> texts;
        for (const auto& entry : road.capture.history().recentClipboard())
            texts.push_back(entry.imagePNGData ? "<image>" : std::string(entry.text));
        return texts;
    }
    std::optional<SharedBytes> recordedPicture() {
        for (const auto& entry : road.capture.history().recentClipboard())
            if (entry.imagePNGData) return *entry.imagePNGData;
        return std::nullopt;
    }
};

TEST(EditedImageCopyTest, TheClipboardOffersThePictureAtOnceAndAPasteMeanwhileGetsItOnceMade) {
    const Bytes png = editedPng();
    struct Case {
        const char* name;
        std::function<void(CopyDesk&, PendingPasteboardItem&)> make;
        bool pasteGetsPicture;
        std::vector<std::string> history;  // newest first
        const char* logged;                // an error line that says so, or nullptr for none
    };
    const Case cases[] = {
        {"made in 3 s",
         [&](CopyDesk& d, PendingPasteboardItem& pending) {
             d.sim.loop.postAfter(3.0, [&pending, &png] { pending.fulfil(editedImageItem(png)); });
         },
         true,
         {"<image>", "older clip"},
         nullptr},
        {"that cannot be made",
         [](CopyDesk& d, PendingPasteboardItem& pending) {
             d.sim.loop.postAfter(3.0, [&pending] { pending.fulfil(std::nullopt); });
         },
         false,
         {"older clip"},
         "could not be made"},
        {"with another copy made before it is",
         [&](CopyDesk& d, PendingPasteboardItem& pending) {
             d.sim.loop.postAfter(1.0, [&d] { d.sim.pasteboard.simulateCopyString("newer copy"); });
             d.sim.loop.postAfter(3.0, [&pending, &png] { pending.fulfil(editedImageItem(png)); });
         },
         false,
         {"newer copy", "<image>", "older clip"},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyDesk d;
        const auto writesBefore = d.sim.pasteboard.writes().size();
        auto pending = d.copy();
        // Claimed as the editor closes, with the types the picture will have.
        ASSERT_EQ(d.sim.pasteboard.writes().size(), writesBefore + 1);
        EXPECT_EQ(d.sim.pasteboard.writes().back().kind, SimPasteboard::Write::Kind::pending);
        EXPECT_EQ(d.sim.pasteboard.offeredTypes(), editedImageTypes());
        c.make(d, *pending);

        d.sim.advance(0.1);
        std::vector<std::optional<SharedBytes>> pasted;
        d.sim.pasteboard.requestData(PasteboardType::Png,
                                     [&](std::optional<SharedBytes> data) { pasted.push_back(data); });
        d.sim.advance(0.5);
        EXPECT_TRUE(pasted.empty()) << "the paste waits for the picture, never gets the clipboard before";
        EXPECT_EQ(d.history(), std::vector<std::string>{"older clip"}) << "nothing is recorded meanwhile";

        d.sim.advance(5.0);
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0].has_value(), c.pasteGetsPicture);
        if (c.pasteGetsPicture) {
            EXPECT_EQ(*pasted[0], png);
        }
        EXPECT_EQ(d.history(), c.history);
        if (std::find(c.history.begin(), c.history.end(), "<image>") != c.history.end()) {
            ASSERT_TRUE(d.recordedPicture());
            EXPECT_EQ(*d.recordedPicture(), png) << "the edited picture, as written";
        }
        const auto errors = d.linesSaying("error");
        if (c.logged) {
            ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(d.lines);
            EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(d.lines);
        }
    }
}

// The paste of the newest clip, pressed while the copied picture is still made, waits for it: it pastes
// the edited picture, not the clip recorded before.
TEST(EditedImageCopyTest, AQuickPasteWhileThePictureIsMadePastesThePicture) {
    const Bytes png = editedPng();
    CopyDesk d;
    std::vector<PasteboardItem> atChord;
    d.sim.keyEvents.setOnPosted([&](StandardChord chord) {
        if (chord == StandardChord::paste) atChord = d.sim.pasteboard.items();
    });
    auto pending = d.copy();
    d.sim.loop.postAfter(1.0, [&] { pending->fulfil(editedImageItem(png)); });
    d.sim.advance(0.1);
    d.road.pasteRoad.hotKeys().handleHotKey(HotKeyId::firstQuickPaste);
    d.sim.advance(4.0);
    EXPECT_EQ(d.sim.keyEvents.posted(), std::vector<StandardChord>{StandardChord::paste});
    ASSERT_EQ(atChord.size(), 1u);
    const SharedBytes* data = atChord[0].dataForType(PasteboardType::Png);
    ASSERT_NE(data, nullptr) << "the clip recorded before the picture was pasted";
    EXPECT_EQ(*data, png);
    EXPECT_EQ(d.history(), (std::vector<std::string>{"<image>", "older clip"}));
}

}  // namespace
}  // namespace corvane
