// The looks' own thread: the baseline comes before any look, the looks follow the input's schedule and
// end at the first find, and the input is taken while a look still waits for an owner (the looks' lock
// is never held across a look). What they compare: a look's read against the first read of its change,
// and which look's read a change's readers are given.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop/x11_content_looks.h"
#include "wait_until.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

struct Recorded {
    std::mutex mutex;
    std::vector<std::string> calls;
    void add(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

TEST(X11ContentLooksTest, TheBaselineComesFirstAndTheLooksEndAtTheFirstFind) {
    Recorded recorded;
    std::atomic<int> findAtLook{2};
    std::atomic<int> looks{0};
    X11ContentLooks contentLooks(
        [&](const X11ContentLooks::Mark& mark) {
            recorded.add("look " + std::to_string(mark.changeCount));
            return ++looks == findAtLook.load();
        },
        [&] {
            // A slow start's read: an input meanwhile is looked after once it is done.
            std::this_thread::sleep_for(100ms);
            recorded.add("baseline");
        });
    contentLooks.start();
    contentLooks.copyInputCame({7, 0});
    ASSERT_TRUE(waitUntil([&] { return looks.load() == 2; }));
    // Nothing more is due after the find.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(recorded.taken(), (std::vector<std::string>{"baseline", "look 7", "look 7"}));

    // A later input looks with its own mark, all three times while nothing is found.
    findAtLook = 0;
    contentLooks.copyInputCame({8, 1});
    ASSERT_TRUE(waitUntil([&] { return looks.load() == 5; }));
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(looks.load(), 5);
    EXPECT_EQ(recorded.taken().back(), "look 8");
    contentLooks.stop();
}

TEST(X11ContentLooksTest, InputIsTakenWhileALookWaitsAndStoppingWaitsForTheLook) {
    std::atomic<bool> lookUnderWay{false};
    std::atomic<bool> release{false};
    std::atomic<int> looks{0};
    X11ContentLooks contentLooks(
        [&](const X11ContentLooks::Mark&) {
            ++looks;
            lookUnderWay = true;
            waitUntil([&] { return release.load(); }, 10s);
            return false;
        },
        nullptr);
    contentLooks.start();
    contentLooks.copyInputCame({1, 0});
    ASSERT_TRUE(waitUntil([&] { return lookUnderWay.load(); }));
    // The owner is still being waited for: a new input does not wait for it.
    const auto before = std::chrono::steady_clock::now();
    contentLooks.copyInputCame({2, 0});
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    release = true;
    contentLooks.stop();
    const int after = looks.load();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(looks.load(), after);
}

// A whole read of the clipboard: its change, its owner and its types with their text.
struct Read {
    std::int64_t change = 5;
    LookedContent::Owner owner = 1;
    std::vector<std::pair<std::string, std::string>> types = {{PasteboardType::String, "a"}};
    bool concealed = false;
    bool textOnly = false;

    PasteboardSnapshot snapshot() const {
        PasteboardSnapshot snap;
        snap.changeCount = change;
        snap.concealed = concealed;
        if (concealed) return snap;
        PasteboardItem item;
        for (const auto& [type, text] : types)
            item.payloadByType.emplace_back(type, SharedBytes(SharedText(text)));
        snap.items.push_back(std::move(item));
        return snap;
    }
};

TEST(X11ContentLooksTest, ALookFindsANewCopyWhenItsReadDiffersFromTheChangesFirstRead) {
    const auto with = [](std::function<void(Read&)> change) {
        Read read;
        change(read);
        return read;
    };
    struct Case {
        const char* name;
        Read first;
        Read look;
        bool newCopy;
    };
    const Case cases[] = {
        {"the same text", {}, {}, false},
        {"another text",
         {},
         with([](Read& r) {
             r.types = {{PasteboardType::String, "b"}};
         }),
         true},
        {"a type more",
         {},
         with([](Read& r) { r.types.emplace_back(PasteboardType::Html, "<b>a</b>"); }),
         true},
        {"read for its text alone, a type more", with([](Read& r) { r.textOnly = true; }),
         with([](Read& r) { r.types.emplace_back(PasteboardType::Html, "<b>a</b>"); }), false},
        {"read for its text alone, another text", with([](Read& r) { r.textOnly = true; }), with([](Read& r) {
             r.types = {{PasteboardType::String, "b"}};
         }),
         true},
        // Compared by digest: a change in one byte of a long text, the same bytes under another type or
        // the same types in another order are a new copy.
        {"a long text, one byte changed", with([](Read& r) {
             r.types = {{PasteboardType::String, std::string(100000, 'x')}};
         }),
         with([](Read& r) {
             std::string text(100000, 'x');
             text[50000] = 'y';
             r.types = {{PasteboardType::String, text}};
         }),
         true},
        {"a long text, the same bytes", with([](Read& r) {
             r.types = {{PasteboardType::String, std::string(100000, 'x')}};
         }),
         with([](Read& r) {
             r.types = {{PasteboardType::String, std::string(100000, 'x')}};
         }),
         false},
        {"the same bytes under another type",
         {},
         with([](Read& r) {
             r.types = {{PasteboardType::Html, "a"}};
         }),
         true},
        {"the same types in another order",
         with([](Read& r) { r.types.emplace_back(PasteboardType::Html, "<b>a</b>"); }), with([](Read& r) {
             r.types = {{PasteboardType::Html, "<b>a</b>"}, {PasteboardType::String, "a"}};
         }),
         true},
        {"secret, then not", with([](Read& r) { r.concealed = true; }), {}, true},
        {"secret both times", with([](Read& r) { r.concealed = true; }),
         with([](Read& r) { r.concealed = true; }), false},
        // Nothing tells of a change with no first read, or one from another owner.
        {"no first read of the look's change", with([](Read& r) { r.change = 4; }), with([](Read& r) {
             r.types = {{PasteboardType::String, "b"}};
         }),
         false},
        {"a first read from another owner", with([](Read& r) { r.owner = 2; }), with([](Read& r) {
             r.types = {{PasteboardType::String, "b"}};
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookedContent looked;
        looked.readWhole(c.first.snapshot(), c.first.owner, c.first.textOnly, false);
        EXPECT_EQ(looked.isNewCopy(c.look.snapshot(), c.look.owner), c.newCopy);
        // A capture's first read is never handed out again.
        EXPECT_EQ(looked.lookedRead(c.look.change), nullptr);
    }
}

// The owner is asked once for a change: its first whole read, when a look made it, and the look's read of
// a new copy it counted answer that change's readers, until the clipboard moves on.
TEST(X11ContentLooksTest, ALooksFirstReadOfAChangeAndItsNewCopyGoToTheChangesReaders) {
    LookedContent looked;
    const Read byLook;
    looked.readWhole(byLook.snapshot(), byLook.owner, false, true);
    ASSERT_NE(looked.lookedRead(5), nullptr);
    EXPECT_EQ(looked.lookedRead(5)->items, byLook.snapshot().items);
    // The look's read is that change's first: compared with next time.
    EXPECT_FALSE(looked.isNewCopy(byLook.snapshot(), byLook.owner));
    // A later read of the same change, by the capture or a look, replaces neither.
    Read later;
    later.types = {{PasteboardType::String, "later"}};
    looked.readWhole(later.snapshot(), later.owner, false, true);
    EXPECT_EQ(looked.lookedRead(5)->items, byLook.snapshot().items);
    EXPECT_TRUE(looked.isNewCopy(later.snapshot(), later.owner));

    // The new copy, counted as change 6, is what its readers get.
    later.change = 6;
    looked.newCopyCounted(later.snapshot(), later.owner);
    ASSERT_NE(looked.lookedRead(6), nullptr);
    EXPECT_EQ(looked.lookedRead(6)->items, later.snapshot().items);
    // A capture's read of the change before, ending only now, does not take the new copy's place.
    Read late;
    late.types = {{PasteboardType::String, "late"}};
    looked.readWhole(late.snapshot(), late.owner, false, false);
    Read other = later;
    other.types = {{PasteboardType::String, "other"}};
    EXPECT_TRUE(looked.isNewCopy(other.snapshot(), other.owner));
    EXPECT_FALSE(looked.isNewCopy(later.snapshot(), later.owner));
    // Another change comes: nothing of a look is handed out for it, nor for the one before any more.
    EXPECT_EQ(looked.lookedRead(7), nullptr);
    EXPECT_EQ(looked.lookedRead(6), nullptr);

    // Of a change a capture read first, a look's read is only compared.
    Read captured;
    captured.change = 7;
    looked.readWhole(captured.snapshot(), captured.owner, false, false);
    looked.readWhole(captured.snapshot(), captured.owner, false, true);
    EXPECT_EQ(looked.lookedRead(7), nullptr);
}

// The data of a first read is not kept to compare with (a text of 50 MB on the clipboard would stay for
// as long as the clipboard holds it); a look's read given to its change's readers is kept until the
// clipboard moves on, then let go.
TEST(X11ContentLooksTest, AFirstReadsDataIsLetGoAndALooksReadOnceTheClipboardMovesOn) {
    const auto snapshotOf = [](std::int64_t change, const std::shared_ptr<const Bytes>& data) {
        PasteboardSnapshot snap;
        snap.changeCount = change;
        PasteboardItem item;
        item.payloadByType.emplace_back(PasteboardType::String, SharedBytes(data));
        snap.items.push_back(std::move(item));
        return snap;
    };
    const auto text = [](char fill) {
        return std::make_shared<const Bytes>(Bytes(std::size_t{1} << 20, static_cast<std::uint8_t>(fill)));
    };
    LookedContent looked;
    const LookedContent::Owner owner = 1;

    // A capture's first read, kept as the change's first read: its data goes with the capture's snapshot.
    auto first = text('a');
    std::weak_ptr<const Bytes> firstData = first;
    looked.readWhole(snapshotOf(5, first), owner, false, false);
    first.reset();
    EXPECT_TRUE(firstData.expired());
    // A look's first read of a change that had none: compared with, not kept either.
    auto lookFirst = text('a');
    std::weak_ptr<const Bytes> lookFirstData = lookFirst;
    EXPECT_FALSE(looked.isNewCopy(snapshotOf(6, lookFirst), owner));
    lookFirst.reset();
    EXPECT_TRUE(lookFirstData.expired());
    EXPECT_FALSE(looked.isNewCopy(snapshotOf(6, text('a')), owner));
    EXPECT_TRUE(looked.isNewCopy(snapshotOf(6, text('b')), owner));

    // A look's read of a new copy is given to that change's readers until the clipboard moves on.
    auto counted = text('b');
    std::weak_ptr<const Bytes> countedData = counted;
    looked.newCopyCounted(snapshotOf(7, counted), owner);
    counted.reset();
    ASSERT_NE(looked.lookedRead(7), nullptr);
    EXPECT_FALSE(countedData.expired());
    EXPECT_FALSE(looked.isNewCopy(snapshotOf(7, text('b')), owner));
    EXPECT_EQ(looked.lookedRead(8), nullptr);
    EXPECT_TRUE(countedData.expired());
}

}  // namespace
}  // namespace corvane
