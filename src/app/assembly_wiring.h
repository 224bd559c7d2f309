// How the capture, the paste road and the menus call one another, and the parts beneath them made from
// the ports, written once: the application wires its assemblies with it, and so do the tests that build
// the capture and the paste road without the menus (a call into the missing menus then does nothing).
#pragma once

#include <functional>
#include <memory>

#include "achievements/achievement_store.h"
#include "app/app_ports.h"
#include "app/capture_assembly.h"
#include "app/feature_flags.h"
#include "app/paste_road_assembly.h"
#include "app/system_integration.h"
#include "menu/clip_menu_rows.h"

namespace corvane {

class MenusAssembly;

// The parts the callbacks reach, read when a callback runs (the menus are made after the capture and the
// paste road, whose callbacks already point at them). It must outlive the assemblies it wires.
struct AssemblyLinks {
    SystemIntegration& system;
    CaptureAssembly& capture;
    PasteRoadAssembly& pasteRoad;
    // Absent in the tests of the capture and the paste road alone.
    MenusAssembly* menus = nullptr;
    // A visible settings window rebuilds its pages when the translation's languages changed.
    std::function<void()> translationLanguagesDidChange = {};
};

// The achievements, counting days in the calendar the environment's time settings name.
CorvaneAchievementStore makeAchievementStore(const AppPorts& ports);
// The feature flags, read from the defaults and the environment.
FeatureFlags makeFeatureFlags(const AppPorts& ports);
SystemIntegration makeSystemIntegration(const AppPorts& ports);

CaptureAssembly::Callbacks captureCallbacks(const AssemblyLinks& links);
PasteRoadAssembly::Callbacks pasteRoadCallbacks(const AppPorts& ports, const AssemblyLinks& links);

}  // namespace corvane
