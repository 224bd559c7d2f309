#include "editors/edit_panel_run.h"

#include <vector>

#include "editors/edit_panel_response.h"
#include "platform/key_codes.h"

namespace corvane {

namespace {

constexpr double kOutsideClickArmingDelay = 0.5;
constexpr EventType kMouseDowns[] = {EventType::leftMouseDown, EventType::rightMouseDown,
                                     EventType::otherMouseDown};

// One watcher as the port gives it: a token per event type; a token of 0 is a monitor the port did not
// create.
using Watcher = std::vector<MonitorToken>;

void removeWatcher(EventMonitors& monitors, const Watcher& watcher) {
    for (MonitorToken token : watcher)
        if (token != 0) monitors.removeMonitor(token);
}

bool isShown(const std::weak_ptr<ModalPanel>& panel) {
    auto strong = panel.lock();
    return strong && strong->isVisible();
}

}  // namespace

void stopEditPanel(const std::weak_ptr<ModalPanel>& panel, int code) {
    if (auto strong = panel.lock()) {
        strong->stopModal(code);
        strong->orderOut();
    }
}

void cancelEditPanel(const std::weak_ptr<ModalPanel>& panel) {
    if (!isShown(panel)) return;
    stopEditPanel(panel, EditPanelResponse::cancel);
}

int runEditPanelModally(const std::shared_ptr<ModalPanel>& panel, EventMonitors& monitors, MainLoop& loop) {
    const std::weak_ptr<ModalPanel> weak = panel;
    const auto cancel = [weak] { cancelEditPanel(weak); };

    const Watcher localKeyDown{monitors.addLocalMonitor(
        EventType::keyDown, [weak, cancel](const KeyEvent& event) -> std::optional<KeyEvent> {
            if (event.keyCode == KeyCode::Escape && isShown(weak)) {
                cancel();
                return std::nullopt;
            }
            return event;
        })};

    // Another application has the keys: the panel is touched on the main loop's next turn only.
    const Watcher globalKeyDown{
        monitors.addGlobalMonitor(EventType::keyDown, [&loop, cancel](const KeyEvent& event) {
            if (event.keyCode == KeyCode::Escape) loop.post(cancel);
        })};

    Watcher localMouseDown;
    for (EventType type : kMouseDowns) {
        localMouseDown.push_back(
            monitors.addLocalMonitor(type, [weak, cancel](const KeyEvent& event) -> std::optional<KeyEvent> {
                auto strong = weak.lock();
                if (!strong || !strong->isVisible()) return event;
                bool inside = false;
                for (WindowId window : event.windowChain)
                    if (window == strong->windowId()) inside = true;
                if (!inside) cancel();
                // The click still reaches what it was aimed at.
                return event;
            }));
    }

    // Clicks in other applications count only once the click that opened the panel (or a quick one
    // after it) can no longer be mistaken for a decision.
    auto delayedMouseDown = std::make_shared<Watcher>();
    WorkItemPtr arming =
        loop.postAfter(kOutsideClickArmingDelay, [weak, cancel, delayedMouseDown, &monitors, &loop] {
            if (!isShown(weak)) return;
            for (EventType type : kMouseDowns) {
                delayedMouseDown->push_back(
                    monitors.addGlobalMonitor(type, [weak, cancel, &monitors, &loop](const KeyEvent&) {
                        loop.post([weak, cancel, &monitors] {
                            auto strong = weak.lock();
                            if (strong && !rectContains(strong->frame(), monitors.pointerLocation()))
                                cancel();
                        });
                    }));
            }
        });

    const auto cleanUp = [&] {
        arming->cancel();
        removeWatcher(monitors, localKeyDown);
        removeWatcher(monitors, globalKeyDown);
        removeWatcher(monitors, localMouseDown);
        removeWatcher(monitors, *delayedMouseDown);
        delayedMouseDown->clear();
        panel->orderOut();
    };
    panel->makeKeyAndOrderFront();
    int response = EditPanelResponse::cancel;
    try {
        response = panel->runModal();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
    return response;
}

}  // namespace corvane
