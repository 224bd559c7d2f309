// One read of the whole X11 clipboard per change (X11Pasteboard::snapshot) against owners written with
// Xlib that are slow, silent, secret or change hands mid-read, and against a Qt program's picture.
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "platform/desktop/mime_types.h"
#include "platform/desktop/x11_pasteboard.h"
#include "qt_app_fixture.h"
#include "tool_runs.h"

// Xlib last: its macros (None, Bool, Status, …) must not meet the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/desktop/x11_clipboard_reader.h"
#include "selection_test_owner.h"
#include "wait_until.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TestOwner;

using testing::waitUntil;

// Waits until `pasteboard` has counted a change since `before` (the owner's claim has arrived).
void awaitChange(X11Pasteboard& pasteboard, std::int64_t before) {
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }));
}

std::optional<std::string> textOf(const PasteboardSnapshot& snap) {
    if (snap.items.empty()) return std::nullopt;
    const SharedBytes* text = snap.items.front().dataForType(PasteboardType::String);
    if (text == nullptr) return std::nullopt;
    return stringFromBytes(*text);
}

std::vector<std::string> typesOf(const PasteboardSnapshot& snap) {
    std::vector<std::string> types;
    for (const auto& item : snap.items)
        for (const auto& [type, data] : item.payloadByType) types.push_back(type);
    return types;
}

// The content targets a Qt 6 program offers for one copied picture, in its order.
const std::vector<std::string> kQtPictureTargets{
    "application/x-qt-image",
    "image/png",
    "image/bmp",
    "image/cur",
    "image/icns",
    "image/ico",
    "image/jpeg",
    "image/jpg",
    "image/pbm",
    "BITMAP",
    "image/pgm",
    "image/ppm",
    "PIXMAP",
    "image/tif",
    "image/tiff",
    "image/wbmp",
    "image/webp",
    "image/xbm",
    "image/xpm",
};

TEST(PasteboardSnapshotTest, ASlowSecretOwnerNeverGivesUpItsSecret) {
    // The owner marks its copy secret and lists its targets only after 1.3 s: with a shorter deadline
    // nothing is read at all, with a longer one the copy is found secret before anything else is read.
    struct Case {
        std::chrono::milliseconds deadline;
        bool expectSnapshot;
    };
    const std::vector<Case> cases{{1000ms, false}, {3000ms, true}};
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        auto before = pasteboard.changeCount();
        TestOwner owner(
            {{"TARGETS", {}}, {"UTF8_STRING", "hunter2-secret"}, {"x-kde-passwordManagerHint", "secret"}},
            {.targetsDelay = 1300ms});
        awaitChange(pasteboard, before);
        auto snap = pasteboard.snapshot(SnapshotDeadlines::within(c.deadline));
        ASSERT_EQ(snap.has_value(), c.expectSnapshot) << c.deadline.count();
        if (snap) {
            EXPECT_TRUE(snap->concealed);
            EXPECT_TRUE(snap->items.empty());
        }
        EXPECT_EQ(owner.requestsFor("TARGETS"), 1) << c.deadline.count();
        EXPECT_EQ(owner.requestsFor("UTF8_STRING"), 0) << c.deadline.count();
    }
}

TEST(PasteboardSnapshotTest, AnOwnerThatNeverListsItsTargetsGivesNothingByTheDeadline) {
    X11Pasteboard pasteboard;
    auto before = pasteboard.changeCount();
    TestOwner silent({{"TARGETS", {}}, {"UTF8_STRING", "never sent"}}, {.answers = false});
    awaitChange(pasteboard, before);
    auto count = pasteboard.changeCount();

    auto pending =
        std::async(std::launch::async, [&] { return pasteboard.snapshot(SnapshotDeadlines::within(5s)); });
    ASSERT_TRUE(silent.waitForRequest("TARGETS", 5s));
    // While the read waits for the owner, the count answers at once and still follows other clients.
    EXPECT_EQ(pasteboard.changeCount(), count);
    {
        TestOwner next({{"TARGETS", {}}, {"UTF8_STRING", "next copy"}});
        awaitChange(pasteboard, count);
        // The silent owner no longer holds up the newer copy: the read ends with nothing of it kept,
        // long before its own deadline.
        auto given = pending.get();
        ASSERT_TRUE(given.has_value());
        EXPECT_TRUE(given->ownerChanged);
        EXPECT_TRUE(given->items.empty());
    }

    // A short deadline is kept: the owner's silence costs the caller no more than it allowed.
    TestOwner silentAgain({{"TARGETS", {}}, {"UTF8_STRING", "never sent"}}, {.answers = false});
    auto start = Clock::now();
    EXPECT_EQ(pasteboard.snapshot(SnapshotDeadlines::within(500ms)), std::nullopt);
    // A bound only a runaway breaks, ten times the deadline: a read that ignored it waited for the silent
    // owner for good.
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(silentAgain.requestedTargets(), std::vector<std::string>{"TARGETS"});
}

TEST(PasteboardSnapshotTest, TheDataHasItsOwnDeadlineWhoseWholeTimeALoneOwnerIsGiven) {
    // The owner lists its types at once and sends the text 1.5 s later, as a program that encodes a big
    // picture does. Only the list of types is bound by the short deadline; an owner alone on the
    // clipboard is waited for as long as the transfer's whole limit allows, however long it is silent
    // (a busy machine starves it), and a read that ends says which type was late.
    struct Case {
        const char* name;
        SnapshotDeadlines deadlines;
        bool expectText;
    };
    const std::vector<Case> cases{
        {"one deadline for all", SnapshotDeadlines::within(1000ms), false},
        {"a stall limit longer than the owner's delay", {1000ms, 10000ms, 60000ms}, true},
        {"a stall limit shorter than the owner's delay", {1000ms, 500ms, 60000ms}, true},
        {"a whole limit shorter than the owner's delay", {1000ms, 10000ms, 1200ms}, false},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = pasteboard.changeCount();
        TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", "made slowly"}}, {.dataDelay = 1500ms});
        awaitChange(pasteboard, before);
        auto snap = pasteboard.snapshot(c.deadlines);
        ASSERT_TRUE(snap.has_value());
        EXPECT_FALSE(snap->ownerChanged);
        if (c.expectText) {
            EXPECT_EQ(snap->lateType, "");
            ASSERT_EQ(snap->items.size(), 1u);
            EXPECT_EQ(stringFromBytes(*snap->items[0].dataForType(PasteboardType::String)), "made slowly");
        } else {
            EXPECT_EQ(snap->lateType, PasteboardType::String);
            EXPECT_EQ(snap->shortfall, PasteboardSnapshot::Shortfall::timedOut);
            EXPECT_TRUE(snap->items.empty());
        }
    }
}

// A copy replaced while it is read keeps what its own owner sent: an answer that could be of the newer
// copy (the request may have reached the new owner, or the same window claimed again before answering)
// is never taken, and no type is asked for once the owner changed. The next read gets the newer copy.
TEST(PasteboardSnapshotTest, ACopyReplacedDuringTheReadKeepsWhatItsOwnerSentAndTheNextReadGetsTheNewOne) {
    using Change = std::function<void(TestOwner&, std::unique_ptr<TestOwner>&)>;
    const Change sameWindowClaimsAgain = [](TestOwner& owner, std::unique_ptr<TestOwner>&) {
        owner.claimAgain();
    };
    const Change anotherClientTakesOver = [](TestOwner&, std::unique_ptr<TestOwner>& next) {
        next = std::make_unique<TestOwner>(
            std::vector<TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", "second copy"}});
    };
    struct Case {
        const char* name;
        std::string changeAt;  // the request on whose arrival the clipboard changes hands
        Change change;
        std::optional<std::string> expectedText;  // nothing: none of the copy is kept
        std::string expectedAfter;
    };
    const std::vector<Case> cases{
        {"the same window claims again before the text", "UTF8_STRING", sameWindowClaimsAgain, std::nullopt,
         "first copy"},
        {"the same window claims again before the markup", "text/html", sameWindowClaimsAgain, "first copy",
         "first copy"},
        {"another client takes over before the text", "UTF8_STRING", anotherClientTakesOver, "first copy",
         "second copy"},
        {"another client takes over before the markup", "text/html", anotherClientTakesOver, "first copy",
         "second copy"},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = pasteboard.changeCount();
        std::unique_ptr<TestOwner> next;
        TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", "first copy"}, {"text/html", "<b>first copy</b>"}},
                        {.interruptAt = c.changeAt, .interrupt = [&](TestOwner& o) { c.change(o, next); }});
        awaitChange(pasteboard, before);
        auto first = pasteboard.snapshot(SnapshotDeadlines::within(3s));
        ASSERT_TRUE(first.has_value());
        ASSERT_EQ(owner.requestsFor(c.changeAt), 1);  // the change did happen mid-read
        EXPECT_EQ(first->changeCount, before + 1);
        EXPECT_EQ(first->ownerChanged, !c.expectedText.has_value());
        EXPECT_EQ(textOf(*first), c.expectedText);
        // Markup the old owner sent for a request it had certainly received is its own; whether that was
        // certain depends on when the server saw the change, so the markup may be left out, never mixed.
        for (const auto& item : first->items) {
            if (const SharedBytes* html = item.dataForType(PasteboardType::Html)) {
                EXPECT_EQ(stringFromBytes(*html), "<b>first copy</b>");
            }
        }

        auto again = pasteboard.snapshot(SnapshotDeadlines::within(3s));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(textOf(*again), c.expectedAfter);
        EXPECT_EQ(again->changeCount, pasteboard.changeCount());
        next.reset();
    }
}

// A big copy sent in pieces when another copy is made meanwhile is finished in the same read only if it
// ends soon after; otherwise the read goes on beside the newer copy's, which is never held back, and ends
// when the owner has sent it all, goes away or reaches the read's whole limit. An owner that falls silent
// with nobody else on the clipboard is given the whole limit.
TEST(PasteboardSnapshotTest, ABigCopyInterruptedByANewerCopyIsFinishedBesideIt) {
    std::string big;
    for (int i = 0; big.size() < (1u << 20); ++i) big += "line " + std::to_string(i) + " of the big copy\n";
    using Shortfall = PasteboardSnapshot::Shortfall;
    struct Case {
        const char* name;
        TestOwner::Behaviour behaviour;
        bool newerCopy;
        bool goesOnBeside;
        std::optional<Shortfall> expectedShortfall;  // nothing: the big copy is read whole
        std::chrono::milliseconds transfer{60000};
        bool ownerQuits = false;
        bool mayContinueBeside = true;  // false: a read for a paste, which nobody would collect
    };
    const std::vector<Case> cases{
        {"sending on after a newer copy",
         {.pieceBytes = 64 * 1024, .pieceInterval = 10ms},
         true,
         true,
         std::nullopt},
        {"sending slowly after a newer copy",
         {.pieceBytes = 64 * 1024, .pieceInterval = 200ms},
         true,
         true,
         std::nullopt},
        {"sending slowly after a newer copy, read for a paste",
         {.pieceBytes = 64 * 1024, .pieceInterval = 200ms},
         true,
         false,
         Shortfall::newerCopy,
         60000ms,
         false,
         false},
        {"silent after a newer copy",
         {.pieceBytes = 64 * 1024, .pieceInterval = 10ms, .piecesBeforeSilence = 4},
         true,
         true,
         Shortfall::timedOut,
         4000ms},
        {"dripping after a newer copy, then going away",
         {.pieceBytes = 4 * 1024, .pieceInterval = 1500ms},
         true,
         true,
         Shortfall::ownerGone,
         60000ms,
         true},
        {"never ending after a newer copy",
         {.pieceBytes = 64 * 1024, .pieceInterval = 10ms, .endless = true},
         true,
         true,
         Shortfall::timedOut,
         4000ms},
        {"silent with nobody else on the clipboard",
         {.pieceBytes = 64 * 1024, .pieceInterval = 10ms, .piecesBeforeSilence = 4},
         false,
         false,
         Shortfall::timedOut,
         1500ms},
    };
    X11Pasteboard pasteboard;
    auto expectBigCopy = [&](const PasteboardSnapshot& snap, const Case& c) {
        if (!c.expectedShortfall) {
            EXPECT_EQ(snap.lateType, "");
            EXPECT_EQ(textOf(snap), big);
        } else {
            EXPECT_EQ(snap.lateType, PasteboardType::String);
            EXPECT_EQ(snap.shortfall, *c.expectedShortfall);
            EXPECT_TRUE(snap.items.empty());
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = pasteboard.changeCount();
        std::unique_ptr<TestOwner> next;
        TestOwner::Behaviour behaviour = c.behaviour;
        behaviour.interruptAtPiece = 2;
        behaviour.interrupt = [&](TestOwner&) {
            if (c.newerCopy)
                next = std::make_unique<TestOwner>(
                    std::vector<TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", "newer copy"}});
        };
        auto owner = std::make_unique<TestOwner>(
            std::vector<TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", big}}, behaviour);
        awaitChange(pasteboard, before);
        const auto bigChange = pasteboard.changeCount();
        const auto start = Clock::now();
        auto snap = pasteboard.snapshot({1000ms, 10000ms, c.transfer, c.mayContinueBeside});
        const auto took = Clock::now() - start;
        ASSERT_TRUE(snap.has_value());
        EXPECT_FALSE(snap->ownerChanged);
        EXPECT_EQ(snap->continuesBeside, c.goesOnBeside);
        if (!c.goesOnBeside) expectBigCopy(*snap, c);
        if (!c.newerCopy) continue;
        // A newer copy ends the read at once when it may go on beside, else at most a second and a half
        // after it was made, not after the stall or whole limit; the bound is one only a runaway breaks.
        EXPECT_LT(took, 15000ms);
        auto newer = pasteboard.snapshot({1000ms, 10000ms, 60000ms});
        ASSERT_TRUE(newer.has_value());
        EXPECT_EQ(textOf(*newer), "newer copy");
        if (c.ownerQuits) owner.reset();
        std::vector<PasteboardSnapshot> ended;
        bool goingOn = c.goesOnBeside;
        ASSERT_TRUE(waitUntil([&] {
            ended = pasteboard.readsEndedBeside(100ms, goingOn);
            return !ended.empty() || !goingOn;
        }));
        if (!c.goesOnBeside) {
            EXPECT_TRUE(ended.empty());
            continue;
        }
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].changeCount, bigChange);
        expectBigCopy(ended[0], c);
        EXPECT_FALSE(goingOn);
    }
}

// A read takes at most the largest clip kept: an owner whose data passes it, in one answer, by its own
// word at the start of a transfer in pieces or only as the pieces come (one that never ends), is given up
// then, and nothing it sent is kept.
TEST(PasteboardSnapshotTest, AnAnswerPastTheLargestSizeIsGivenUp) {
    constexpr std::size_t kLargest = 1u << 20;
    const std::string fits(kLargest, 'f');
    const std::string past(kLargest + 1, 'p');
    struct Case {
        const char* name;
        std::string data;
        TestOwner::Behaviour behaviour;
        bool expectData;
    };
    const std::vector<Case> cases{
        {"one answer at the limit", fits, {}, true},
        {"one answer past the limit", past, {}, false},
        {"pieces up to the limit", fits, {.pieceBytes = 64 * 1024}, true},
        {"pieces announced past the limit", past, {.pieceBytes = 64 * 1024}, false},
        {"pieces that never end",
         std::string(64 * 1024, 'e'),
         {.pieceBytes = 64 * 1024, .endless = true},
         false},
    };
    X11ClipboardReader reader(kLargest);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", c.data}}, c.behaviour);
        ASSERT_TRUE(owner.owns());
        reader.takeOwnerChanges(true);
        reader.beginRead(reader.owner());
        X11ClipboardReader::Miss miss = X11ClipboardReader::Miss::refused;
        auto answer = reader.convert("UTF8_STRING", 60000ms, Clock::now() + 60000ms, &miss);
        if (c.expectData) {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->data, c.data);
        } else {
            EXPECT_FALSE(answer.has_value());
            EXPECT_EQ(miss, X11ClipboardReader::Miss::tooLarge);
        }
    }
}

// An answer in pieces is read into one buffer, whatever size its owner announces (a lower bound, or none at
// all as xclip gives), and however small its pieces (Tk sends 4,000 bytes at a time): the answer comes whole
// and in order, in a buffer no larger than its growth allows, and the notices of the read's own deletes of
// each piece are not left in the queue, where every later wait would look through them again.
TEST(PasteboardSnapshotTest, AnAnswerInPiecesIsReadIntoOneBufferWhateverSizeItsOwnerAnnounces) {
    constexpr std::size_t kLargest = 64u << 20;
    std::string big;
    for (int i = 0; big.size() < (2u << 20) + 123; ++i) big += "piece row " + std::to_string(i) + ";";
    const std::string small = big.substr(0, 10000);
    struct Case {
        const char* name;
        const std::string& data;
        std::size_t pieceBytes;
        std::optional<long> announced;  // absent: the data's own size; below zero: none
        std::size_t largestBuffer;      // the most the answer's buffer may hold
    };
    const long size = static_cast<long>(big.size());
    const Case cases[] = {
        {"its own size", big, 64 * 1024, {}, big.size()},
        {"no size, in Tk's pieces", big, 4000, -1, 4 * big.size()},
        {"a lower bound", big, 64 * 1024, size / 2, 4 * big.size()},
        {"a size it overstates", big, 64 * 1024, 8 * size, 2 * big.size()},
        {"a small answer with no size", small, 4000, -1, small.size() + small.size() / 8},
    };
    X11ClipboardReader reader(kLargest);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", c.data}},
                        {.pieceBytes = c.pieceBytes, .announcedBytes = c.announced});
        ASSERT_TRUE(owner.owns());
        reader.takeOwnerChanges(true);
        reader.beginRead(reader.owner());
        X11ClipboardReader::Miss miss = X11ClipboardReader::Miss::refused;
        auto answer = reader.convert("UTF8_STRING", 60000ms, Clock::now() + 60000ms, &miss);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->data == c.data);
        EXPECT_GE(owner.piecesSent(), static_cast<int>(c.data.size() / c.pieceBytes));
        EXPECT_LE(answer->data.capacity(), c.largestBuffer);
        // A few notices of the owners themselves (the last case's owner gone, this one's claim) may come
        // in at any moment; the read's own deletes would leave one a piece, hundreds in the big cases.
        EXPECT_LE(reader.eventsQueued(), 8u);
    }
}

// A read that gives up on a slow owner leaves its window in place until the owner is done: an owner
// writing to a window that is gone gets an X error, of which some owners (xclip) die, taking the user's
// copy with them. What the owner still sends is taken and dropped, pieces included, and the copy is
// read whole by the next read.
TEST(PasteboardSnapshotTest, AnOwnerAnsweringAReadGivenUpFinishesUnharmedAndStillServesItsCopy) {
    std::string text;
    for (int i = 0; text.size() < 256 * 1024; ++i) text += "row " + std::to_string(i) + " of the slow copy\n";
    struct Case {
        const char* name;
        TestOwner::Behaviour behaviour;
        int transfers;  // INCR transfers the owner takes to their end for the read given up
    };
    const std::vector<Case> cases{
        {"answer after the read's limit", {.dataDelay = 1200ms}, 0},
        {"pieces past the read's limit", {.pieceBytes = 64 * 1024, .pieceInterval = 500ms}, 1},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = pasteboard.changeCount();
        TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", text}}, c.behaviour);
        awaitChange(pasteboard, before);
        auto givenUp = pasteboard.snapshot({1000ms, 200ms, 1000ms});
        ASSERT_TRUE(givenUp.has_value());
        EXPECT_NE(textOf(*givenUp), text);
        // The answer (or the rest of the pieces) arrives later, while the application polls as it does.
        EXPECT_TRUE(waitUntil([&] {
            pasteboard.changeCount();
            return owner.answered() >= 2 && owner.finishedTransfers() >= c.transfers;
        }));
        EXPECT_EQ(owner.errors(), 0);
        EXPECT_EQ(owner.finishedTransfers(), c.transfers);
        auto whole = pasteboard.snapshot({1000ms, 5000ms, 30000ms});
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(textOf(*whole), text);
    }
}

// A copy kept for when its owner quits is served by the pasteboard itself once the owner is gone, and
// taking the clipboard over for it is no change: the next copy made is counted as the one change after it.
TEST(PasteboardSnapshotTest, ACopyKeptWhenItsOwnerQuitsIsServedWithoutCountingAsAChange) {
    testing::ensureQApplication();  // xclip reads the clipboard through QProcess
    const std::string text = "kept after its owner quit";
    X11Pasteboard pasteboard;
    const auto before = pasteboard.changeCount();
    auto owner =
        std::make_unique<TestOwner>(std::vector<TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", text}});
    awaitChange(pasteboard, before);
    auto snap = pasteboard.snapshot(SnapshotDeadlines::within(5s));
    ASSERT_TRUE(snap.has_value());
    ASSERT_EQ(textOf(*snap), text);
    pasteboard.keepCopyWhenOwnerLeaves(snap->changeCount, snap->items);

    owner.reset();
    // The application polls the count as it does; that is where an owner's leaving is noticed.
    EXPECT_TRUE(waitUntil([&] {
        pasteboard.changeCount();
        return testing::clipboardText() == text;
    })) << testing::clipboardText();
    EXPECT_EQ(pasteboard.changeCount(), snap->changeCount);

    // The server tells of the take-over before the next claim, so once that claim is counted every
    // notice of the take-over has been taken too.
    TestOwner next({{"TARGETS", {}}, {"UTF8_STRING", "the next copy"}});
    awaitChange(pasteboard, snap->changeCount);
    EXPECT_EQ(pasteboard.changeCount(), snap->changeCount + 1);
    auto nextSnap = pasteboard.snapshot(SnapshotDeadlines::within(5s));
    ASSERT_TRUE(nextSnap.has_value());
    EXPECT_EQ(textOf(*nextSnap), "the next copy");
}

// A copy made after the kept copy's owner quit, but before the pasteboard took in that the owner had
// gone, stays on the clipboard: the take-over claims as of the claim that ended, which the server
// ignores once a newer claim exists. (Claimed at the server's present time, it replaced the newer copy,
// whose owner was then never asked for it.) The server is grabbed to hold the take-over's claim until
// the newer copy has been made.
TEST(PasteboardSnapshotTest, TakingOverAKeptCopyNeverReplacesANewerCopy) {
    X11Pasteboard pasteboard;
    const auto before = pasteboard.changeCount();
    auto owner = std::make_unique<TestOwner>(
        std::vector<TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", "kept after its owner quit"}});
    awaitChange(pasteboard, before);
    auto snap = pasteboard.snapshot(SnapshotDeadlines::within(5s));
    ASSERT_TRUE(snap.has_value());
    pasteboard.keepCopyWhenOwnerLeaves(snap->changeCount, snap->items);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window newer = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    owner.reset();
    ASSERT_TRUE(waitUntil([&] { return XGetSelectionOwner(display, clipboard) == None; }));
    // The owner's going is on its way to the pasteboard, which has not taken it in yet.
    std::this_thread::sleep_for(100ms);
    XGrabServer(display);
    XSync(display, False);
    // Takes in the going and claims for the kept copy; the server answers the claim after the grab.
    std::thread poll([&] { pasteboard.changeCount(); });
    std::this_thread::sleep_for(300ms);
    XSetSelectionOwner(display, clipboard, newer, CurrentTime);
    XUngrabServer(display);
    XSync(display, False);
    poll.join();

    EXPECT_TRUE(waitUntil([&] { return pasteboard.changeCount() > snap->changeCount; }));
    EXPECT_EQ(XGetSelectionOwner(display, clipboard), newer) << "the newer copy was replaced";
    XDestroyWindow(display, newer);
    XCloseDisplay(display);
}

TEST(PasteboardSnapshotTest, OnePictureOfferedInManyEncodingsIsReadOnce) {
    auto withoutPng = kQtPictureTargets;
    std::erase(withoutPng, "image/png");
    withoutPng.insert(withoutPng.begin(), "image/x-corvane-unknown");
    struct Case {
        const char* name;
        std::vector<std::string> pictureTargets;
        std::optional<std::string> expectedRead;  // the one picture target asked for
        std::optional<std::string> expectedType;  // the pasteboard type it fills
    };
    const std::vector<Case> cases{
        {"a Qt program's 19 targets", kQtPictureTargets, "image/png", PasteboardType::Png},
        {"no PNG: the first that Qt decodes", withoutPng, "image/bmp", "image/bmp"},
        {"only encodings nobody decodes",
         {"image/x-corvane-unknown", "PIXMAP", "application/x-qt-image"},
         std::nullopt,
         std::nullopt},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        std::vector<TestOwner::Offer> offers{{"TARGETS", {}}, {"TIMESTAMP", {}}};
        for (const auto& target : c.pictureTargets) offers.push_back({target, "picture as " + target});
        // What is not a picture is kept, however it is spelled.
        offers.push_back({"text/html", "<img alt=caption>"});
        offers.push_back({"UTF8_STRING", "caption"});
        offers.push_back({"x-special/gnome-copied-files", "copy\nfile:///tmp/picture.png"});
        auto before = pasteboard.changeCount();
        TestOwner owner(offers);
        awaitChange(pasteboard, before);

        auto snap = pasteboard.snapshot(SnapshotDeadlines::within(3s));
        ASSERT_TRUE(snap.has_value()) << c.name;
        int pictureRequests = 0;
        for (const auto& target : owner.requestedTargets())
            if (isImageSelectionTarget(target)) ++pictureRequests;
        EXPECT_EQ(pictureRequests, c.expectedRead ? 1 : 0) << c.name;
        if (c.expectedRead) {
            EXPECT_EQ(owner.requestsFor(*c.expectedRead), 1) << c.name;
        }
        EXPECT_EQ(owner.requestsFor("TARGETS"), 1) << c.name;

        std::vector<std::string> expectedTypes;
        if (c.expectedType) expectedTypes.push_back(*c.expectedType);
        expectedTypes.insert(expectedTypes.end(),
                             {PasteboardType::Html, PasteboardType::String, "x-special/gnome-copied-files"});
        EXPECT_EQ(typesOf(*snap), expectedTypes) << c.name;
        if (c.expectedType) {
            EXPECT_EQ(stringFromBytes(*snap->items[0].dataForType(*c.expectedType)),
                      "picture as " + *c.expectedRead)
                << c.name;
        }
        EXPECT_EQ(textOf(*snap), "caption") << c.name;
        // The other reads follow the same rule.
        EXPECT_EQ(pasteboard.items(), snap->items) << c.name;
    }
}

// Qt claims the clipboard with the server time of the last event it saw, and the server ignores a claim
// older than the current owner's: this process has seen few events, so it is shown a fresh one (a
// property change on a window of its own) before it copies.
bool giveQtAFreshServerTime() {
    static QWidget* window = [] {
        auto* w = new QWidget;
        w->winId();
        return w;
    }();
    struct Filter : QAbstractNativeEventFilter {
        unsigned long atom = 0;
        bool seen = false;
        bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
            auto* event = static_cast<xcb_generic_event_t*>(message);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == atom)
                seen = true;
            return false;
        }
    } filter;
    Display* display = XOpenDisplay(nullptr);
    filter.atom = XInternAtom(display, "CORVANE_TEST_TIME", False);
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    unsigned char nothing = 0;
    XChangeProperty(display, static_cast<Window>(window->winId()), filter.atom, XA_STRING, 8, PropModeAppend,
                    &nothing, 0);
    XCloseDisplay(display);
    bool seen = waitUntil([&] { return filter.seen; }, 5s);
    QCoreApplication::instance()->removeNativeEventFilter(&filter);
    return seen;
}

TEST(PasteboardSnapshotTest, APictureCopiedByAQtProgramComesAsOnePng) {
    auto& app = testing::ensureQApplication();
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    X11Pasteboard pasteboard;
    auto before = pasteboard.changeCount();
    ASSERT_TRUE(giveQtAFreshServerTime());
    app.clipboard()->setImage(picture);
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() > before; }));

    // The owner here is this very process, so its event loop must run while the snapshot is taken.
    auto pending =
        std::async(std::launch::async, [&] { return pasteboard.snapshot(SnapshotDeadlines::within(5s)); });
    ASSERT_TRUE(waitUntil([&] { return pending.wait_for(0s) == std::future_status::ready; }));
    auto snap = pending.get();
    ASSERT_TRUE(snap.has_value());
    ASSERT_EQ(typesOf(*snap), std::vector<std::string>{PasteboardType::Png});
    const SharedBytes* png = snap->items[0].dataForType(PasteboardType::Png);
    QImage read;
    ASSERT_TRUE(read.loadFromData(png->data(), static_cast<int>(png->size()), "PNG"));
    EXPECT_EQ(read.size(), picture.size());
    app.clipboard()->clear();
}

// Text offered only as UTF-16 or only as compound text is read and turned into UTF-8, and so is compound
// text an owner answers TEXT with.
TEST(PasteboardSnapshotTest, TextOfferedOnlyInAnotherEncodingIsReadAsUtf8) {
    const std::string text = "h\u00e9llo \u041f\u0440\u0438 \u65e5\u672c \U0001F600";
    auto utf16 = [&](bool bigEndian, bool mark) {
        std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (char16_t unit : toUtf16(text)) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    // The same text as Xlib encodes it: Latin-1, then ISO 8859-5, JIS X 0208 and a UTF-8 segment.
    const std::string compound =
        "h\xe9llo \x1b\x2d\x4c\xbf\xe0\xd8 \x1b\x24\x28\x42\x46\x7c\x4b\x5c\x1b\x28\x42 "
        "\x1b\x25\x47\xf0\x9f\x98\x80\x1b\x25\x40";
    struct Case {
        const char* name;
        std::vector<TestOwner::Offer> offers;
    };
    const std::vector<Case> cases{
        {"UTF-16, little-endian with its mark",
         {{"TARGETS", {}}, {"text/plain;charset=utf-16", utf16(false, true)}}},
        {"UTF-16, big-endian with its mark",
         {{"TARGETS", {}}, {"text/plain;charset=utf-16", utf16(true, true)}}},
        {"UTF-16, little-endian unmarked",
         {{"TARGETS", {}}, {"text/plain;charset=utf-16", utf16(false, false)}}},
        {"UTF-16, big-endian unmarked", {{"TARGETS", {}}, {"text/plain;charset=utf-16", utf16(true, false)}}},
        {"compound text", {{"TARGETS", {}}, {"COMPOUND_TEXT", compound}}},
        {"TEXT answered as compound text", {{"TARGETS", {}}, {"TEXT", compound, "COMPOUND_TEXT"}}},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = pasteboard.changeCount();
        TestOwner owner(c.offers);
        ASSERT_TRUE(owner.owns());
        awaitChange(pasteboard, before);
        auto snap = pasteboard.snapshot(SnapshotDeadlines::within(2s));
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(textOf(*snap), text);
    }
}

// Text in another encoding with bytes that cannot be read: all the rest of it is read, the text after the
// bad bytes too, and one line of the log says that something could not be read.
TEST(PasteboardSnapshotTest, TextWithBytesThatCannotBeReadKeepsTheRestAndIsLoggedOnce) {
    const auto le = [](std::u16string_view units) {
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : units) bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
        return bytes;
    };
    struct Case {
        const char* name;
        TestOwner::Offer offer;
        std::string text;
    };
    const std::vector<Case> cases{
        {"UTF-16 with an unpaired surrogate",
         {"text/plain;charset=utf-16", le(u"ab\xD83D") + le(u"cd").substr(2)},
         "ab\uFFFDcd"},
        {"UTF-16 with an odd last byte", {"text/plain;charset=utf-16", le(u"text") + "t"}, "text"},
        {"compound text with a control byte", {"COMPOUND_TEXT", "abc\x80xyz"}, "abcxyz"},
        {"compound text with a broken escape", {"COMPOUND_TEXT", "abc\x1Bxyz"}, "abcxyz"},
        // Row 88 of JIS X 0208 holds no character.
        {"compound text with a character its set lacks",
         {"COMPOUND_TEXT", "abc\x1B$(B\x78\x79\x1B(Bxyz"},
         "abc\uFFFDxyz"},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = pasteboard.changeCount();
        TestOwner owner({{"TARGETS", {}}, c.offer});
        ASSERT_TRUE(owner.owns());
        awaitChange(pasteboard, before);
        std::vector<std::string> lines;
        std::mutex linesMutex;
        setLogSink([&](LogStream, std::string_view line) {
            std::lock_guard lock(linesMutex);
            if (line.find("could not be read") != std::string_view::npos) lines.emplace_back(line);
        });
        auto snap = pasteboard.snapshot(SnapshotDeadlines::within(2s));
        setLogSink(nullptr);
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(textOf(*snap), c.text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("[Corvane Pasteboard] error: the clipboard owner's")) << lines[0];
    }
}

TEST(PasteboardSnapshotTest, OwnContentIsTakenFromMemoryWithTheSameRules) {
    const SharedBytes text = bytesFromString("own text");
    struct Case {
        const char* name;
        PasteboardItem written;
        bool concealed;
    };
    const std::vector<Case> cases{
        {"plain", PasteboardItem{{{PasteboardType::String, text}}}, false},
        {"concealed type",
         PasteboardItem{{{PasteboardType::String, text}, {PasteboardType::Concealed, Bytes{}}}}, true},
        {"hint in capitals",
         PasteboardItem{
             {{PasteboardType::String, text}, {"x-kde-passwordManagerHint", bytesFromString("SECRET\n")}}},
         true},
    };
    X11Pasteboard pasteboard;
    for (const auto& c : cases) {
        ASSERT_TRUE(pasteboard.writeItems({c.written})) << c.name;
        auto snap = pasteboard.snapshot(SnapshotDeadlines::within(1s));
        ASSERT_TRUE(snap.has_value()) << c.name;
        EXPECT_EQ(snap->changeCount, pasteboard.changeCount()) << c.name;
        EXPECT_EQ(snap->concealed, c.concealed) << c.name;
        EXPECT_EQ(pasteboard.isConcealed(), c.concealed) << c.name;
        if (c.concealed) {
            EXPECT_TRUE(snap->items.empty()) << c.name;
        } else {
            ASSERT_EQ(snap->items.size(), 1u) << c.name;
            // The very buffer that was written: no copy, no trip through the X server.
            EXPECT_TRUE(snap->items[0].sharedDataForType(PasteboardType::String)->sharesBufferWith(text))
                << c.name;
        }
        // The paste engine's save and restore still gets everything back, marking included.
        EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{c.written}) << c.name;
    }
}

}  // namespace
}  // namespace corvane
