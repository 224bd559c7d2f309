// The editors the paste road opens before it pastes: the text editor in its modal panel, and the image
// editor (editors/image_edit_before_paste.h) when one is given; without it an image answers as a cancel.
#pragma once

#include "editors/editor_views.h"
#include "editors/image_edit_before_paste.h"
#include "paste/edit_before_paste.h"
#include "platform/application.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/modal_panel.h"

namespace corvane {

class TextEditBeforePaste : public EditBeforePaste {
  public:
    static constexpr double kPanelWidth = 864;
    static constexpr double kPanelHeight = 500;

    struct Ports {
        Application& application;
        ModalPanels& panels;
        EventMonitors& monitors;
        MainLoop& loop;
        EditorViews& views;
        ImageEditBeforePaste* imageEditor = nullptr;
    };

    explicit TextEditBeforePaste(Ports ports) : ports_(ports) {}

    // Blocks in the panel's modal run; the edited text with the plain-text choice for Paste, nothing
    // for any other response.
    std::optional<EditedText> presentEditBeforePastePanel(const std::string& text,
                                                          bool supportsRichPaste) override;
    EditedImage presentImageEditBeforePaste(ByteView pngData) override;

  private:
    Ports ports_;
};

}  // namespace corvane
