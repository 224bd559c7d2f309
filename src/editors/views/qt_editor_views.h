// The editors' views on the desktop: the host view with an editor's root view becomes the content of a
// desktop modal panel.
#pragma once

#include "editors/editor_views.h"
#include "viewkit/qt_key_events.h"

namespace corvane {

class QtEditorViews : public EditorViews {
  public:
    // `atPosition` names the keys of the editors' key equivalents by their keyboard position.
    explicit QtEditorViews(KeyCodeAtPosition atPosition = {}) : atPosition_(std::move(atPosition)) {}

    void installTextEditor(ModalPanel& panel, const std::shared_ptr<EditBeforePasteState>& state,
                           std::function<void()> onPaste, std::function<void()> onCancel) override;
    void installImageEditor(ModalPanel& panel, const std::shared_ptr<ImageEditBeforePasteState>& state,
                            ImageEditorActions actions, std::vector<GridColumn> backgroundColumns) override;
    void beep() override;

  private:
    KeyCodeAtPosition atPosition_;
};

}  // namespace corvane
