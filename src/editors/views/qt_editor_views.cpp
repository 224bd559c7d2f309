/*
 * Installs the editors into desktop modal panels: each install wraps the editor's root view in a
 * hosting view, makes it the panel's content, then moves keyboard focus. The panel passed in must
 * be a QtModalPanel, since dynamic_cast on a reference throws std::bad_cast otherwise.
 */
#include "editors/views/qt_editor_views.h"

#include <QApplication>
#include <QPushButton>

#include "editors/views/edit_before_paste_accessory_view.h"
#include "editors/views/edit_before_paste_hosting_view.h"
#include "editors/views/editor_text_area.h"
#include "editors/views/image_edit_before_paste_accessory_view.h"
#include "viewkit/qt_modal_panel.h"

namespace corvane {

void QtEditorViews::installTextEditor(ModalPanel& panel, const std::shared_ptr<EditBeforePasteState>& state,
                                      std::function<void()> onPaste, std::function<void()> onCancel) {
    auto& window = dynamic_cast<QtModalPanel&>(panel);
    // The paste and cancel callbacks are moved into the root view, which the hosting view holds.
    auto* root = new EditBeforePasteAccessoryView(state, std::move(onPaste), std::move(onCancel));
    window.setContentWidget(new EditBeforePasteHostingView(root, atPosition_));
    // The keyboard goes to the text area when the panel is shown.
    root->textArea()->setFocus(Qt::OtherFocusReason);
}

void QtEditorViews::installImageEditor(ModalPanel& panel,
                                       const std::shared_ptr<ImageEditBeforePasteState>& state,
                                       ImageEditorActions actions,
                                       std::vector<GridColumn> backgroundColumns) {
    auto& window = dynamic_cast<QtModalPanel&>(panel);
    auto* root =
        new ImageEditBeforePasteAccessoryView(state, std::move(actions), std::move(backgroundColumns));
    window.setContentWidget(new EditBeforePasteHostingView(root, atPosition_));
    // Keyboard focus starts on the Paste button rather than on an option control.
    root->pasteButton()->setFocus(Qt::OtherFocusReason);
}

void QtEditorViews::beep() {
    QApplication::beep();
}

}  // namespace corvane
