// The custom panel's controller over a status menu built by the real builder on simulated ports, and a
// compact dump of nodes: one line per node with its id, title, presentation and commands.
#pragma once

#include "../menu/status_menu_fixture.h"
#include "custommenu/custom_menu_controller.h"
#include "menu/menu_identifiers.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_html_converter.h"
#include "recording_target.h"

namespace corvane::testing_custommenu {

using namespace corvane::testing_rows;

// Tests compare these short tags in dump lines. Only a paste option carries data, its system
// image, so one shows as "option:clipboard". Any alternative not checked here falls through to
// "standard".
inline std::string presentationName(const CustomMenuNodePresentation& p) {
    using P = CustomMenuNodePresentation;
    if (auto* option = std::get_if<P::PasteOption>(&p.value)) return "option:" + option->systemImage;
    if (std::holds_alternative<P::SectionHeader>(p.value)) return "header";
    if (std::holds_alternative<P::Hint>(p.value)) return "hint";
    if (std::holds_alternative<P::MultilinePreview>(p.value)) return "preview";
    if (std::holds_alternative<P::ImagePreview>(p.value)) return "image";
    if (std::holds_alternative<P::Loading>(p.value)) return "loading";
    return "standard";
}

// Wires a CustomMenuController to the status menu fixture's builder and clip lists, so that the
// tests drive real builds through the panel's controller.
struct MirrorFixture : StatusMenuFixture {
    SimHtmlConverter html;
    RichTextReader reader{html};
    LoopNotificationCenter center{loop};
    // Counts calls of buildMainMenu, so a test can tell how many scheduled refreshes turned into
    // actual builds.
    int builds = 0;
    // Whether the panel is switched on.
    bool inUse = true;
    // Declared last, so it is destroyed before the converter, reader and notification center its
    // hooks and sources point at. It is created in the body, after those members exist, and a
    // derived fixture may replace it with its own.
    std::unique_ptr<CustomMenuController> controller;

    MirrorFixture() {
        // Every hook captures this, so the controller must not outlive the fixture. Hooks left
        // empty are ones the tests here don't exercise.
        controller = std::make_unique<CustomMenuController>(
            loop, center,
            CustomMenuController::Hooks{
                .checkPasteboard = {},
                .expireTimedPins = {},
                .nextMenuHint = [this] { return builder->hints().nextMenuHint(); },
                .setOpenMenuHintText =
                    [this](std::optional<std::string> hint) {
                        builder->hints().setOpenMenuHintText(std::move(hint));
                    },
                .openMenuHintText = [this] { return builder->hints().openMenuHintText(); },
                .buildMainMenu =
                    [this] {
                        ++builds;
                        // Builds a separate main menu rather than reading the live one. The cache
                        // test compares the live menu and the builder's variant, option mode and
                        // query before and after a refresh.
                        return builder->buildDetachedMenu(MenuVariant::main, false, "");
                    },
                .isInUse = [this] { return inUse; },
                // As the application names them: the group rows the builder kept.
                .keptRun = [this](const Menu& menu) -> std::optional<CustomMenuKeptRun> {
                    // When the builder reports no kept group rows for this menu, the controller
                    // gets nullopt; otherwise the identity, first index and count are passed on
                    // unchanged.
                    const auto rows = builder->keptGroupRows(menu);
                    if (!rows) return std::nullopt;
                    return CustomMenuKeptRun{rows->identity, rows->first, rows->count};
                },
            },
            MenuMirror::Sources{
                .recentEntry = [this](const Uuid& id) -> std::optional<RecentClipboardEntry> {
                    // Looks in the history first, then in every folder list, and returns the first
                    // entry with this id. A clip that is in none of them gives nullopt, which
                    // leaves a lazy row's provider with an empty submenu.
                    for (const auto& e : history)
                        if (e.id == id) return e;
                    for (const auto& [kind, list] : folders)
                        for (const auto& e : list)
                            if (e.id == id) return e;
                    return std::nullopt;
                },
                .hydrateActionSubmenu = [this](const MenuItem& item,
                                               Menu& m) { return builder->hydrateActionSubmenu(item, m); },
                .openMenuHintText = nullptr,
                .reader = &reader,
                .defaultReceiver = {},
                .previewPicture = nullptr,
            });
    }

    // A copy of the rows: a list kept by the test would share the cache's rows as a shown panel does.
    std::vector<CustomMenuNode> refreshed() {
        controller->refreshCustomMenuCache(false, true, true);  // an opening's refresh, with its hint
        return controller->cachedCustomMenuNodes().toVector();
    }

    // One line per node, e.g. "root-5 Row [standard] cmd=openGeneralSettings". Suffixes follow a
    // fixed order, so the expected strings in tests must match it.
    std::string line(const CustomMenuNode& n) const {
        // A separator shows only its id, as in "root-6 ---", whatever else it carries.
        if (n.isSeparator) return n.id + " ---";
        std::string out = n.id + " " + n.title + " [" + presentationName(n.presentation) + "]";
        // command is what the row itself runs; primaryCommand is the default a row with a submenu
        // runs when clicked. Both may appear on one line.
        if (n.command) out += " cmd=" + std::string(menuActionName(n.command->action()));
        if (n.primaryCommand) out += " primary=" + std::string(menuActionName(n.primaryCommand->action()));
        // Rows made when asked for show as the panel shows them once opened; action submenus as lazy.
        if (n.childrenProvider && !n.lazyChildrenAreSearched) out += " lazy";
        // Keyboard shortcut, rich preview text and image pixel size are appended only when
        // present.
        if (n.shortcut) out += " key=" + *n.shortcut;
        if (n.attributedPreview) out += " rich=" + n.attributedPreview->plainText();
        if (n.imagePreview)
            out += " png=" + std::to_string(n.imagePreview->pixelWidth) + "x" +
                   std::to_string(n.imagePreview->pixelHeight);
        return out;
    }
    // Walks the nodes depth first, indenting two spaces per level. For a node whose lazy children
    // are searched, it calls the provider, so children are built during the dump. Other nodes show
    // only their stored children, so an unexpanded lazy row adds no lines.
    void dumpInto(const std::vector<CustomMenuNode>& nodes, int depth, std::vector<std::string>& out) const {
        for (const auto& n : nodes) {
            out.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + line(n));
            dumpInto(n.lazyChildrenAreSearched ? n.childrenProvider() : n.children, depth + 1, out);
        }
    }
    std::vector<std::string> dumpNodes(const std::vector<CustomMenuNode>& nodes) const {
        std::vector<std::string> out;
        dumpInto(nodes, 0, out);
        return out;
    }
    // Depth-first search that returns the first node with this exact title. It looks only in
    // stored children, never in providers. The returned pointer points into the given container
    // and is valid only while that container lives. It is a template so it accepts both a vector
    // and the controller's cached rows.
    template <typename Rows>
    const CustomMenuNode* find(const Rows& nodes, const std::string& title) const {
        for (const auto& n : nodes) {
            if (n.title == title) return &n;
            if (auto* found = find(n.children, title)) return found;
        }
        return nullptr;
    }
};

}  // namespace corvane::testing_custommenu
