// The views of the editors, put into a panel by the toolkit side: the host view carrying the editor's
// root view becomes the panel's content.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "editors/edit_before_paste_state.h"
#include "editors/image_edit_before_paste_state.h"
#include "platform/modal_panel.h"

namespace corvane {

// What the image editor's three buttons run.
struct ImageEditorActions {
    std::function<void()> onPaste;
    std::function<void()> onCopy;
    std::function<void()> onCancel;
};

// One column of the background swatch grid: flexible, at least `minimumWidth` wide, `spacing` from the
// next.
struct GridColumn {
    double minimumWidth = 10;
    double spacing = 7;
};

class EditorViews {
  public:
    virtual ~EditorViews() = default;
    // Makes the text editor (its view observes `state`; Paste runs `onPaste`, Cancel `onCancel`) the
    // content of `panel`, with the keyboard focus in its text area.
    virtual void installTextEditor(ModalPanel& panel, const std::shared_ptr<EditBeforePasteState>& state,
                                   std::function<void()> onPaste, std::function<void()> onCancel) = 0;
    // Makes the image editor (its view observes `state`) the content of `panel`.
    virtual void installImageEditor(ModalPanel& panel,
                                    const std::shared_ptr<ImageEditBeforePasteState>& state,
                                    ImageEditorActions actions,
                                    std::vector<GridColumn> backgroundColumns) = 0;
    // The system's alert sound: an action that could not be carried out.
    virtual void beep() = 0;
};

}  // namespace corvane
