// The image editor before a paste on the real desktop: the panel over a window of another process,
// real pointer and keys, the real clipboard read back with xclip, and what the target window receives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <future>
#include <string>

#include "../capture/png_bytes.h"
#include "capture/pasteboard_io.h"
#include "editors/image_edit_before_paste.h"
#include "editors/text_edit_before_paste.h"
#include "editors/views/image_edit_before_paste_accessory_view.h"
#include "editors/views/image_edit_options_column.h"
#include "editors/views/image_preview_pane.h"
#include "editors/views/qt_editor_views.h"
#include "helper_window.h"
#include "paste/paste_engine.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/desktop/x11_accessibility.h"
#include "platform/desktop/x11_key_names.h"
#include "platform/desktop/x11_pasteboard.h"
#include "platform/desktop/xtest_key_events.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_user_defaults.h"
#include "process_stats.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "tool_runs.h"
#include "viewkit/qt_modal_panel.h"

namespace corvane {
namespace {

using testing::centreOf;
using testing::clickAt;
using testing::clipboardTargets;
using testing::HelperWindow;
using testing::HelperWindowOptions;
using testing::typeKey;
using testing::waitUntil;

// Runs a program to its end and returns its standard output, after feeding it `input` on standard
// input when that is given. The wait's result is not checked, so the caller gets whatever output
// there is by the time waitUntil gives up.
QByteArray runForBytes(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    // A default-constructed QByteArray is null, so callers that pass no input leave the child's
    // standard input open. An empty but non-null array would still be written and closed.
    if (!input.isNull()) {
        process.write(input);
        // Closing the write channel gives the child end of input, so a reader such as `xclip -i`
        // stops reading and can take the selection.
        process.closeWriteChannel();
    }
    waitUntil([&] { return process.state() == QProcess::NotRunning; });
    return process.readAllStandardOutput();
}

// A clipboard without a readable image/png yields a null QImage, whose size is 0 × 0. That never
// matches the sizes the tests wait for, so their waits keep polling instead of passing early.
QSize clipboardImageSize() {
    QImage image;
    image.loadFromData(runForBytes("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"}), "PNG");
    return image.size();
}

// Encodes a solid-colour picture of the given size as PNG in memory and copies its bytes into a
// Bytes vector.
Bytes pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 220));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

class ImageEditBeforePasteDesktopTest : public ::testing::Test {
  protected:
    ImageEditBeforePasteDesktopTest() {
        // The QApplication must exist before any widget, panel or editor view below is made.
        testing::ensureQApplication();
        // The size fields write numbers the locale's way; this test reads them in English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Copy reaches the clipboard through this callback and not through the engine's hooks. So
        // after a Copy, `copies` rises while `ownWrites` stays empty.
        imageEditor.setCopyEditedImage([this](std::shared_ptr<PendingPasteboardItem> edited) {
            EXPECT_TRUE(pasteboard.writePendingItem(std::move(edited)));
            ++copies;
        });
    }

    // Starts the helper window in another process and waits until the EWMH frontmost application
    // is that process. Only then is it stored in `remembered`, which the lastFocusedApplication
    // and lastFocusedElement hooks hand to the engine as the paste target.
    std::unique_ptr<HelperWindow> showHelper() {
        auto helper = std::make_unique<HelperWindow>(HelperWindowOptions("target", "before"));
        EXPECT_TRUE(waitUntil([&] {
            auto app = workspace.frontmostApplication();
            if (!helper->isReady() || !app || app->processIdentifier != helper->pid()) return false;
            remembered = app;
            return true;
        }));
        return helper;
    }

    // A 400 × 300 image clip, copied by another program as image/png, pasted with edit; `user` plays the
    // user once the editor shows the clip's preview with `openingBadge` (the size the opening choices
    // make of it).
    std::optional<PasteOutcome> pasteWithEdit(std::function<void(ImageEditBeforePasteAccessoryView&)> user,
                                              QString openingBadge = "400 × 300") {
        // 400 × 300 is what the default `openingBadge` expects when no stored choice changes the
        // size.
        const Bytes png = pngOf(400, 300);
        // The clip is put on the clipboard by another process, so the paste starts from a
        // clipboard this process does not own.
        runForBytes("xclip", {"-selection", "clipboard", "-t", "image/png", "-i"},
                    QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
        // Waiting until the PNG reads back keeps the paste from racing xclip's claim of the
        // selection.
        EXPECT_TRUE(waitUntil([] { return clipboardImageSize() == QSize(400, 300); }));
        // The zero timer is queued before pasteEntry runs. It fires on a later turn of the event
        // loop, where it can find the panel that pasteEntry shows. `user` is moved into the
        // lambda, and the other locals are captured by reference, which holds because this
        // function waits for the outcome before returning.
        QTimer::singleShot(0, [&, user = std::move(user), openingBadge] {
            ImageEditBeforePasteAccessoryView* view = nullptr;
            // Polls the top-level widgets for the active modal panel that holds the accessory
            // view. It also waits for the badge, so `user` only acts once the preview shows the
            // clip as the opening choices make it.
            const bool shown = waitUntil([&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* panel = qobject_cast<QtModalPanel*>(top); panel && panel->isActiveWindow())
                        view = panel->findChild<ImageEditBeforePasteAccessoryView*>();
                return view && view->preview()->badgeText() == openingBadge;
            });
            EXPECT_TRUE(shown) << "the editor shows the clip with its size";
            // Ends the modal when the editor never showed as expected, so pasteEntry can return
            // and the test fails instead of hanging.
            if (!shown) return QtModalPanel::stopInnermostModal(-1001);
            user(*view);
        });
        std::optional<PasteOutcome> outcome;
        engine.pasteEntry(PasteClip{Uuid::random(), "", {}, SharedBytes(png)}, true, false, false,
                          [&](PasteOutcome o) { outcome = o; });
        // If no outcome arrives in time, nullopt is returned and the caller's comparison with a
        // PasteOutcome fails.
        waitUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    // Members are built in declaration order, and later ones keep references to earlier ones. For
    // example, `editor` takes `&imageEditor` and `engine` takes most of the ports, so this order
    // must hold.
    QtMainLoop loop;
    // The serial queue the image editor is given for its rendering. The last test blocks it to
    // stand for a busy machine.
    ThreadSerialQueue renderQueue{"render"};
    X11Pasteboard pasteboard{loop};
    PasteboardIO io{pasteboard};
    EwmhWorkspace workspace;
    X11Accessibility accessibility;
    XTestKeyEvents keyEvents;
    SimApplication application;
    QtModalPanels panels;
    QtEventMonitors monitors;
    // Maps X11 keycodes to physical key codes for the editor views' key handling.
    QtEditorViews views{physicalKeyCodeOfX11Keycode};
    SimUserDefaults defaults;
    SimAlerts alerts;
    ImageEditBeforePaste imageEditor{
        {application, panels, monitors, loop, views, defaults, alerts, renderQueue}};
    TextEditBeforePaste editor{{application, panels, monitors, loop, views, &imageEditor}};
    LoopNotificationCenter notifications{loop};
    CorvaneAchievementStore achievements{defaults, notifications, loop};
    std::optional<RunningApplication> remembered;
    // Change counts the engine marks as its own clipboard writes, one per paste it writes.
    std::vector<std::int64_t> ownWrites;
    int copies = 0;

    PasteEngine engine{
        PasteEngine::Ports{loop, pasteboard, workspace, accessibility, keyEvents, editor, achievements},
        PasteEngine::Hooks{
            .adoptPasteboardChangeCount = nullptr,
            .beforeOwnWrite = nullptr,
            .markPasteboardChangeIgnored = [this](std::int64_t count) { ownWrites.push_back(count); },
            .readClipboardToKeep = [this](auto then) { then(io.readContentToKeep()); },
            .writeClipToPasteboard =
                [this](const std::vector<PasteboardItem>& items, const std::string& text) {
                    return io.writeClipToPasteboard(items, text);
                },
            .lastFocusedApplication = [this] { return remembered; },
            .lastFocusedElement =
                [this] {
                    // The focused element is built from the remembered process and window, and is
                    // nullopt until showHelper has found the target.
                    return remembered ? std::optional(AccessibilityElement{remembered->processIdentifier,
                                                                           remembered->windowId})
                                      : std::nullopt;
                },
            .showPastePermissionAlert = nullptr,
            .incrementUsage = nullptr,
            .suspendHotKeys = nullptr}};
};

TEST_F(ImageEditBeforePasteDesktopTest, SquareOnOceanPastesA428PixelPNGWithItsTIFFForm) {
    auto helper = showHelper();
    const auto outcome = pasteWithEdit([&](ImageEditBeforePasteAccessoryView& view) {
        // Real pointer clicks on the widgets' centres exercise the panel as a user would, not
        // through Qt signals.
        EXPECT_TRUE(clickAt(centreOf(view.options()->cropSegment(ImageEditCropPreset::square))));
        EXPECT_TRUE(clickAt(centreOf(view.options()->swatch(ImageEditBackground::ocean))));
        // Return is only typed once the badge shows the squared size, so the paste carries the
        // rendered square.
        EXPECT_TRUE(waitUntil([&] { return view.preview()->badgeText() == "428 × 428"; }))
            << view.preview()->badgeText().toStdString();
        EXPECT_TRUE(typeKey("Return"));
    });
    // Pasted means the engine wrote the edit and sent its paste keys. The helper later reports
    // them as "ctrl+v".
    EXPECT_EQ(outcome, PasteOutcome::pasted);
    EXPECT_EQ(clipboardImageSize(), QSize(428, 428));
    EXPECT_NE(clipboardTargets().find("image/tiff"), std::string::npos);
    // The TIFF form is made when a reader asks for it.
    QImage tiff;
    tiff.loadFromData(runForBytes("xclip", {"-o", "-selection", "clipboard", "-t", "image/tiff"}), "TIFF");
    EXPECT_EQ(tiff.size(), QSize(428, 428));
    EXPECT_TRUE(waitUntil([&] { return helper->received() == "ctrl+v\n"; })) << helper->received();
    EXPECT_NE(helper->formatsAtPaste().find("image/png"), std::string::npos);
    // Exactly one own write is recorded, at the pasteboard's current change count, so nothing
    // wrote the clipboard after it.
    EXPECT_EQ(ownWrites, std::vector<std::int64_t>{pasteboard.changeCount()}) << "recorded as our own write";
    EXPECT_EQ(achievements.snapshot().richPastes, 1);
    EXPECT_EQ(defaults.integerForKey("imageEditor.crop"), rawValue(ImageEditCropPreset::square));
    EXPECT_EQ(defaults.integerForKey("imageEditor.background"), rawValue(ImageEditBackground::ocean));
    // The size preset and effect are stored as well, though this test never touched them.
    EXPECT_TRUE(defaults.optionalInteger("imageEditor.sizePreset"));
    EXPECT_TRUE(defaults.optionalInteger("imageEditor.effect"));
}

TEST_F(ImageEditBeforePasteDesktopTest, CopyPutsTheImageOnTheClipboardAndPastesNothing) {
    auto helper = showHelper();
    const auto outcome = pasteWithEdit([&](ImageEditBeforePasteAccessoryView& view) {
        EXPECT_TRUE(clickAt(centreOf(view.options()->cropSegment(ImageEditCropPreset::square))));
        EXPECT_TRUE(clickAt(centreOf(view.options()->swatch(ImageEditBackground::ocean))));
        EXPECT_TRUE(waitUntil([&] { return view.preview()->badgeText() == "428 × 428"; }));
        EXPECT_TRUE(clickAt(centreOf(view.copyButton())));
    });
    // Copy writes the edited image itself, so the engine reports nothing written and records no
    // own write.
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(clipboardImageSize(), QSize(428, 428));
    EXPECT_TRUE(ownWrites.empty());
    // Waiting for earlier X events lets any synthetic keystroke arrive before the helper is
    // checked for receiving nothing.
    EXPECT_TRUE(testing::waitForEarlierXEvents());
    EXPECT_EQ(helper->received(), "");
}

// Choices stored by an earlier Paste or Copy open selected, and the editor draws and outputs what it
// shows selected: the badge gives the framed square, and Copy puts a picture of that size on the
// clipboard.
TEST_F(ImageEditBeforePasteDesktopTest, StoredChoicesOpenSelectedAndCopyTheSizeTheBadgeShows) {
    // Stored before the editor opens, so its first render already uses them. That is why the
    // opening badge passed below is 428 × 428, not 400 × 300.
    defaults.set("imageEditor.crop", rawValue(ImageEditCropPreset::square));
    defaults.set("imageEditor.background", rawValue(ImageEditBackground::ocean));
    auto helper = showHelper();
    QString badge;
    const auto outcome = pasteWithEdit(
        [&](ImageEditBeforePasteAccessoryView& view) {
            EXPECT_TRUE(view.options()->cropSegment(ImageEditCropPreset::square)->isChecked());
            EXPECT_TRUE(view.options()->swatch(ImageEditBackground::ocean)->isSelected());
            badge = view.preview()->badgeText();
            EXPECT_TRUE(clickAt(centreOf(view.copyButton())));
        },
        "428 × 428");
    EXPECT_EQ(badge, "428 × 428");
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(clipboardImageSize(), QSize(428, 428));
}

TEST_F(ImageEditBeforePasteDesktopTest, AHugeCustomWidthIsHeldAndAnOversizedRenderKeepsTheEditor) {
    auto helper = showHelper();
    bool openAfterPaste = false;
    std::string message;
    const auto outcome = pasteWithEdit([&](ImageEditBeforePasteAccessoryView& view) {
        // Picks the custom size by the menu action at the index equal to the preset's raw value.
        view.options()->sizeMenu()->actions().at(rawValue(ImageEditSizePreset::custom))->trigger();
        QLineEdit* width = view.options()->widthField();
        EXPECT_TRUE(waitUntil([&] { return width->isVisible(); }));
        EXPECT_TRUE(clickAt(centreOf(width)));
        // Selects the field's current width so the typed digits replace it.
        EXPECT_TRUE(typeKey("ctrl+a"));
        // Typing 100000 one digit at a time, the field keeps 16384. With the clip's 4:3 shape,
        // that gives a height of 16384 × 300 / 400 = 12288, the size the error message names.
        for (const char* digit : {"1", "0", "0", "0", "0", "0"}) EXPECT_TRUE(typeKey(digit));
        EXPECT_TRUE(waitUntil([&] { return !view.preview()->errorText().isEmpty(); }));
        message = view.preview()->errorText().toStdString();
        EXPECT_TRUE(clickAt(centreOf(view.pasteButton())));
        // The pointer click and the events it causes are handled before the panel's visibility is
        // read, so `openAfterPaste` reflects the refused render.
        EXPECT_TRUE(testing::waitForEarlierXEvents());
        QCoreApplication::processEvents();
        openAfterPaste = view.window()->isVisible();
        EXPECT_EQ(view.state()->options().customWidth, 16384);
        // Escape leaves the editor without output. That is why the clipboard keeps the 400 × 300
        // clip and no size preset is stored.
        EXPECT_TRUE(typeKey("Escape"));
    });
    EXPECT_TRUE(openAfterPaste);
    EXPECT_NE(message.find("16384 × 12288"), std::string::npos) << message;
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(clipboardImageSize(), QSize(400, 300)) << "the clipboard is as it was";
    EXPECT_FALSE(defaults.optionalInteger("imageEditor.sizePreset"));
    EXPECT_EQ(helper->received(), "");
}

// A picture past the size Qt's reader takes by default but inside the editor's caps opens; one whose
// header states a size past the caps is refused with the message that names its size, however small
// its file.
TEST_F(ImageEditBeforePasteDesktopTest, APictureInsideTheCapsOpensAndOnePastThemIsRefusedBySize) {
    bool shown = false;
    // The timer stops the modal once the 8000 × 5000 badge shows, which returns control to
    // presentImageEditBeforePaste.
    QTimer::singleShot(0, [&] {
        shown = waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* panel = qobject_cast<QtModalPanel*>(top); panel && panel->isVisible())
                    if (auto* view = panel->findChild<ImageEditBeforePasteAccessoryView*>())
                        return view->preview()->badgeText() == "8000 × 5000";
            return false;
        });
        QtModalPanel::stopInnermostModal(-1001);
    });
    // The editor is called directly, without the engine. Stopping its modal yields no PNG to
    // paste, so a falsy pngToPaste is expected even when the picture opened.
    EXPECT_FALSE(imageEditor.presentImageEditBeforePaste(testing_png::plainPng(8000, 5000)).pngToPaste);
    EXPECT_TRUE(shown) << "the editor shows the 8000 × 5000 picture";
    // No alert means the 40-megapixel picture was not refused.
    EXPECT_TRUE(alerts.requests().empty());

    const Bytes declared = testing_png::pngDeclaring(20000, 20000);
    // The declared picture's file stays under 1000 bytes, so the refusal can only come from the
    // size in its header.
    ASSERT_LT(declared.size(), 1000u);
    EXPECT_FALSE(imageEditor.presentImageEditBeforePaste(declared).pngToPaste);
    ASSERT_EQ(alerts.requests().size(), 1u);
    const std::string message = alerts.requests()[0].informativeText;
    EXPECT_NE(message.find("20000 × 20000"), std::string::npos) << message;
    EXPECT_NE(message.find("16384"), std::string::npos) << message;
}

// A photo as a camera gives it: 4000 × 3000 at 16 bits a channel, smooth colour with grain in it, so that
// PNG cannot shrink it much.
Bytes realSizePhoto() {
    // RGBX64 stores four 16-bit values a pixel: red, green, blue and an unused fourth, which is
    // set to full.
    QImage photo(4000, 3000, QImage::Format_RGBX64);
    // A fixed seed gives the same photo on every run.
    std::uint32_t seed = 12345;
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<quint16*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // Unsigned arithmetic wraps modulo 2^32, a linear congruential step. Its top ten bits,
            // `seed >> 22`, lie in 0..1023, so grain lies in -512..511.
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 22) - 512;
            // Red climbs 16 a column, so the last column gives 3999 × 16 = 63984 plus grain. The
            // clamps keep every channel within 0..65535.
            line[4 * x + 0] = quint16(std::clamp(x * 16 + grain, 0, 65535));
            line[4 * x + 1] = quint16(std::clamp(y * 21 + grain, 0, 65535));
            line[4 * x + 2] = quint16(std::clamp((x + y) * 9 - grain, 0, 65535));
            line[4 * x + 3] = 65535;
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// Copy of a real-size photo, turned and made grey, while the render queue is held as a busy machine
// holds it: the clipboard offers the edited picture's types as the editor closes, and a paste asked for
// right after waits for the picture and gets it, never the photo the clipboard held before.
TEST_F(ImageEditBeforePasteDesktopTest, ARealSizePhotosCopyIsOfferedAtOnceAndAPasteRightAfterGetsTheEdit) {
    using Clock = std::chrono::steady_clock;
    const Bytes photo = realSizePhoto();
    runForBytes("xclip", {"-selection", "clipboard", "-t", "image/png", "-i"},
                QByteArray(reinterpret_cast<const char*>(photo.data()), qsizetype(photo.size())));
    ASSERT_TRUE(waitUntil([] { return clipboardTargets().find("image/png") != std::string::npos; }));
    // With the photo offered as PNG only, the later appearance of image/tiff can only come from
    // the editor's claim of the clipboard.
    ASSERT_EQ(clipboardTargets().find("image/tiff"), std::string::npos) << "the photo is offered as PNG only";
    const auto offersEditedPicture = [] {
        return clipboardTargets().find("image/tiff") != std::string::npos;
    };

    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    bool open = true;
    const auto release = [&] {
        // std::exchange makes release run the promise's set_value once, however many paths call
        // it. A second set_value on the same promise would throw.
        if (std::exchange(open, false)) gate.set_value();
    };
    // However the test ends, the render queue is let go.
    const std::shared_ptr<void> releasedAtEnd(nullptr, [&](void*) { release(); });
    std::optional<Clock::time_point> copiedAt;
    double peakMiB = 0;
    QTimer::singleShot(0, [&] {
        ImageEditBeforePasteAccessoryView* view = nullptr;
        const bool ready = waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* panel = qobject_cast<QtModalPanel*>(top); panel && panel->isActiveWindow())
                    view = panel->findChild<ImageEditBeforePasteAccessoryView*>();
            // The editor is ready once it has stopped loading the photo and its options are
            // enabled, so the clicks below are taken.
            return view && !view->state()->isLoading() && view->options()->isEnabled();
        });
        EXPECT_TRUE(ready) << "the editor shows the photo";
        if (!ready) return QtModalPanel::stopInnermostModal(-1001);
        view->options()->rotateButton()->click();
        view->options()->effectSegment(ImageEditEffect::mono)->click();
        // A quarter turn swaps the sides, so 4000 × 3000 shows as 3000 × 4000.
        EXPECT_TRUE(waitUntil([&] { return view->preview()->badgeText() == "3000 × 4000"; }))
            << view->preview()->badgeText().toStdString();
        peakMiB = testing::peakResidentMiB(getpid());
        // Everything the render queue is given from now on waits for the test.
        renderQueue.async([released] { released.wait(); });
        // Records the moment of the click, from which the time until the clipboard offers the edit
        // is measured.
        QObject::connect(view->copyButton(), &QPushButton::clicked, [&] { copiedAt = Clock::now(); });
        QWidget* panel = view->window();
        EXPECT_TRUE(clickAt(centreOf(view->copyButton())));
        // Held as it is, the render queue makes nothing: an editor that waited for the picture would stay.
        const bool closed = waitUntil([&] { return !panel->isVisible(); }, std::chrono::seconds(10));
        EXPECT_TRUE(closed) << "Copy closes the editor without waiting for the picture";
        // If the editor stayed open, the queue is let go so the editor can finish and pasteEntry
        // can return.
        if (!closed) release();
    });
    std::optional<PasteOutcome> outcome;
    engine.pasteEntry(PasteClip{Uuid::random(), "", {}, SharedBytes(photo)}, true, false, false,
                      [&](PasteOutcome o) { outcome = o; });
    // copiedAt is set by the click handler inside the editor. By the time pasteEntry has returned,
    // the click either happened or never will.
    ASSERT_TRUE(copiedAt);
    const bool offered = waitUntil(offersEditedPicture);
    const auto offeredAt = Clock::now();
    if (!offered) release();
    ASSERT_TRUE(offered) << "the clipboard offers the edited picture while it is still made";
    EXPECT_EQ(outcome, PasteOutcome::nothingWritten);
    EXPECT_EQ(copies, 1);

    QProcess paste;
    // A reader that asks for the PNG while the render is still held. It is started but not waited
    // for.
    paste.start("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"});
    EXPECT_TRUE(paste.waitForStarted());
    // Once earlier X events are through, the reader's request has reached the owner. Empty output
    // then shows the answer waits for the render rather than serving the old photo.
    EXPECT_TRUE(testing::waitForEarlierXEvents());
    EXPECT_TRUE(paste.readAllStandardOutput().isEmpty()) << "nothing comes before the edited picture";
    release();
    EXPECT_TRUE(waitUntil([&] { return paste.state() == QProcess::NotRunning; }));
    const auto pastedAt = Clock::now();
    QImage pasted;
    // The PNG read only after release has the turned size and grey pixels, so the answer came from
    // the edited picture.
    ASSERT_TRUE(pasted.loadFromData(paste.readAllStandardOutput(), "PNG"));
    EXPECT_EQ(pasted.size(), QSize(3000, 4000)) << "turned";
    EXPECT_TRUE(pasted.isGrayscale()) << "grey";
    // Peak resident memory is kept as the larger of the samples before the copy and after the
    // paste.
    peakMiB = std::max(peakMiB, testing::peakResidentMiB(getpid()));

    const auto ms = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    // A runaway bound only: the claim is expected within 0.3 s of the click.
    EXPECT_LT(ms(offeredAt - *copiedAt), 3000);
    // RecordProperty adds these timings and the memory peak to the test's report for tracking,
    // without asserting on them.
    RecordProperty("copyToOfferedMs", std::to_string(ms(offeredAt - *copiedAt)));
    RecordProperty("releaseToPastedMs", std::to_string(ms(pastedAt - offeredAt)));
    RecordProperty("peakResidentMiB", std::to_string(static_cast<int>(peakMiB)));
}

}  // namespace
}  // namespace corvane
