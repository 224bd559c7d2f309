// The append action on the simulated ports and the virtual clock: the roads (the selection read through
// Accessibility, the application's Copy menu item that the desktop answers is not available, the copy
// bridge), the looks at the pasteboard after the copy bridge, and the join.
#include "paste/append_selection.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "paste_fixture.h"

namespace corvane {
namespace {

using testing::contentOf;
using testing::itemOf;

constexpr std::string_view kTag = "[Corvane AppendCopy] ";

class AppendSelectionTest : public ::testing::Test {
  public:
    static constexpr std::int32_t kOwnPid = 4242;
    static constexpr std::int32_t kEditorPid = 777;

    AppendSelectionTest() {
        workspace.setCurrentProcessIdentifier(kOwnPid);
        workspace.setFrontmostApplication(RunningApplication{kEditorPid, "Editor", "editor", 31});
        pasteboard.simulateCopyString("first part");
        setLogSink([this](LogStream, std::string_view line) {
            if (line.substr(0, kTag.size()) != kTag) return;
            std::string message(line.substr(kTag.size()));
            if (!message.empty() && message.back() == '\n') message.pop_back();
            logged.push_back(message);
            loggedAt.push_back(loop.uptime());
        });
    }
    ~AppendSelectionTest() override { setLogSink(nullptr); }

    template <typename Read, typename Then>
    void readOffTheLoop(Read read, Then then) {
        auto work = [this, read, then] {
            auto result = std::make_shared<decltype(read())>(read());
            loop.post([then, result] { then(std::move(*result)); });
        };
        if (ownerIsSlow) {
            ownerQueue.async(work);
        } else {
            work();
        }
    }

    SimMainLoop loop;
    SimSerialQueue ownerQueue{loop, "owner"};
    bool ownerIsSlow = false;
    SimPasteboard pasteboard{10};
    SimWorkspace workspace;
    SimAccessibility accessibility;
    bool permitted = true;
    std::optional<std::string> axSelection;
    SelectedTextSource axSource = SelectedTextSource::accessibility;
    // With `holdSelectionReads`, each read of the selection waits in `heldSelectionReads` until the test
    // answers it, as an application slow to tell its selection.
    bool holdSelectionReads = false;
    std::vector<std::function<void()>> heldSelectionReads;
    // What the copy bridge's chord copies (nothing: the pasteboard stays as it is).
    std::optional<std::string> bridgeCopies;
    int bridgeCalls = 0;
    std::vector<double> suppressions;
    int forcedCaptures = 0;
    std::vector<std::int64_t> ignored;
    int appendCopiesRecorded = 0;
    std::vector<std::string> confirmations;
    std::vector<std::string> logged;
    std::vector<double> loggedAt;

    AppendSelection append{
        AppendSelection::Ports{loop, pasteboard, workspace, accessibility},
        AppendSelection::Hooks{
            // Each read comes back on the main loop; with `ownerIsSlow` it ends only when the test drains
            // `ownerQueue`.
            .readClipboardContent =
                [this](std::function<void(PasteboardContentRead)> then) {
                    readOffTheLoop([this] { return contentReadOf(pasteboard); }, std::move(then));
                },
            .readClipboardText =
                [this](std::function<void(std::optional<std::string>)> then) {
                    readOffTheLoop([this] { return pasteboard.string(); }, std::move(then));
                },
            .ensureAccessibilityPermission = [this] { return permitted; },
            .suppressClipboardCapture = [this](double seconds) { suppressions.push_back(seconds); },
            .readSelectedText =
                [this](std::function<void(std::optional<SelectedText>)> then) {
                    auto answer = [this, then = std::move(then)] {
                        then(axSelection ? std::optional<SelectedText>(SelectedText{*axSelection, axSource})
                                         : std::nullopt);
                    };
                    if (!holdSelectionReads) return answer();
                    heldSelectionReads.push_back(std::move(answer));
                },
            .copySelectionFromFrontmostApp =
                [this](std::function<void(bool)> done) {
                    ++bridgeCalls;
                    const auto before = pasteboard.changeCount();
                    if (bridgeCopies) pasteboard.simulateCopyString(*bridgeCopies);
                    loop.postAfter(0.1, [this, done, before] { done(pasteboard.changeCount() != before); });
                },
            .recordAppended = [this](std::int64_t, const std::string&) { ++forcedCaptures; },
            .markPasteboardChangeIgnored = [this](std::int64_t count) { ignored.push_back(count); },
            .recordAppendCopy = [this] { ++appendCopiesRecorded; },
            .showAppendCopyHUD = [this](const std::string& joined) { confirmations.push_back(joined); },
        }};
};

using Lines = std::vector<std::string>;
const std::string kCaptured = "notice: captured selection through Accessibility";
const std::string kFallback = "notice: falling back to a synthetic Command-C";
const std::string kFailed = "error: failed: selection did not reach the pasteboard";

// The application in front may take long to tell its selection: the main loop runs on meanwhile, and a
// second press waits for the first to have joined its selection, so that both collect, in order.
TEST_F(AppendSelectionTest, ASlowSelectionReadHoldsTheNextAppendButNeverTheMainLoop) {
    holdSelectionReads = true;
    axSelection = "second";
    append.appendSelectionToClipboard();
    loop.advance(0.1);
    append.appendSelectionToClipboard();
    bool loopRan = false;
    loop.postAfter(1.0, [&] { loopRan = true; });
    loop.advance(2.0);
    EXPECT_TRUE(loopRan);
    ASSERT_EQ(heldSelectionReads.size(), 1u) << "the second press reads nothing before the first has joined";
    EXPECT_TRUE(pasteboard.writes().empty());
    for (const char* next : {"third", ""}) {
        auto answer = std::move(heldSelectionReads.front());
        heldSelectionReads.clear();
        answer();
        axSelection = next;
        loop.advance(0.1);
    }
    EXPECT_TRUE(heldSelectionReads.empty());
    EXPECT_EQ(pasteboard.string(), "first part second third");
    EXPECT_EQ(confirmations, (std::vector<std::string>{"first part second", "first part second third"}));
}

TEST_F(AppendSelectionTest, ASelectionReadThroughAccessibilityIsTakenUnlessItIsBlank) {
    struct Case {
        const char* name;
        std::function<void(AppendSelectionTest&)> arrange;
        Lines lines;
    };
    const Case cases[] = {
        {"selection read through Accessibility",
         [](auto& t) { t.axSelection = "new  words"; },
         {kCaptured, "notice: appended 9 characters"}},
        {"selection of a terminal of the xterm family, read from its PRIMARY",
         [](auto& t) {
             t.axSelection = "ls  -l";
             t.axSource = SelectedTextSource::primarySelection;
         },
         {"notice: captured selection from the terminal's PRIMARY selection",
          "notice: appended 5 characters"}},
        {"a blank selection is not taken from Accessibility",
         [](auto& t) { t.axSelection = " \n\t "; },
         {kFallback, kFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        axSelection.reset();
        axSource = SelectedTextSource::accessibility;
        logged.clear();
        bridgeCalls = 0;
        c.arrange(*this);
        append.appendSelectionToClipboard();
        loop.advance(2);
        EXPECT_EQ(logged, c.lines);
        EXPECT_EQ(bridgeCalls, c.lines.front() == kFallback ? 1 : 0);
        ASSERT_FALSE(suppressions.empty());
        EXPECT_EQ(suppressions.back(), 1.2);
    }
}

TEST_F(AppendSelectionTest, TheApplicationsCopyMenuItemIsNotAvailableSoTheCopyBridgeCopies) {
    EXPECT_FALSE(accessibility.pressCopyMenuItem(kEditorPid));
    bridgeCopies = "second  part";
    append.appendSelectionToClipboard();
    loop.advance(2);
    EXPECT_EQ(logged, (Lines{kFallback, "notice: appended 11 characters"}));
    EXPECT_EQ(bridgeCalls, 1);
    EXPECT_EQ(contentOf(pasteboard), "first part second part");
}

TEST_F(AppendSelectionTest, WithoutPermissionNothingIsCopiedOrWritten) {
    permitted = false;
    axSelection = "words";
    append.appendSelectionToClipboard();
    loop.advance(2);
    EXPECT_EQ(logged, Lines{"notice: blocked: Accessibility is unavailable"});
    EXPECT_TRUE(suppressions.empty());
    EXPECT_EQ(bridgeCalls, 0);
    EXPECT_EQ(contentOf(pasteboard), "first part");
}

TEST_F(AppendSelectionTest, ThePasteboardIsLookedAtUntilTheCopyArrivesOrTheLooksRunOut) {
    struct Case {
        const char* name;
        // When the application's copy lands on the pasteboard after the bridge's call.
        double copyAt;
        std::vector<PasteboardItem> copied;
        bool appended;
        double lastLineAt;
        std::string clipboardAfter;
    };
    const auto text = [](const std::string& s) { return std::vector<PasteboardItem>{testing::textItem(s)}; };
    const Case cases[] = {
        {"the 9th look", 0.575, text("second  part"), true, 0.58, "first part second part"},
        {"after the 9th look", 0.585, text("second  part"), false, 0.58, "second  part"},
        // Blanks copied (a double click between two words) give way to what the clipboard held.
        {"only blanks arrive", 0, text("  \n  "), false, 0.58, "first part"},
        {"a single blank arrives", 0, text(" "), false, 0.58, "first part"},
        // A copy of something else is the user's: it stays, to be recorded after the quiet time.
        {"an image without text arrives",
         0,
         {itemOf({{PasteboardType::Png, "png bytes"}})},
         false,
         0.58,
         "<no text>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        loggedAt.clear();
        pasteboard.simulateCopyString("first part");
        const auto land = [this, c] {
            const auto copied = c.copied;
            if (c.copyAt == 0) {
                pasteboard.simulateCopy(copied);
            } else {
                loop.postAfter(c.copyAt, [this, copied] { pasteboard.simulateCopy(copied); });
            }
        };
        const double start = loop.uptime();
        append.appendSelectionToClipboard();
        land();
        loop.advance(2);
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.front(), kFallback);
        EXPECT_EQ(logged.back(), c.appended ? "notice: appended 11 characters" : kFailed);
        EXPECT_NEAR(loggedAt.back() - start, c.lastLineAt, 1e-6);
        EXPECT_EQ(contentOf(pasteboard), c.clipboardAfter);
        // What was put back is our own write, never a new clip.
        if (c.clipboardAfter == "first part") {
            EXPECT_EQ(ignored.back(), pasteboard.changeCount());
            EXPECT_EQ(logged.end()[-2],
                      "notice: the copied blanks gave way to what the clipboard held before");
        }
    }
}

// The join is refused after the application's copy replaced the clipboard: every item it held comes
// back as it was, formatting and secrecy mark included, and nothing is recorded, counted or confirmed.
TEST_F(AppendSelectionTest, ARefusedJoinPutsBackEveryItemTheCopyReplaced) {
    const std::vector<PasteboardItem> held[] = {
        {itemOf({{PasteboardType::Html, "<b>first</b> part"}, {PasteboardType::String, "first part"}})},
        {itemOf({{PasteboardType::String, "hunter2"}, {PasteboardType::Concealed, ""}})},
        {},
    };
    for (const auto& items : held) {
        SCOPED_TRACE(items.empty() ? "<empty>" : stringFromBytes(items[0].payloadByType[0].second));
        logged.clear();
        pasteboard.simulateCopy(items);
        bridgeCopies = "second part";
        pasteboard.refuseWrites("held by another client", 0, 1);
        append.appendSelectionToClipboard();
        loop.advance(2);
        EXPECT_EQ(pasteboard.items(), items);
        EXPECT_EQ(ignored.back(), pasteboard.changeCount());
        EXPECT_EQ(
            logged,
            (Lines{kFallback,
                   "error: failed: the clipboard could not be written: held by another client; what it held "
                   "before the copy is put back"}));
        EXPECT_EQ(forcedCaptures, 0);
        EXPECT_EQ(appendCopiesRecorded, 0);
        EXPECT_TRUE(confirmations.empty());
    }
}

TEST_F(AppendSelectionTest, TheCollapsedTextsAreJoinedRecordedCountedAndConfirmed) {
    struct Case {
        const char* name;
        std::function<void(SimPasteboard&)> clipboard;
        std::string joined;
    };
    const Case cases[] = {
        {"two words on two lines", [](auto& p) { p.simulateCopyString("alpha\n beta\n"); },
         "alpha beta two words"},
        {"an empty clipboard", [](auto& p) { p.clearContents(); }, "two words"},
        {"a clipboard holding only an image",
         [](auto& p) {
             p.simulateCopy({itemOf({{PasteboardType::Png, "png bytes"}})});
         },
         "two words"},
        // A password manager's secret is never written into a recorded clip.
        {"a concealed clipboard", [](auto& p) { p.simulateCopyString("hunter2", true); }, "two words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        confirmations.clear();
        forcedCaptures = appendCopiesRecorded = 0;
        c.clipboard(pasteboard);
        axSelection = "two  words";
        append.appendSelectionToClipboard();
        loop.advance(2);
        EXPECT_EQ(contentOf(pasteboard), c.joined);
        EXPECT_FALSE(pasteboard.isConcealed());
        EXPECT_EQ(logged, (Lines{kCaptured, "notice: appended 9 characters"}));
        EXPECT_EQ(forcedCaptures, 1);
        EXPECT_EQ(appendCopiesRecorded, 1);
        EXPECT_EQ(confirmations, Lines{c.joined});
    }
}

// The clipboard's owner is slow to answer: what it held, and the selection the copy bridge copied, are
// read off the main loop, which runs on meanwhile with nothing written. Each read that ends takes the
// append a step further, to the same join as with an owner that answers at once.
TEST_F(AppendSelectionTest, ASlowOwnerHoldsTheAppendButNeverTheMainLoop) {
    struct Case {
        const char* name;
        std::optional<std::string> axSelection;
        std::optional<std::string> bridgeCopies;
        std::size_t reads;  // what the clipboard held, then the copied text
        Lines lines;
    };
    const Case cases[] = {
        {"a selection read through Accessibility",
         "second  part",
         std::nullopt,
         1,
         {kCaptured, "notice: appended 11 characters"}},
        {"a selection the copy bridge copied",
         std::nullopt,
         "second  part",
         2,
         {kFallback, "notice: appended 11 characters"}},
    };
    ownerIsSlow = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        confirmations.clear();
        pasteboard.simulateCopyString("first part");
        axSelection = c.axSelection;
        bridgeCopies = c.bridgeCopies;
        append.appendSelectionToClipboard();
        std::size_t reads = 0;
        // Each time long past every look: nothing is joined while a read goes on.
        for (loop.advance(5); ownerQueue.pendingCount() > 0; loop.advance(5)) {
            EXPECT_TRUE(confirmations.empty());
            EXPECT_NE(contentOf(pasteboard), "first part second part");
            ASSERT_LT(reads, c.reads);
            ownerQueue.drain();
            ++reads;
        }
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(contentOf(pasteboard), "first part second part");
        EXPECT_EQ(logged, c.lines);
        EXPECT_EQ(confirmations, Lines{"first part second part"});
    }
}

TEST_F(AppendSelectionTest, ASelectionThatCollapsesToNothingWritesNothing) {
    const auto count = pasteboard.changeCount();
    append.appendTextToClipboard(" \n ", {"first part", count, std::nullopt});
    EXPECT_EQ(pasteboard.changeCount(), count);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(forcedCaptures, 0);
}

}  // namespace
}  // namespace corvane
