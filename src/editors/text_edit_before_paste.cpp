/*
 * Opens the text editor in a modal panel and blocks until the run ends. It then reads the outcome
 * from the state the view edited. Image edits go to the image editor when one is given.
 */
#include "editors/text_edit_before_paste.h"

#include "editors/edit_panel_response.h"
#include "editors/edit_panel_run.h"

namespace corvane {

std::optional<EditedText> TextEditBeforePaste::presentEditBeforePastePanel(const std::string& text,
                                                                           bool supportsRichPaste) {
    ports_.application.activateIgnoringOtherApps();
    std::shared_ptr<ModalPanel> panel = ports_.panels.makePanel(kPanelWidth, kPanelHeight);
    auto state = std::make_shared<EditBeforePasteState>(text, supportsRichPaste);
    // The callbacks hold the panel weakly, so they do not keep it alive.
    const std::weak_ptr<ModalPanel> weak = panel;
    auto onPaste = [weak] { stopEditPanel(weak, EditPanelResponse::paste); };
    auto onCancel = [weak] { stopEditPanel(weak, EditPanelResponse::cancel); };
    ports_.views.installTextEditor(*panel, state, std::move(onPaste), std::move(onCancel));
    const int response = runEditPanelModally(panel, ports_.monitors, ports_.loop);
    if (response != EditPanelResponse::paste) return std::nullopt;
    // Read after the run, once the view has written the user's choices into the shared state.
    return state->pasteResult();
}

EditedImage TextEditBeforePaste::presentImageEditBeforePaste(ByteView pngData) {
    if (!ports_.imageEditor) return {};
    return ports_.imageEditor->presentImageEditBeforePaste(pngData);
}

}  // namespace corvane
