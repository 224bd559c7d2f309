// The editors' views on the desktop: the host view with an editor's root view becomes the content of a
// desktop modal panel.
#pragma once

#include "editors/editor_views.h"

namespace corvane {

class QtEditorViews : public EditorViews {
  public:
    void installTextEditor(ModalPanel& panel, const std::shared_ptr<EditBeforePasteState>& state,
                           std::function<void()> onPaste, std::function<void()> onCancel) override;
    void installImageEditor(ModalPanel& panel, const std::shared_ptr<ImageEditBeforePasteState>& state,
                            ImageEditorActions actions, std::vector<GridColumn> backgroundColumns) override;
    void beep() override;
};

}  // namespace corvane
