// The image editor presented over the simulated ports: Paste, Copy and Cancel, failed renders that
// keep the panel, images that open no editor, and the edited image's way onto the pasteboard.
#include "editors/image_edit_before_paste.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "editors/edit_panel_response.h"
#include "editors/image_edit_options_controller.h"
#include "paste/edited_image_item.h"
#include "paste/paste_engine.h"
#include "platform/key_codes.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_accessibility.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_key_events.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_modal_panel.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

// Encodes the image in memory through a QBuffer over a QByteArray, then copies the bytes into
// Bytes. The format defaults to PNG.
Bytes encode(const QImage& image, const char* format = "PNG") {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

// Decodes as PNG only. Bytes that do not decode leave a null QImage whose size is 0 × 0, which
// fails the size comparisons below.
QImage decodePNG(ByteView data) {
    QImage image;
    image.loadFromData(data.data(), int(data.size()), "PNG");
    return image;
}

// A solid opaque picture of exactly width × height. Only its size is asserted, never its colour.
Bytes pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(30, 140, 200));
    return encode(image);
}

// Captures what the editor installs into its panel: the panel id, the shared state, the button
// actions and the grid columns. With these a test can press Paste, Copy or Cancel itself, and
// beeps counts each beep the editor asks for.
class RecordingImageViews : public EditorViews {
  public:
    // Left empty: only the image editor is exercised in these tests.
    void installTextEditor(ModalPanel&, const std::shared_ptr<EditBeforePasteState>&, std::function<void()>,
                           std::function<void()>) override {}
    void installImageEditor(ModalPanel& panel, const std::shared_ptr<ImageEditBeforePasteState>& state,
                            ImageEditorActions actions, std::vector<GridColumn> columns) override {
        panelId = panel.windowId();
        this->state = state;
        this->actions = std::move(actions);
        this->columns = std::move(columns);
    }
    void beep() override { ++beeps; }
    WindowId panelId = 0;
    std::shared_ptr<ImageEditBeforePasteState> state;
    ImageEditorActions actions;
    std::vector<GridColumn> columns;
    int beeps = 0;
};

// The editor runs over a simulated application, panels, event monitors, main loop, defaults,
// alerts and a serial render queue bound to that loop. Work sent to the queue waits until the test
// drains it, and what the queue hands back waits for loop.runPending, so each step can be checked
// in between.
class ImageEditBeforePasteTest : public ::testing::Test {
  public:
    ImageEditBeforePasteTest() {
        // The copier gets the pending pasteboard item. The check asserts this happens only once
        // the panel is gone or hidden, that is, after the editor has closed.
        editor.setCopyEditedImage([this](std::shared_ptr<PendingPasteboardItem> item) {
            EXPECT_TRUE(panels.lastPanel() == nullptr || !panels.lastPanel()->isVisible())
                << "the editor has closed";
            copied.push_back(std::move(item));
        });
    }
    // Opens the editor on `png` and plays `user` once the picture has been read on the render queue;
    // the PNG to paste (`lastCopied` tells whether Copy copied instead).
    std::optional<Bytes> present(const Bytes& png, std::function<void(SimModalPanel&)> user) {
        // The panels run this hook while the modal panel is up. Reading the picture first means
        // each test's actions find the decoded source already in the state.
        panels.user = [this, user = std::move(user)](SimModalPanel& panel) {
            readPicture();
            user(panel);
        };
        // Returns once the panel stops. pngToPaste is set after Paste and empty after Copy or
        // Cancel; copied tells Copy apart from Cancel.
        EditedImage edited = editor.presentImageEditBeforePaste(png);
        lastCopied = edited.copied;
        return std::move(edited.pngToPaste);
    }
    // The decode runs on the render queue and hands its result to the main loop. Both steps are
    // needed before the state stops loading and holds its source image.
    void readPicture() {
        renderQueue.drain();
        loop.runPending();
    }

    SimApplication application;
    SimModalPanels panels;
    SimEventMonitors monitors;
    SimMainLoop loop;
    // A named serial queue that posts finished work back through loop.
    SimSerialQueue renderQueue{loop, "render"};
    RecordingImageViews views;
    SimUserDefaults defaults;
    SimAlerts alerts;
    // Must stay below the members it takes by reference, since C++ initialises members in
    // declaration order.
    ImageEditBeforePaste editor{{application, panels, monitors, loop, views, defaults, alerts, renderQueue}};
    std::vector<std::shared_ptr<PendingPasteboardItem>> copied;
    bool lastCopied = false;

    // Presses Paste or Copy and lets the render queue and then the main loop do their part.
    void pressAndWait(const std::function<void()>& action) {
        // A press only queues the render. Draining runs it, and runPending delivers the result to
        // the main thread, where the panel stops or the editor beeps.
        action();
        renderQueue.drain();
        loop.runPending();
    }
};

TEST_F(ImageEditBeforePasteTest, PasteAnswersTheEditedPNGAndStoresTheChoices) {
    const auto result = present(pngOf(400, 300), [&](SimModalPanel& panel) {
        EXPECT_EQ(application.activateCount(), 1);
        EXPECT_EQ(views.panelId, panel.windowId());
        EXPECT_EQ(panel.frame().width, 880);
        EXPECT_EQ(panel.frame().height, 740);
        ASSERT_EQ(views.columns.size(), 2u);
        EXPECT_EQ(views.columns[0].minimumWidth, 10);
        EXPECT_EQ(views.columns[0].spacing, 7);
        ImageEditOptionsController controller(views.state);
        views.state->setCropPreset(ImageEditCropPreset::square);
        // Choosing the first gradient also sets framing: padding 64, corner radius 24 and shadow
        // 0.45, per the state tests.
        controller.chooseBackground(ImageEditBackground::ocean);
        pressAndWait(views.actions.onPaste);
    });
    ASSERT_TRUE(result);
    // Worked: 400 × 300 is cropped to a 300 × 300 square, then padded by 64 on each side, giving
    // 300 + 2 × 64 = 428.
    EXPECT_EQ(decodePNG(*result).size(), QSize(428, 428));
    // Paste stores all four choices. The size preset and the effect were left unchanged, yet they
    // are stored too.
    EXPECT_EQ(defaults.integerForKey("imageEditor.crop"), rawValue(ImageEditCropPreset::square));
    EXPECT_EQ(defaults.integerForKey("imageEditor.background"), rawValue(ImageEditBackground::ocean));
    EXPECT_TRUE(defaults.optionalInteger("imageEditor.sizePreset"));
    EXPECT_TRUE(defaults.optionalInteger("imageEditor.effect"));
    // Paste answers through pngToPaste and never calls the copier.
    EXPECT_TRUE(copied.empty());
    EXPECT_FALSE(panels.lastPanel());
}

// Copy closes the editor at once and hands the copier the picture while it is still made: the clipboard
// can offer it from then on. The render queue makes it afterwards, PNG with its TIFF form.
TEST_F(ImageEditBeforePasteTest, CopyClosesAtOnceAndHandsTheCopierThePictureBeforeItIsMade) {
    // Half of 40 × 30 is 20 × 15, which is checked after the drain below.
    const auto result = present(pngOf(40, 30), [&](SimModalPanel& panel) {
        views.state->setSizePreset(ImageEditSizePreset::half);
        // Copy stops the panel with the copy code at once and leaves its render pending on the
        // queue.
        views.actions.onCopy();
        EXPECT_EQ(panel.stopCodes(), std::vector<int>{EditPanelResponse::copy})
            << "nothing waits for the render";
        EXPECT_EQ(renderQueue.pendingCount(), 1u);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(lastCopied);
    EXPECT_EQ(defaults.integerForKey("imageEditor.sizePreset"), rawValue(ImageEditSizePreset::half));
    ASSERT_EQ(copied.size(), 1u);
    const auto& item = copied.front();
    // The item names PNG and then TIFF before any bytes exist, and stays unfulfilled until the
    // queue runs.
    EXPECT_EQ(item->types(), (std::vector<std::string>{PasteboardType::Png, PasteboardType::Tiff}));
    EXPECT_FALSE(item->isFulfilled());

    // The drain runs the single render. The item is then fulfilled with the PNG bytes and a TIFF
    // promise made from them, as EditedImageItemTest below shows.
    EXPECT_EQ(renderQueue.drain(), 1u);
    ASSERT_TRUE(item->item());
    const PasteboardItem made = *item->item();
    ASSERT_EQ(made.payloadByType.size(), 1u);
    EXPECT_EQ(made.payloadByType[0].first, PasteboardType::Png);
    EXPECT_EQ(decodePNG(made.payloadByType[0].second.bytes()).size(), QSize(20, 15));
    ASSERT_EQ(made.promisedByType.size(), 1u);
    EXPECT_EQ(made.promisedByType[0].type, PasteboardType::Tiff);
}

// Three exits, each in a fresh present: the Cancel button, Escape through the local key monitor,
// and a global left click.
TEST_F(ImageEditBeforePasteTest, CancelEscapeAndAnOutsideClickStoreNothing) {
    const std::vector<std::function<void(SimModalPanel&)>> users = {
        [&](SimModalPanel&) { views.actions.onCancel(); },
        [&](SimModalPanel&) {
            KeyEvent escape;
            escape.type = EventType::keyDown;
            escape.keyCode = KeyCode::Escape;
            monitors.deliverLocal(escape);
        },
        [&](SimModalPanel&) {
            // The clock moves on 0.6 s and the pointer is set to (1, 1) before the click.
            // runPending then runs whatever the monitor's handler posted.
            loop.advance(0.6);
            monitors.setPointerLocation({1, 1});
            KeyEvent click;
            click.type = EventType::leftMouseDown;
            monitors.deliverGlobal(click);
            loop.runPending();
        },
    };
    for (std::size_t i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(i);
        const auto result = present(pngOf(40, 30), [&](SimModalPanel& panel) {
            // A changed effect that must not reach defaults.
            views.state->setEffect(ImageEditEffect::mono);
            users[i](panel);
        });
        EXPECT_FALSE(result);
    }
    // All three runs share one defaults store, so this single check covers every exit.
    EXPECT_FALSE(defaults.optionalInteger("imageEditor.effect"));
    EXPECT_TRUE(copied.empty());
}

TEST_F(ImageEditBeforePasteTest, ARenderPastTheLimitsKeepsThePanelAndItsChoices) {
    // Worked: with the aspect lock on (the default), width 16384 gives height 16384 × 300 / 400 =
    // 12288. That is about 201 megapixels, above the 64-megapixel limit in the warning text, so
    // both renders fail.
    const auto result = present(pngOf(400, 300), [&](SimModalPanel& panel) {
        ImageEditOptionsController controller(views.state);
        views.state->setSizePreset(ImageEditSizePreset::custom);
        controller.setCustomWidth(100000);
        pressAndWait(views.actions.onPaste);
        pressAndWait(views.actions.onCopy);
        // Each failed press beeps, clears working and leaves the panel open with no stop code.
        EXPECT_EQ(views.beeps, 2);
        EXPECT_FALSE(views.state->isWorking());
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(panel.stopCodes().empty());
        // The width of 100000 was held at the side limit.
        EXPECT_EQ(views.state->options().customWidth, 16384);
        // Back within the limits, Paste goes through.
        controller.setCustomWidth(800);
        pressAndWait(views.actions.onPaste);
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(decodePNG(*result).size(), QSize(800, 600));
}

// Paste renders and encodes on the render queue: the state says the editor works, a second press
// meanwhile starts nothing, and what a cancelled run still makes is dropped.
TEST_F(ImageEditBeforePasteTest, PasteWorksOnTheRenderQueueAndCancelDropsItsResult) {
    const auto pasted = present(pngOf(400, 300), [&](SimModalPanel& panel) {
        // The first press queues the render and sets working. Pressing Paste again or Copy while
        // working queues nothing, so the drain finds a single job.
        views.actions.onPaste();
        EXPECT_TRUE(views.state->isWorking());
        EXPECT_TRUE(panel.stopCodes().empty()) << "nothing is made on the main thread";
        views.actions.onPaste();
        views.actions.onCopy();
        EXPECT_EQ(renderQueue.drain(), 1u) << "one render for the first press only";
        EXPECT_TRUE(panel.stopCodes().empty());
        // Only runPending brings the result to the main thread, which clears working and stops the
        // panel with paste.
        loop.runPending();
        EXPECT_FALSE(views.state->isWorking());
        EXPECT_EQ(panel.stopCodes(), std::vector<int>{EditPanelResponse::paste});
    });
    ASSERT_TRUE(pasted);
    EXPECT_EQ(decodePNG(*pasted).size(), QSize(400, 300));

    // The first run's Paste stored the effect. Removing it lets the check below see only what the
    // cancelled run stores.
    defaults.remove("imageEditor.effect");
    const auto cancelled = present(pngOf(400, 300), [&](SimModalPanel& panel) {
        views.state->setEffect(ImageEditEffect::mono);
        views.actions.onPaste();
        // Cancel arrives while the render is still queued. The render still runs on drain, but its
        // result is dropped, and cancel is the only stop code.
        views.actions.onCancel();
        renderQueue.drain();
        loop.runPending();
        EXPECT_EQ(panel.stopCodes(), std::vector<int>{EditPanelResponse::cancel});
    });
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(defaults.optionalInteger("imageEditor.effect"));
}

// These images are refused before any panel opens. Each gives one warning alert whose text names
// the pixel counts with grouping, as in "20,000".
TEST_F(ImageEditBeforePasteTest, ImagesThatCannotBeEditedOpenNoEditorButAWarning) {
    struct Case {
        const char* name;
        Bytes data;
        std::string message;
    };
    const Case cases[] = {
        {"not an image", Bytes{1, 2, 3}, "The copied image could not be read. Nothing was pasted."},
        {"nothing", Bytes{}, "The copied image could not be read. Nothing was pasted."},
        {"past the limits", pngOf(20000, 1),
         "The copied image is 20000 × 1 pixels (20,000 pixels). The editor takes images of at most 16384 "
         "pixels "
         "a side and 64 megapixels. Nothing was pasted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = alerts.requests().size();
        // The hook fails the test if any panel is shown.
        EXPECT_FALSE(present(c.data, [](SimModalPanel&) { FAIL() << "no editor"; }));
        ASSERT_EQ(alerts.requests().size(), before + 1);
        EXPECT_EQ(alerts.requests().back().style, AlertStyle::warning);
        EXPECT_EQ(alerts.requests().back().informativeText, c.message);
    }
    EXPECT_EQ(panels.madeCount(), 0);
    EXPECT_EQ(application.activateCount(), 0);
}

// The editor opens before its picture is decoded: the decode runs on the render queue, Paste and Copy
// start nothing until the picture is there, and Cancel meanwhile drops what the decode still makes.
TEST_F(ImageEditBeforePasteTest, TheEditorOpensAtOnceAndTakesThePictureWhenItIsRead) {
    // The panel is up before the decode. The state is loading, yet sourceSize already reads 400 ×
    // 300 from the PNG header.
    panels.user = [&](SimModalPanel& panel) {
        ASSERT_TRUE(views.state);
        EXPECT_TRUE(views.state->isLoading());
        EXPECT_EQ(views.state->sourceSize(), (PixelSize{400, 300})) << "the size is the header's";
        // Presses while loading start nothing and leave working false, so the one queued job is
        // the decode.
        views.actions.onPaste();
        views.actions.onCopy();
        EXPECT_FALSE(views.state->isWorking());
        EXPECT_EQ(renderQueue.drain(), 1u) << "the decode only";
        loop.runPending();
        EXPECT_FALSE(views.state->isLoading());
        EXPECT_EQ(views.state->sourceImage().size(), QSize(400, 300));
        EXPECT_TRUE(panel.stopCodes().empty());
        pressAndWait(views.actions.onPaste);
    };
    // Called directly rather than through present, so no hook reads the picture before these
    // checks.
    const auto pasted = editor.presentImageEditBeforePaste(pngOf(400, 300)).pngToPaste;
    ASSERT_TRUE(pasted);
    EXPECT_EQ(decodePNG(*pasted).size(), QSize(400, 300));

    // Watches the cancelled run's state without keeping it alive.
    std::weak_ptr<ImageEditBeforePasteState> cancelled;
    panels.user = [&](SimModalPanel& panel) {
        cancelled = views.state;
        views.actions.onCancel();
        // The decode finishes after Cancel. Its result must not reopen or restart anything, and
        // cancel stays the only stop code.
        readPicture();
        EXPECT_EQ(panel.stopCodes(), std::vector<int>{EditPanelResponse::cancel});
    };
    EXPECT_FALSE(editor.presentImageEditBeforePaste(pngOf(400, 300)).pngToPaste);
    // Drops the views' own reference. The expired check then shows that no queued work or panel
    // still holds the state.
    views.state.reset();
    EXPECT_TRUE(cancelled.expired()) << "nothing holds the cancelled run's state";
}

// A PNG whose header reads but whose data does not decode opens the editor, which closes with the
// warning once the decode fails.
TEST_F(ImageEditBeforePasteTest, APictureThatDoesNotDecodeClosesTheEditorWithTheWarning) {
    Bytes cut = pngOf(400, 300);
    // 60 bytes keep the PNG signature and the header chunk that gives the size, so the panel
    // opens, but the image data cannot decode.
    cut.resize(60);
    panels.user = [&](SimModalPanel& panel) {
        // No alert while the panel is up. The failing decode cancels the panel, and the warning is
        // counted once present returns.
        EXPECT_TRUE(alerts.requests().empty());
        readPicture();
        EXPECT_EQ(panel.stopCodes(), std::vector<int>{EditPanelResponse::cancel});
    };
    EXPECT_FALSE(editor.presentImageEditBeforePaste(cut).pngToPaste);
    EXPECT_EQ(panels.madeCount(), 1);
    ASSERT_EQ(alerts.requests().size(), 1u);
    EXPECT_EQ(alerts.requests().back().informativeText,
              "The copied image could not be read. Nothing was pasted.");
    EXPECT_FALSE(defaults.optionalInteger("imageEditor.effect"));
}

// The TIFF form is promised, made when a reader asks: writing the item costs no decode.
TEST(EditedImageItemTest, PNGThenItsPromisedTIFFFormAndNothingElse) {
    const Bytes png = pngOf(12, 8);
    // The PNG payload is kept as given. The TIFF is only promised, and make() produces it when
    // called.
    const PasteboardItem item = editedImageItem(png);
    ASSERT_EQ(item.payloadByType.size(), 1u);
    EXPECT_EQ(item.payloadByType[0].first, PasteboardType::Png);
    EXPECT_EQ(item.payloadByType[0].second, png);
    ASSERT_EQ(item.promisedByType.size(), 1u);
    EXPECT_EQ(item.promisedByType[0].type, PasteboardType::Tiff);
    const auto tiff = item.promisedByType[0].make();
    ASSERT_TRUE(tiff);
    QImage back;
    ASSERT_TRUE(back.loadFromData(tiff->data(), int(tiff->size()), "TIFF"));
    EXPECT_EQ(back.size(), QSize(12, 8));
    // Bytes that are not a PNG get no TIFF promise at all.
    const PasteboardItem broken = editedImageItem(Bytes{1, 2, 3});
    ASSERT_EQ(broken.payloadByType.size(), 1u) << "no TIFF when the data is no PNG";
    EXPECT_EQ(broken.payloadByType[0].first, PasteboardType::Png);
    EXPECT_TRUE(broken.promisedByType.empty());
    // A PNG whose header reads but whose data does not decode promises a TIFF it cannot give.
    Bytes cut = png;
    // 40 bytes still hold the header, so a promise is made, but make() returns empty.
    cut.resize(40);
    const PasteboardItem truncated = editedImageItem(cut);
    ASSERT_EQ(truncated.promisedByType.size(), 1u);
    EXPECT_FALSE(truncated.promisedByType[0].make());
}

// The paste road with an edited image: our own write, the achievements, the restore.
TEST(PasteEditedImageTest, WrittenAsOurOwnCountedAndRestoredThroughThePasteRoad) {
    SimMainLoop loop;
    SimPasteboard pasteboard;
    SimWorkspace workspace;
    SimAccessibility accessibility;
    SimKeyEvents keyEvents;
    StandInEditBeforePaste editor;
    SimUserDefaults defaults;
    LoopNotificationCenter notifications(loop);
    CorvaneAchievementStore achievements(defaults, notifications, loop);
    std::vector<std::int64_t> ignored;
    std::vector<std::string> writtenTexts;
    // Three hooks are set: one records each change count reported as ignored, one hands over the
    // current clipboard to keep, and one records the text written with each write before
    // delegating to the pasteboard.
    PasteEngine engine(
        PasteEngine::Ports{loop, pasteboard, workspace, accessibility, keyEvents, editor, achievements},
        PasteEngine::Hooks{
            .adoptPasteboardChangeCount = nullptr,
            .beforeOwnWrite = nullptr,
            .markPasteboardChangeIgnored = [&](std::int64_t count) { ignored.push_back(count); },
            .readClipboardToKeep = [&](auto then) { then(contentReadOf(pasteboard)); },
            .writeClipToPasteboard =
                [&](const std::vector<PasteboardItem>& items, const std::string& text) {
                    writtenTexts.push_back(text);
                    return pasteboard.writeItems(items);
                },
            .lastFocusedApplication = nullptr,
            .lastFocusedElement = nullptr,
            .showPastePermissionAlert = nullptr,
            .incrementUsage = nullptr,
            .suspendHotKeys = nullptr});
    pasteboard.simulateCopyString("the user's text");
    // The user's clipboard before the paste, compared once the restore has run.
    const auto before = pasteboard.items();
    std::optional<PasteOutcome> outcome;
    const Bytes png = pngOf(16, 16);
    engine.pasteEditedImage(png, true, [&](PasteOutcome o) { outcome = o; });
    const auto written = pasteboard.items();
    ASSERT_EQ(written.size(), 1u);
    // The written item carries PNG then TIFF as payloads, and the text written with it is empty.
    ASSERT_EQ(written[0].payloadByType.size(), 2u);
    EXPECT_EQ(written[0].payloadByType[0].first, PasteboardType::Png);
    EXPECT_EQ(written[0].payloadByType[0].second, png);
    EXPECT_EQ(written[0].payloadByType[1].first, PasteboardType::Tiff);
    EXPECT_EQ(writtenTexts, std::vector<std::string>{""});
    // The change count after the engine's own write is the one reported as ignored.
    EXPECT_EQ(ignored, std::vector<std::int64_t>{pasteboard.changeCount()});
    // Past the restore deadline, the outcome is pasted, and one rich paste with no characters is
    // counted. The clipboard from before is then back.
    loop.advance(PasteEngine::kRestoreDeadline + 0.5);
    EXPECT_EQ(outcome, PasteOutcome::pasted);
    EXPECT_EQ(achievements.snapshot().pastes, 1);
    EXPECT_EQ(achievements.snapshot().richPastes, 1);
    EXPECT_EQ(achievements.snapshot().charactersPasted, 0);
    EXPECT_EQ(pasteboard.items(), before) << "the user's clipboard is back";
}

}  // namespace
}  // namespace corvane
