// The modal run both editors share: the panel is shown and blocks the application until a button,
// Escape or a click outside it ends the run with a response.
#pragma once

#include <memory>

#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/modal_panel.h"

namespace corvane {

// Shows the prepared panel modally and returns its response. Escape (here or in another
// application) and a click outside the panel and every window chained to it cancel; clicks in other
// applications count only from 0.5 s after the start, and only when the pointer is outside the panel.
// The caller keeps the panel alive for the call; the watchers hold it weakly, and none of them is left
// installed once the call returns.
int runEditPanelModally(const std::shared_ptr<ModalPanel>& panel, EventMonitors& monitors, MainLoop& loop);

// Ends the modal run with `code` and hides the panel (when it still exists). The editors' buttons.
void stopEditPanel(const std::weak_ptr<ModalPanel>& panel, int code);

// Ends the modal run with the cancel response, only for a panel that exists and is visible: a hidden
// panel is never stopped a second time. The watchers' common action.
void cancelEditPanel(const std::weak_ptr<ModalPanel>& panel);

}  // namespace corvane
