/*
 * Builds the shared parts from the ports (the achievements, the feature flags, the system
 * integration) and the callback bundles through which the capture and the paste road reach the
 * menus, the translation and the system integration. Each callback holds a pointer to the
 * AssemblyLinks record and reads its members only when it runs, so `menus` can be set after the
 * callbacks exist. Every call into the menus first checks that pointer and then does nothing, or
 * returns an empty or fallback value, while the menus are absent.
 */
#include "app/assembly_wiring.h"

#include "app/menus_assembly.h"

namespace corvane {
namespace {

// Menu positions come in the Parts' coordinates; the presenter places in the desktop's.
ScreenPoint desktopPoint(const AppPorts& ports, ScreenPoint at) {
    // Without a screens port the point is passed on unconverted.
    return ports.screens ? ports.screens->desktopCoordinates().toDesktop(at) : at;
}

}  // namespace

CorvaneAchievementStore makeAchievementStore(const AppPorts& ports) {
    return CorvaneAchievementStore(
        ports.defaults, ports.notifications, ports.loop,
        DayKeyCalendar::fromEnvironment(
            [&app = ports.application](const char* name) { return app.environment(name); }));
}

FeatureFlags makeFeatureFlags(const AppPorts& ports) {
    return FeatureFlags(ports.defaults, [&app = ports.application](const std::string& name) {
        return app.environment(name);
    });
}

SystemIntegration makeSystemIntegration(const AppPorts& ports) {
    return SystemIntegration(SystemIntegration::Ports{ports.workspace, ports.application, ports.alerts,
                                                      ports.bundle, ports.defaults, ports.accessibility,
                                                      ports.loginItem, ports.terminal, ports.keyEvents});
}

CaptureAssembly::Callbacks captureCallbacks(const AssemblyLinks& links) {
    // The lambdas copy this pointer and dereference it only when called, so each one sees the
    // links as they stand at that moment.
    const AssemblyLinks* l = &links;
    return CaptureAssembly::Callbacks{
        .historyDidChange =
            [l] {
                if (l->menus) l->menus->historyDidChange();
            },
        .translateClipboard =
            [l](const SharedText& text, bool force) {
                // The paste road is a reference, not optional, so this call is made without a
                // check.
                l->pasteRoad.translation().translateClipboardIfNeeded(text, force);
            },
    };
}

PasteRoadAssembly::Callbacks pasteRoadCallbacks(const AppPorts& ports, const AssemblyLinks& links) {
    const AppPorts* p = &ports;
    const AssemblyLinks* l = &links;
    return PasteRoadAssembly::Callbacks{
        .canShowCustomMenu = [l] { return l->menus && l->menus->isCustomMenuUsable(); },
        .showCustomMenu =
            [l](ScreenPoint pointer) {
                if (l->menus) l->menus->customMenu().showCustomMenu(pointer);
            },
        .setPasteHotKeyVariant =
            [l] {
                if (l->menus) l->menus->statusMenu().setCurrentMenuVariant(MenuVariant::pasteHotKey);
            },
        .rebuildMenu =
            [l] {
                if (l->menus) l->menus->rebuildMenu();
            },
        .menuExtent = [l] { return l->menus ? l->menus->menuExtent() : MenuExtent{}; },
        .popUpMenuAt =
            [p, l](ScreenPoint at) {
                // Nothing pops up before the menus exist; the presenter and the screens are both
                // reached through `p` at the time of the call.
                if (l->menus) p->menuPresenter.popUp(l->menus->menu(), desktopPoint(*p, at));
            },
        .moveOpenMenuTo =
            [p, l](ScreenPoint at) {
                if (l->menus) p->menuPresenter.moveOpenMenu(desktopPoint(*p, at));
            },
        // Without the menus the numbered paste hot keys count the history's clips as they are.
        .visibleRecentClipboard =
            [l] {
                return l->menus ? l->menus->visibleRecentClipboard() : l->capture.history().recentClipboard();
            },
        .refreshTranslationMenu =
            [l] {
                if (l->menus) l->menus->refreshTranslationMenu();
            },
        .translationLanguagesDidChange =
            [l] {
                // An empty function is skipped, so links built without settings-window wiring
                // ignore language changes.
                if (l->translationLanguagesDidChange) l->translationLanguagesDidChange();
            },
        .showPastePermissionAlert =
            [l] { l->system.showPastePermissionAlert({PastePermission::accessibility}); },
    };
}

}  // namespace corvane
