// The clip actions as the application wires them: the delegate hands their menu actions on, an image
// clip's recognised text comes from the recognition's lookup, and the terminal and paste roads are the
// real ones.
#include <gtest/gtest.h>

#include "app/analysis_text.h"
#include "app_fixture.h"
#include "platform/sim/sim_text_recognizer.h"

namespace corvane {
namespace {

using testing::SimApp;
using Strings = std::vector<std::string>;

// The row's represented object is what the action reads: a clip's uuid string for the URL row, or
// the command or value text itself for the others.
std::shared_ptr<MenuItem> rowWith(MenuAction action, std::string object) {
    auto item = MenuItem::make("row", action);
    item->setRepresentedObject(std::move(object));
    return item;
}

TEST(ClipActionsApp, TheDelegateSendsTheRowsActionsToTheClipActions) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    // One second of virtual time lets the capture record the copy. The clip's uuid then names it
    // in the URL row.
    sim.pasteboard.simulateCopyString("docs at example.com/guide");
    sim.advance(1.0);
    ASSERT_EQ(app->history().recentClipboard().size(), 1u);
    const std::string clip = app->history().recentClipboard().front().id.uuidString();

    app->performMenuAction(MenuAction::openRecentURL, *rowWith(MenuAction::openRecentURL, clip));
    // The host and path found in the clip's text are opened with an https scheme added.
    EXPECT_EQ(sim.workspace.openedUrls(), Strings{"https://example.com/guide"});

    // The queued answer is the second button. The recorded run request holds the command trimmed
    // of its spaces and newline, with true. The open request that follows holds false.
    sim.alerts.enqueueAnswer(kAlertFirstButtonReturn + 1);
    app->performMenuAction(MenuAction::runTerminalCommand,
                           *rowWith(MenuAction::runTerminalCommand, "  ls -la /tmp\n"));
    EXPECT_EQ(sim.terminal.requests(), (std::vector<SimTerminal::Request>{{"ls -la /tmp", true}}));
    app->performMenuAction(MenuAction::openTerminalCommand,
                           *rowWith(MenuAction::openTerminalCommand, "git status"));
    EXPECT_EQ(sim.terminal.requests().back(), (SimTerminal::Request{"git status", false}));

    app->performMenuAction(MenuAction::pasteContextValue,
                           *rowWith(MenuAction::pasteContextValue, "example.com"));
    // Three seconds let the paste road finish writing before the clipboard is read back.
    sim.advance(3.0);
    EXPECT_EQ(sim.pasteboard.string(), "example.com");
    // Our own write: the history gains no clip.
    EXPECT_EQ(app->history().recentClipboard().size(), 1u);

    // The analysis of a text is cached: asking again with the same text gives the same object,
    // compared by address.
    const auto& snapshot = app->menus().textAnalysisSnapshot("docs at example.com/guide");
    EXPECT_EQ(snapshot.urlHost, "example.com");
    EXPECT_EQ(&snapshot, &app->menus().textAnalysisSnapshot("docs at example.com/guide"));
}

// The fixture builds ClipActions over its own simulated ports. An ImageOCR is fed by a simulated
// recognizer on one serial queue. The hooks know one image clip only, and any other id resolves to
// nothing.
class ImageClipActions : public ::testing::Test {
  protected:
    ImageClipActions()
        : bases(defaults, application, [] {}),
          ocr(loop, defaults, &recognizer, queue),
          actions(ClipActions::Ports{workspace, alerts, monitors, bases}, hooks()) {
        // The clip's text is empty, so any URL found must come from the recognised text of its
        // PNG.
        clip.id = Uuid::random();
        clip.text = "";
        clip.imagePNGData = SharedBytes(png);
    }

    ClipActions::Hooks hooks() {
        ClipActions::Hooks hooks;
        hooks.recentEntry = [this](const Uuid& id) -> std::optional<RecentClipboardEntry> {
            if (id != clip.id) return std::nullopt;
            return clip;
        };
        // The OCR lookup always uses the fixed key, never one derived from the entry, so tests can
        // seed results under "image:feed".
        hooks.analysisText = [this](const RecentClipboardEntry& entry) {
            return analysisText(entry, ocr, [this](const RecentClipboardEntry&) { return key; });
        };
        return hooks;
    }

    void openLink() {
        auto item = rowWith(MenuAction::openRecentURL, clip.id.uuidString());
        actions.performMenuAction(MenuAction::openRecentURL, *item);
    }
    // The queue's work runs first, then whatever it left on the main loop, so a recognition's
    // result is in place when settle returns.
    void settle() {
        queue.drain();
        loop.runPending();
    }

    const std::string key = "image:feed";
    const Bytes png = bytesFromString("poster png");
    SimMainLoop loop;
    SimSerialQueue queue{loop, "image-ocr"};
    SimUserDefaults defaults;
    SimTextRecognizer recognizer;
    SimApplication application;
    SimWorkspace workspace;
    SimAlerts alerts;
    SimEventMonitors monitors;
    TrackerBaseURLs bases;
    ImageOCR ocr;
    RecentClipboardEntry clip;
    ClipActions actions;
};

// A result already applied in memory serves the action at once, and the recognizer is never asked.
TEST_F(ImageClipActions, RecognisedTextKnownStoredStoredEmptyOrStillToCome) {
    // Known in memory.
    ocr.applyImageOCRResult(key, "Tickets at https://example.com/a");
    openLink();
    EXPECT_EQ(workspace.openedUrls(), Strings{"https://example.com/a"});
    EXPECT_EQ(recognizer.recognitionCount(), 0);
}

// A text stored in the defaults under kDefaultsKeyPrefix plus the key serves the action. Settling
// afterwards shows that no recognition was queued behind it.
TEST_F(ImageClipActions, StoredTextIsReadFromTheDefaults) {
    defaults.set(std::string(ImageOCR::kDefaultsKeyPrefix) + key, std::string("see https://example.com/b"));
    openLink();
    EXPECT_EQ(workspace.openedUrls(), Strings{"https://example.com/b"});
    settle();
    EXPECT_EQ(recognizer.recognitionCount(), 0);
}

// An empty stored text counts as a known answer with nothing in it. Neither call opens a link, and
// neither starts a recognition.
TEST_F(ImageClipActions, AStoredEmptyTextCountsAsNoneAndStartsNoRecognition) {
    defaults.set(std::string(ImageOCR::kDefaultsKeyPrefix) + key, std::string());
    openLink();
    openLink();
    settle();
    EXPECT_TRUE(workspace.openedUrls().empty());
    EXPECT_EQ(recognizer.recognitionCount(), 0);
}

// The first action starts a recognition and opens nothing yet. The second finds it pending and
// adds no request. After settling, the result is kept, so the third action opens the URL with the
// recognizer still asked only once.
TEST_F(ImageClipActions, UnknownTextIsAskedForOnceAndServesTheNextAction) {
    recognizer.setAnswer(png, "Poster\nhttps://example.com/event");
    openLink();
    openLink();  // still pending: no second request
    EXPECT_TRUE(workspace.openedUrls().empty());
    settle();
    EXPECT_EQ(recognizer.recognitionCount(), 1);
    openLink();
    EXPECT_EQ(workspace.openedUrls(), Strings{"https://example.com/event"});
}

}  // namespace
}  // namespace corvane
