// The X11 pasteboard with an item whose data is still being made: the clipboard is ours and lists its
// types at once, a request for its data waits (TARGETS does not) and is answered once the item is made, or
// refused when it cannot be made or newer content replaced it; our own reads wait for it too.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/x11_pasteboard.h"
#include "platform/pending_pasteboard_item.h"
#include "wait_until.h"

// Xlib last: its macros (None, Bool, Status, …) must not meet the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane {
namespace {

using testing::waitUntil;

// Another client asking for the clipboard's data, one target at a time, each into a property of its own.
class Requestor {
  public:
    Requestor() {
        display_ = XOpenDisplay(nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    }
    ~Requestor() {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    Requestor(const Requestor&) = delete;
    Requestor& operator=(const Requestor&) = delete;

    void ask(const std::string& target) {
        XConvertSelection(display_, atom("CLIPBOARD"), atom(target), atom("CORVANE_TEST_" + target), window_,
                          CurrentTime);
        XFlush(display_);
    }
    // Asks for TARGETS and waits for the answer: every request asked before it has reached the owner,
    // which takes them in order, by then. The names it lists.
    std::vector<std::string> targets() {
        ask("TARGETS");
        std::vector<std::string> names;
        if (!waitForAnswer("TARGETS")) return names;
        if (auto data = property("TARGETS")) {
            const auto* atoms = reinterpret_cast<const long*>(data->data());
            for (std::size_t i = 0; i < data->size() / sizeof(long); ++i) {
                char* name = XGetAtomName(display_, static_cast<Atom>(atoms[i]));
                names.emplace_back(name);
                XFree(name);
            }
        }
        return names;
    }
    // Whether the owner has answered the request for `target` (refusals included); takes the answer.
    bool answered(const std::string& target) {
        XEvent event{};
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->target == atom(target)) return true;
        while (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
            pending_.push_back(event.xselection);
            if (event.xselection.target == atom(target)) return true;
        }
        return false;
    }
    bool waitForAnswer(const std::string& target) {
        return waitUntil([&] { return answered(target); });
    }
    // The data the answer for `target` carried; nothing when it was refused.
    std::optional<Bytes> data(const std::string& target) {
        for (const auto& notify : pending_)
            if (notify.target == atom(target) && notify.property != None) return property(target);
        return std::nullopt;
    }

  private:
    Atom atom(const std::string& name) { return XInternAtom(display_, name.c_str(), False); }
    std::optional<Bytes> property(const std::string& target) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, atom("CORVANE_TEST_" + target), 0, 1 << 20, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
            type == None)
            return std::nullopt;
        const std::size_t size =
            format == 32 ? count * sizeof(long) : count * static_cast<std::size_t>(format / 8);
        Bytes bytes(data, data + size);
        XFree(data);
        return bytes;
    }

    Display* display_ = nullptr;
    Window window_ = None;
    std::vector<XSelectionEvent> pending_;
};

PasteboardItem pngItem(const std::string& data) {
    PasteboardItem item;
    item.payloadByType.emplace_back(PasteboardType::Png, bytesFromString(data));
    item.promisedByType.push_back({PasteboardType::Tiff, [] { return bytesFromString("tiff form"); }});
    return item;
}

std::shared_ptr<PendingPasteboardItem> pendingPicture() {
    return std::make_shared<PendingPasteboardItem>(
        std::vector<std::string>{PasteboardType::Png, PasteboardType::Tiff});
}

TEST(PasteboardPendingItemTest, ARequestMadeMeanwhileWaitsAndWhatEndsTheWaitAnswersIt) {
    struct Case {
        const char* name;
        std::function<void(X11Pasteboard&, PendingPasteboardItem&)> end;
        std::optional<std::string> png;   // what the waiting request for image/png gets
        std::optional<std::string> tiff;  // and the one for image/tiff
    };
    const Case cases[] = {
        {"made", [](X11Pasteboard&, PendingPasteboardItem& item) { item.fulfil(pngItem("edited")); },
         "edited", "tiff form"},
        {"could not be made", [](X11Pasteboard&, PendingPasteboardItem& item) { item.fulfil(std::nullopt); },
         std::nullopt, std::nullopt},
        {"replaced by a newer write",
         [](X11Pasteboard& pasteboard, PendingPasteboardItem& item) {
             EXPECT_TRUE(pasteboard.writeString("newer"));
             item.fulfil(pngItem("edited"));
         },
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        X11Pasteboard pasteboard;
        ASSERT_TRUE(pasteboard.isConnected());
        auto item = pendingPicture();
        const auto before = pasteboard.changeCount();
        const auto written = pasteboard.writePendingItem(item);
        ASSERT_TRUE(written) << written.whyNot();
        EXPECT_EQ(written.changeCount(), before + 1);

        Requestor requestor;
        requestor.ask("image/png");
        requestor.ask("image/tiff");
        const auto listed = requestor.targets();
        EXPECT_NE(std::find(listed.begin(), listed.end(), "image/png"), listed.end());
        EXPECT_NE(std::find(listed.begin(), listed.end(), "image/tiff"), listed.end());
        EXPECT_FALSE(requestor.answered("image/png")) << "the data is not there yet";
        EXPECT_FALSE(requestor.answered("image/tiff"));

        c.end(pasteboard, *item);
        ASSERT_TRUE(requestor.waitForAnswer("image/png"));
        ASSERT_TRUE(requestor.waitForAnswer("image/tiff"));
        const auto png = requestor.data("image/png");
        const auto tiff = requestor.data("image/tiff");
        EXPECT_EQ(png ? std::optional(stringFromBytes(*png)) : std::nullopt, c.png);
        EXPECT_EQ(tiff ? std::optional(stringFromBytes(*tiff)) : std::nullopt, c.tiff);
    }
}

// Our own read of the content (as a paste that keeps the clipboard makes) waits for the data, on a thread
// of its own, and gives the made item under the change the write made.
TEST(PasteboardPendingItemTest, OurOwnReadWaitsForTheDataAndFindsItUnderTheWritesChange) {
    X11Pasteboard pasteboard;
    auto item = pendingPicture();
    const auto written = pasteboard.writePendingItem(item);
    ASSERT_TRUE(written);
    auto read = std::async(std::launch::async,
                           [&] { return pasteboard.contentSnapshot(std::chrono::milliseconds(60000)); });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    item->fulfil(pngItem("edited"));
    const auto snapshot = read.get();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->changeCount, *written.changeCount());
    EXPECT_TRUE(snapshot->lateType.empty());
    ASSERT_EQ(snapshot->items.size(), 1u);
    const SharedBytes* png = snapshot->items[0].dataForType(PasteboardType::Png);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(stringFromBytes(*png), "edited");
    EXPECT_EQ(pasteboard.changeCount(), *written.changeCount()) << "making it is no change";

    // A read whose deadline passes first says which type came late.
    auto never = pendingPicture();
    ASSERT_TRUE(pasteboard.writePendingItem(never));
    const auto late = pasteboard.contentSnapshot(std::chrono::milliseconds(50));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->lateType, PasteboardType::Png);
    EXPECT_TRUE(late->items.empty());
}

}  // namespace
}  // namespace corvane
