// The text editor presented over the simulated ports: the test plays the user in the modal run and
// reaches the editor through the views it installed.
#include "editors/text_edit_before_paste.h"

#include <gtest/gtest.h>

#include "editors/edit_panel_response.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_modal_panel.h"

namespace corvane {
namespace {

// Records what the editor put into its panel, so the played user can edit the state and press the
// buttons.
class RecordingEditorViews : public EditorViews {
  public:
    // Keeps the panel's id, the shared state and both callbacks, so the user function running
    // inside the modal run can check the panel and edit the state before it calls paste or cancel.
    void installTextEditor(ModalPanel& panel, const std::shared_ptr<EditBeforePasteState>& state,
                           std::function<void()> onPaste, std::function<void()> onCancel) override {
        panelId = panel.windowId();
        this->state = state;
        paste = std::move(onPaste);
        cancel = std::move(onCancel);
    }
    // Left empty because these tests show only the text editor, and a beep has nothing to check.
    void installImageEditor(ModalPanel&, const std::shared_ptr<ImageEditBeforePasteState>&,
                            ImageEditorActions, std::vector<GridColumn>) override {}
    void beep() override {}
    WindowId panelId = 0;
    std::shared_ptr<EditBeforePasteState> state;
    std::function<void()> paste;
    std::function<void()> cancel;
};

// The simulated ports are declared before editor, so they are built before it and can be handed to
// it by reference in its initializer.
class TextEditBeforePasteTest : public ::testing::Test {
  public:
    // The user function is stored before the call because presentEditBeforePastePanel returns only
    // after the modal run ends, and the simulated panel runs that function during the run.
    std::optional<EditedText> present(const std::string& text, bool rich,
                                      std::function<void(SimModalPanel&)> user) {
        panels.user = std::move(user);
        return editor.presentEditBeforePastePanel(text, rich);
    }

    SimApplication application;
    SimModalPanels panels;
    SimEventMonitors monitors;
    SimMainLoop loop;
    RecordingEditorViews views;
    TextEditBeforePaste editor{{application, panels, monitors, loop, views}};
};

TEST_F(TextEditBeforePasteTest, PasteReturnsTheConvertedTextFromAnActivatedPanel) {
    const auto result = present("  Some   text\n here ", false, [&](SimModalPanel& panel) {
        EXPECT_EQ(application.activateCount(), 1);
        EXPECT_EQ(views.panelId, panel.windowId());
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(views.state->text(), "  Some   text\n here ");
        EXPECT_FALSE(views.state->supportsRichPaste());
        // Upper case plus trim-and-collapse turns "  Some   text\n here " into "SOME TEXT HERE":
        // the outer spaces go and each run of spaces or line breaks becomes one space.
        views.state->chooseCaseMode(EditCaseMode::upper);
        views.state->setTrimCollapse(true);
        views.paste();
    });
    EXPECT_EQ(panels.lastRequestedSize().width, 864);
    EXPECT_EQ(panels.lastRequestedSize().height, 500);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "SOME TEXT HERE");
    // The clip was presented as not rich, so the result asks to be pasted as plain text.
    EXPECT_TRUE(result->pasteAsPlainText);
    // The sum is zero only if every local and global monitor the editor added was removed once the
    // panel closed.
    EXPECT_EQ(monitors.localMonitorCount() + monitors.globalMonitorCount(), 0u);
}

TEST_F(TextEditBeforePasteTest, AnUnchangedRichClipComesBackByteForByteWithItsPlainTextChoice) {
    const std::string text = "line\r\nnext\u00a0word\u2029end";
    const auto result = present(text, true, [&](SimModalPanel&) {
        // The rich clip is left unedited, so the result keeps its CRLF, no-break space and
        // paragraph separator byte for byte, along with the plain-text choice made here.
        views.state->setPasteAsPlainText(false);
        views.paste();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, text);
    EXPECT_FALSE(result->pasteAsPlainText);
}

struct CancelCase {
    const char* name;
    std::function<void(TextEditBeforePasteTest&, SimModalPanel&)> act;
};

TEST_F(TextEditBeforePasteTest, EveryOtherEndGivesNothing) {
    const std::vector<CancelCase> cases = {
        {"Cancel", [](TextEditBeforePasteTest& t, SimModalPanel&) { t.views.cancel(); }},
        {"Escape",
         [](TextEditBeforePasteTest& t, SimModalPanel&) {
             KeyEvent escape;
             escape.keyCode = KeyCode::Escape;
             t.monitors.deliverLocal(escape);
         }},
        {"a click outside after half a second",
         [](TextEditBeforePasteTest& t, SimModalPanel&) {
             // 0.7 s is past the half-second grace, so the click at {1, 1} counts, and runPending
             // runs any close queued by the global monitor.
             t.loop.advance(0.7);
             t.monitors.setPointerLocation({1, 1});
             KeyEvent click;
             click.type = EventType::leftMouseDown;
             t.monitors.deliverGlobal(click);
             t.loop.runPending();
         }},
        {"the image editor's Copy", [](TextEditBeforePasteTest&, SimModalPanel& p) { p.stopModal(1001); }},
        {"an unknown response", [](TextEditBeforePasteTest&, SimModalPanel& p) { p.stopModal(42); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is edited before each ending, so a result that is not empty would show that the
        // edit leaked through.
        const auto result = present("text", true, [&](SimModalPanel& panel) {
            views.state->setText("edited");
            c.act(*this, panel);
        });
        EXPECT_FALSE(result);
    }
}

TEST_F(TextEditBeforePasteTest, AClickOutsideWithinHalfASecondKeepsTheEditorOpen) {
    const auto result = present("text", false, [&](SimModalPanel& panel) {
        // 0.3 s is within the grace, so the same click is ignored and the panel stays visible
        // until paste is called.
        loop.advance(0.3);
        monitors.setPointerLocation({1, 1});
        KeyEvent click;
        click.type = EventType::leftMouseDown;
        monitors.deliverGlobal(click);
        loop.runPending();
        EXPECT_TRUE(panel.isVisible());
        views.paste();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, "text");
}

TEST_F(TextEditBeforePasteTest, WithoutAnImageEditorAnImageAnswersAsACancel) {
    // With views that install no image editor, the image path returns no PNG and never makes a
    // panel.
    EXPECT_FALSE(editor.presentImageEditBeforePaste(Bytes{1, 2, 3}).pngToPaste);
    EXPECT_EQ(panels.madeCount(), 0);
}

}  // namespace
}  // namespace corvane
