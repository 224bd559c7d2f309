// The image editor the paste road opens before it pastes an image: the editor in its modal panel,
// Paste answering the edited PNG, Copy putting it on the clipboard as a new clip and pasting nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/bytes.h"
#include "editors/editor_views.h"
#include "paste/edit_before_paste.h"
#include "platform/alerts.h"
#include "platform/application.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/modal_panel.h"
#include "platform/pending_pasteboard_item.h"
#include "platform/user_defaults.h"

namespace corvane {

class ImageEditBeforePaste {
  public:
    static constexpr double kPanelWidth = 880;
    static constexpr double kPanelHeight = 740;

    struct Ports {
        Application& application;
        ModalPanels& panels;
        EventMonitors& monitors;
        MainLoop& loop;
        EditorViews& views;
        UserDefaults& defaults;
        Alerts& alerts;
        // Where Paste and Copy render and encode the full picture, away from the main thread.
        SerialQueue& renderQueue;
    };

    explicit ImageEditBeforePaste(Ports ports) : ports_(ports) {}

    // Copy's writer: puts the edited image on the clipboard and records it as a clip. It is handed the
    // image's item as the editor closes, while the picture is still rendered and encoded on the render
    // queue, which fulfils the item (with nothing when the picture cannot be made). Set once the
    // application that owns the clipboard poll exists; without it Copy writes nothing.
    void setCopyEditedImage(std::function<void(std::shared_ptr<PendingPasteboardItem>)> copy) {
        copyEditedImage_ = std::move(copy);
    }

    // Blocks in the panel's modal run. Paste answers the edited image as PNG; Copy, Cancel, Escape and
    // an outside click answer nothing to paste. Paste renders and encodes on the render queue while the
    // editor shows that it works; Cancel ends the run meanwhile and drops the result. Copy closes the
    // editor at once and hands the picture to its writer while it is made: the clipboard offers it from
    // then on. A choice that cannot be rendered keeps the editor open for either. Data whose header is
    // no image's, or states a size past the limits, opens no editor: a warning alert says why. The
    // picture itself is decoded on the render queue while the editor shows and says that it works; one
    // that then does not decode closes the editor with the same alert.
    EditedImage presentImageEditBeforePaste(ByteView pngData);

  private:
    Ports ports_;
    std::function<void(std::shared_ptr<PendingPasteboardItem>)> copyEditedImage_;
};

}  // namespace corvane
