// A column model over simulated panel windows and screens, with anchors the test places itself and
// submenu panels whose content is a column model of its own, so that every level can be driven.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "custommenu/custom_menu_column.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_screens.h"

namespace corvane::testing {

struct FakeAnchor : CustomSubmenuAnchor {
    PanelWindow* host = nullptr;
    ScreenRect rect;
    PanelWindow* window() const override { return host; }
    ScreenRect screenRect() const override { return rect; }
};

// Records what every submenu panel was given; each panel holds a live column.
struct RecordingSubmenuContent : CustomSubmenuContentFactory {
    struct Content : CustomSubmenuContent {
        Content(CustomMenuColumnConfig config, const CustomSubmenuEnvironment& environment)
            : column(std::move(config), environment) {
            column.appear();
        }
        CustomMenuColumnModel column;
    };
    struct Made {
        CustomMenuColumnConfig config;
        CustomSubmenuPlacement placement;
        PanelWindow* panel = nullptr;
    };
    std::vector<Made> made;

    std::unique_ptr<CustomSubmenuContent> makeSubmenuContent(
        PanelWindow& panel, CustomMenuColumnConfig config, const CustomSubmenuEnvironment& environment,
        const CustomSubmenuPlacement& placement) override {
        made.push_back({config, placement, &panel});
        return std::make_unique<Content>(std::move(config), environment);
    }
};

// The main screen is 1440 × 900 with a 25-point bar at the top.
struct SubmenuWorld {
    SimMainLoop loop;
    SimPanelWindows windows;
    SimScreens screens{{Screen{{0, 0, 1440, 900}, {0, 0, 1440, 875}}}};
    RecordingSubmenuContent content;
    std::unique_ptr<PanelWindow> root = windows.makePanelWindow();
    std::map<std::string, std::shared_ptr<FakeAnchor>> anchors;

    SubmenuWorld() {
        root->setFrame({100, 300, 420, 560});
        root->show(true);
        windows.setKeyWindow(root->windowId());
    }
    CustomSubmenuEnvironment environment() { return {&windows, &screens, &loop, &content, nullptr}; }

    // An anchor in `host` (the root window when none) at `rect`.
    std::shared_ptr<FakeAnchor> anchor(const std::string& id, ScreenRect rect, PanelWindow* host = nullptr) {
        auto a = std::make_shared<FakeAnchor>();
        a->host = host ? host : root.get();
        a->rect = rect;
        anchors[id] = a;
        return a;
    }
    // The column shown in a presenter's panel.
    static CustomMenuColumnModel* columnIn(const CustomSubmenuPresenter& presenter) {
        auto* shown = static_cast<RecordingSubmenuContent::Content*>(presenter.content());
        return shown ? &shown->column : nullptr;
    }
};

}  // namespace corvane::testing
