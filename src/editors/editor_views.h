// The views of the editors, put into a panel by the toolkit side: the host view carrying the editor's
// root view becomes the panel's content.
#pragma once

#include <functional>
#include <memory>

#include "editors/edit_before_paste_state.h"
#include "platform/modal_panel.h"

namespace corvane {

class EditorViews {
  public:
    virtual ~EditorViews() = default;
    // Makes the text editor (its view observes `state`; Paste runs `onPaste`, Cancel `onCancel`) the
    // content of `panel`, with the keyboard focus in its text area.
    virtual void installTextEditor(ModalPanel& panel, const std::shared_ptr<EditBeforePasteState>& state,
                                   std::function<void()> onPaste, std::function<void()> onCancel) = 0;
};

}  // namespace corvane
