// The image editor's Qt views offscreen: the buttons' keys, the controls shown only for the custom size
// and the free crop, the typed sizes, the preview's badge and message, and the editor in a real modal
// panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <chrono>

#include "../support/qt_test_app.h"
#include "editors/image_edit_before_paste.h"
#include "editors/views/image_edit_before_paste_accessory_view.h"
#include "editors/views/image_edit_options_column.h"
#include "editors/views/image_preview_pane.h"
#include "editors/views/paste_editor_header.h"
#include "editors/views/qt_editor_views.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_user_defaults.h"
#include "viewkit/qt_modal_panel.h"

namespace corvane {
namespace {

using testing::app;
using testing::processUntil;

// Runs three passes of event processing, so that work one pass posts can land before the checks.
// The view refreshes on a later turn of the loop, so a single pass can leave it stale.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A flat-coloured ARGB32 image. The tests here depend only on its size.
QImage imageOf(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 80, 40));
    return image;
}

// Encodes a flat image as PNG bytes in memory through a QBuffer. These are the bytes the panel
// tests hand to presentImageEditBeforePaste.
Bytes pngOf(int width, int height) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    imageOf(width, height).save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// Empties the field, then sends one key press per character, with key code 0 and the character as
// the event's text. The field then handles each character as typing, one keystroke at a time, so
// the state sees every partial value. No key release is sent.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    field->del();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Each test builds one view over a fresh state that shares the fixture's simulated defaults. The
// three counters record how often each action callback ran.
class ImageEditorViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application object must exist before any widget is made.
        app();
        // A fixed US English locale, so the number fields group with commas, as in "16,384".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Builds the state from ready pixels, so unlike a state built from a size alone it does not
    // start in the loading state. It also replaces the fixture's state pointer, so the test's
    // checks read this view's state. The view is shown and settled before it is returned, so
    // visibility checks are meaningful.
    std::unique_ptr<ImageEditBeforePasteAccessoryView> makeView(int width, int height) {
        state = std::make_shared<ImageEditBeforePasteState>(imageOf(width, height), defaults);
        auto view = std::make_unique<ImageEditBeforePasteAccessoryView>(
            state,
            ImageEditorActions{.onPaste = [this] { ++pastes; },
                               .onCopy = [this] { ++copies; },
                               .onCancel = [this] { ++cancels; }},
            std::vector<GridColumn>{{}, {}});
        view->show();
        settle();
        return view;
    }

    SimUserDefaults defaults;
    std::shared_ptr<ImageEditBeforePasteState> state;
    int pastes = 0;
    int copies = 0;
    int cancels = 0;
};

TEST_F(ImageEditorViewsTest, PasteIsTheDefaultCancelTheEscapeButtonAndCopyHasNoKey) {
    auto view = makeView(40, 30);
    // The accessory view has a fixed 880 × 740 size. The preview and the options area split its
    // width below.
    EXPECT_EQ(view->size(), QSize(880, 740));
    EXPECT_TRUE(view->pasteButton()->isDefault());
    EXPECT_EQ(view->cancelButton()->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(view->copyButton()->isDefault());
    EXPECT_TRUE(view->copyButton()->shortcut().isEmpty());
    EXPECT_EQ(view->copyButton()->text(), "Copy");
    view->copyButton()->click();
    view->pasteButton()->click();
    view->cancelButton()->click();
    // Each click runs its own callback exactly once. Copy, having no key, still answers a click.
    EXPECT_EQ(std::tuple(pastes, copies, cancels), std::tuple(1, 1, 1));
    EXPECT_EQ(view->header()->descriptionLabel()->text(),
              "Resize, crop and style the image before it is pasted.");
    EXPECT_FALSE(view->header()->imageLabel()->pixmap().isNull()) << "the editor's artwork is there";
    EXPECT_EQ(view->preview()->size(), QSize(470, 570));
    EXPECT_EQ(view->optionsScrollArea()->size(), QSize(330, 570));
}

// An option row is a segmented control: the arrow keys choose the neighbouring segment as a click does.
TEST_F(ImageEditorViewsTest, TheOptionSegmentsTakeTheArrowKeys) {
    auto view = makeView(400, 300);
    ImageEditOptionsColumn* options = view->options();
    // Free is selected first, so the right arrow's neighbour is the next segment in the row. That
    // segment is square, as the checks show.
    options->cropSegment(ImageEditCropPreset::free)->click();
    settle();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(options->cropSegment(ImageEditCropPreset::free), &right);
    settle();
    EXPECT_EQ(state->options().cropPreset, ImageEditCropPreset::square);
    EXPECT_TRUE(options->cropSegment(ImageEditCropPreset::square)->isChecked());
}

// The custom size row and lock box depend on the size preset; the inset row depends on the free
// crop. Hiding them must not reset their values.
TEST_F(ImageEditorViewsTest, CustomSizeAndInsetControlsShowOnlyForTheirChoiceAndKeepTheirValues) {
    auto view = makeView(400, 300);
    ImageEditOptionsColumn* options = view->options();
    // At the defaults the size preset is not custom and the crop is not free, so all three
    // controls start hidden.
    EXPECT_FALSE(options->customSizeRow()->isVisible());
    EXPECT_FALSE(options->lockAspectBox()->isVisible());
    EXPECT_FALSE(options->insetRow()->isVisible());

    // The size preset is set on the state directly. The options column follows the state rather
    // than only its own clicks.
    state->setSizePreset(ImageEditSizePreset::custom);
    options->cropSegment(ImageEditCropPreset::free)->click();
    settle();
    EXPECT_TRUE(options->customSizeRow()->isVisible());
    EXPECT_TRUE(options->lockAspectBox()->isVisible());
    EXPECT_TRUE(options->insetRow()->isVisible());
    EXPECT_EQ(options->lockAspectBox()->text(), "Lock aspect ratio");
    EXPECT_EQ(options->widthField()->placeholderText(), "W");

    options->insetSlider()->setValue(1290);  // 0.129
    settle();
    // The slider holds the inset in ten-thousandths. The label shows whole percent: 12.9 reads as
    // 12, cut off rather than rounded.
    EXPECT_EQ(options->insetValue()->text(), "12");
    EXPECT_NEAR(state->options().freeCropInset, 0.129, 1e-9);

    // Typed one digit at a time, the width is held at the 16384 side limit. With the aspect ratio
    // locked, the height follows the 400 × 300 source: 16384 × 300 / 400 = 12288.
    typeInto(options->widthField(), "100000");
    settle();
    EXPECT_EQ(state->options().customWidth, 16384);
    EXPECT_EQ(state->options().customHeight, 12288);
    options->widthField()->clearFocus();
    // Finishing the edit rewrites both fields in the locale's grouped form.
    emit options->widthField()->editingFinished();
    settle();
    EXPECT_EQ(options->widthField()->text(), "16,384");
    EXPECT_EQ(options->heightField()->text(), "12,288");
    // 16384 × 12288 is about 201 megapixels, past the limit, so the preview shows an error and no
    // size badge.
    EXPECT_FALSE(view->preview()->errorText().isEmpty()) << "16384 × 12288 passes the megapixels";
    EXPECT_TRUE(view->preview()->badgeText().isEmpty());

    // The x is not a whole number, so the width keeps the 8 parsed from the keystroke before it.
    typeInto(options->widthField(), "8x");
    settle();
    EXPECT_EQ(state->options().customWidth, 8) << "the last whole number typed";
    // The grouping comma is accepted. The locked height follows: 1200 × 3 / 4 = 900.
    typeInto(options->widthField(), "1,200");
    settle();
    EXPECT_EQ(state->options().customWidth, 1200);
    EXPECT_EQ(state->options().customHeight, 900);

    // Going back to the original size and no crop hides the rows. The stored width and inset stay
    // as they were.
    state->setSizePreset(ImageEditSizePreset::original);
    options->cropSegment(ImageEditCropPreset::none)->click();
    settle();
    EXPECT_FALSE(options->customSizeRow()->isVisible());
    EXPECT_FALSE(options->insetRow()->isVisible());
    EXPECT_EQ(state->options().customWidth, 1200);
    EXPECT_NEAR(state->options().freeCropInset, 0.129, 1e-9);
}

TEST_F(ImageEditorViewsTest, TheBadgeFollowsTheChoices) {
    auto view = makeView(400, 300);
    ImageEditOptionsColumn* options = view->options();
    // With no changes, the badge shows the source's own size.
    EXPECT_EQ(view->preview()->badgeText(), "400 × 300");
    options->cropSegment(ImageEditCropPreset::square)->click();
    options->swatch(ImageEditBackground::ocean)->click();
    settle();
    // A square crop of 400 × 300 is 300 × 300. Picking the ocean background sets a padding of 64
    // on each side: 300 + 2 × 64 = 428.
    EXPECT_EQ(view->preview()->badgeText(), "428 × 428");
    EXPECT_TRUE(options->swatch(ImageEditBackground::ocean)->isSelected());
    EXPECT_FALSE(options->swatch(ImageEditBackground::none)->isSelected());
    EXPECT_EQ(state->options().padding, 64);

    options->rotateButton()->click();
    options->flipHorizontalButton()->click();
    settle();
    EXPECT_EQ(state->options().rotation, ImageEditRotation::clockwise90);
    EXPECT_TRUE(state->options().flipHorizontal);
    EXPECT_EQ(options->rotateButton()->text(), "Rotate");

    // Seven size entries. The first, the current preset, carries a checkmark icon, and the others
    // have none.
    const QList<QAction*> items = options->sizeMenu()->actions();
    ASSERT_EQ(items.size(), 7);
    // The half size is taken from the cropped 300 × 300 result, so it reads 150 × 150.
    EXPECT_EQ(items[1]->text(), "Half · 150 × 150 px");
    EXPECT_FALSE(items[0]->icon().isNull()) << "the current preset carries the checkmark";
    EXPECT_TRUE(items[1]->icon().isNull());
    items[1]->trigger();
    settle();
    // The half size plus the ocean padding: 150 + 2 × 64 = 278.
    EXPECT_EQ(view->preview()->badgeText(), "278 × 278");
    EXPECT_EQ(options->sizeMenuLabel()->text(), "Half · 150 × 150 px");
    // The label stands at the face's left, 11 points in, not centred.
    EXPECT_EQ(options->sizeMenuLabel()->x(), 11);
    EXPECT_TRUE(options->sizeMenuLabel()->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(options->sizeMenuButton()->text().isEmpty());

    // Reset returns every option to its default, so the badge and background go back to those of
    // an untouched image.
    view->options()->resetButton()->click();
    settle();
    EXPECT_EQ(view->preview()->badgeText(), "400 × 300");
    EXPECT_TRUE(options->swatch(ImageEditBackground::none)->isSelected());
}

// A picture still being read: the editor is there at once with its size menu, says that it works and
// takes no choice; Cancel still answers. Its pixels then show in the preview and every control comes back.
TEST_F(ImageEditorViewsTest, WhileThePictureIsReadTheEditorWorksAndOnlyCancelAnswers) {
    // A state built from the header's size alone, with no pixels, which starts out loading.
    state = std::make_shared<ImageEditBeforePasteState>(QSize(400, 300), defaults);
    auto view = std::make_unique<ImageEditBeforePasteAccessoryView>(
        state,
        ImageEditorActions{.onPaste = [this] { ++pastes; },
                           .onCopy = [this] { ++copies; },
                           .onCancel = [this] { ++cancels; }},
        std::vector<GridColumn>{{}, {}});
    view->show();
    settle();
    EXPECT_TRUE(view->workingIndicator()->isVisible());
    EXPECT_FALSE(view->pasteButton()->isEnabled());
    EXPECT_FALSE(view->copyButton()->isEnabled());
    EXPECT_FALSE(view->options()->isEnabled());
    EXPECT_TRUE(view->cancelButton()->isEnabled());
    EXPECT_TRUE(view->preview()->badgeText().isEmpty());
    EXPECT_TRUE(view->preview()->errorText().isEmpty()) << "no picture yet is no error";
    // Half of the 400 × 300 header size gives 200 × 150 before any pixels exist.
    EXPECT_EQ(view->options()->sizeMenu()->actions()[1]->text(), "Half · 200 × 150 px")
        << "the sizes come from the picture's header";
    view->cancelButton()->click();
    EXPECT_EQ(cancels, 1);

    // Handing over the pixels, with a null second image, ends the loading. The next turns of the
    // loop re-enable the controls.
    state->setSource(imageOf(400, 300), QImage());
    settle();
    EXPECT_FALSE(view->workingIndicator()->isVisible());
    EXPECT_TRUE(view->pasteButton()->isEnabled());
    EXPECT_TRUE(view->options()->isEnabled());
    EXPECT_EQ(view->preview()->badgeText(), "400 × 300");
}

// parseWholeNumber reads the locale's digits and grouping and trims surrounding spaces. It keeps a
// minus sign. A value past the 64-bit range is held at the largest one rather than refused. Empty
// input, letters, decimals, suffixes and exponents give no value.
TEST(ParseWholeNumberTest, TheLocalesDigitsAndGrouping) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(parseWholeNumber("16,384", english), 16384);
    EXPECT_EQ(parseWholeNumber("16.384", german), 16384);
    EXPECT_EQ(parseWholeNumber(" 42 ", english), 42);
    EXPECT_EQ(parseWholeNumber("-3", english), -3);
    EXPECT_EQ(parseWholeNumber("99999999999999999999999", english), std::numeric_limits<std::int64_t>::max());
    for (const char* refused : {"", "abc", "1.5", "12px", "1e5"})
        EXPECT_FALSE(parseWholeNumber(refused, english)) << refused;
}

// The whole editor in a real modal panel.
class ImageEditorPanelTest : public ImageEditorViewsTest {
  protected:
    // presentImageEditBeforePaste runs a modal loop and returns only when that loop stops. The
    // played user is therefore queued first as a zero-delay timer, which fires inside that loop.
    // The timer waits for a visible top-level window holding the view, then for loading to end and
    // the options to be enabled. It then acts and stops the innermost modal. If either wait fails,
    // the user is skipped and the run is still stopped, so the test cannot hang.
    std::optional<Bytes> present(std::function<void(ImageEditBeforePasteAccessoryView&)> user) {
        QTimer::singleShot(0, [user = std::move(user)] {
            ImageEditBeforePasteAccessoryView* view = nullptr;
            const bool shown = processUntil([&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && (view = top->findChild<ImageEditBeforePasteAccessoryView*>()))
                        return true;
                return false;
            });
            EXPECT_TRUE(shown);
            // The picture is read on the render queue; the editor takes choices once it is there and the
            // view, refreshed on the next turn of the loop, has enabled them.
            const bool read = shown && processUntil([&] {
                                  return !view->state()->isLoading() && view->options()->isEnabled();
                              });
            EXPECT_TRUE(read);
            if (read) user(*view);
            // Whatever the played user did, the run ends (a cancel once it has ended is ignored).
            QtModalPanel::stopInnermostModal(-1001);
        });
        return editor.presentImageEditBeforePaste(pngOf(400, 300)).pngToPaste;
    }
    // To the focused control, else to the panel (an offscreen panel need not take the focus).
    void sendKey(QWidget& view, int key) {
        // Keys go where a real keystroke would: the focused widget if there is one.
        QWidget* target = QApplication::focusWidget();
        if (!target) target = view.window();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // A release follows each press, as a real keystroke would produce.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    // Members are constructed in the order they are declared. The editor comes last because it
    // takes references to all the collaborators above it, so they already exist when it is built
    // and are destroyed after it.
    SimApplication application;
    QtModalPanels panels;
    SimEventMonitors monitors;
    QtMainLoop loop;
    ThreadSerialQueue renderQueue{"render"};
    QtEditorViews views;
    SimAlerts alerts;
    ImageEditBeforePaste editor{{application, panels, monitors, loop, views, defaults, alerts, renderQueue}};
};

TEST_F(ImageEditorPanelTest, ReturnPastesTheEditedImage) {
    const auto result = present([&](ImageEditBeforePasteAccessoryView& view) {
        view.options()->cropSegment(ImageEditCropPreset::square)->click();
        settle();
        // Return activates the default button, which is Paste.
        sendKey(view, Qt::Key_Return);
        // Rendered and encoded on the render queue: the editor shows that it works until the result is
        // back, then the run ends.
        EXPECT_TRUE(view.state()->isWorking());
        // A QPointer reads as null once the panel is deleted, so the wait below can tell a closed
        // panel from a deleted one.
        QPointer<QWidget> panel = view.window();
        EXPECT_TRUE(
            processUntil([&] { return view.workingIndicator()->isVisible() || !panel->isVisible(); }));
        EXPECT_TRUE(processUntil([&] { return !panel || !panel->isVisible(); }));
    });
    ASSERT_TRUE(result);
    QImage image;
    ASSERT_TRUE(image.loadFromData(result->data(), int(result->size()), "PNG"));
    // A square crop of the 400 × 300 picture gives a 300 × 300 PNG.
    EXPECT_EQ(image.size(), QSize(300, 300));
    // Pasting stores the chosen crop in the user defaults under its raw value.
    EXPECT_EQ(defaults.integerForKey("imageEditor.crop"), rawValue(ImageEditCropPreset::square));
}

TEST_F(ImageEditorPanelTest, EscapeCancelsAndStoresNothing) {
    const auto result = present([&](ImageEditBeforePasteAccessoryView& view) {
        view.options()->effectSegment(ImageEditEffect::mono)->click();
        // Escape triggers Cancel. The effect chosen just before it must not reach the defaults.
        sendKey(view, Qt::Key_Escape);
    });
    EXPECT_FALSE(result);
    EXPECT_FALSE(defaults.optionalInteger("imageEditor.effect"));
}

}  // namespace
}  // namespace corvane
