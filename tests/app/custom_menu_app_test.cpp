// The custom panel's cache inside the application: filled after copies from the status menu's main
// variant, and its rows acting through the delegate like the status menu's own rows.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "menu/menu_tags.h"

namespace corvane::testing {
namespace {

TEST(CustomMenuApp, AfterCopiesTheCacheMirrorsTheMainMenuNewestFirst) {
    SimApp sim;
    sim.defaults.set("hintsEnabled", false);
    sim.defaults.set("translationEnabled", false);
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    for (const char* text : {"first", "second", "third"}) {
        sim.pasteboard.simulateCopyString(text);
        sim.advance(1.0);
    }
    // The refresh follows the last capture 0.06 s later.
    sim.advance(0.1);
    const auto& nodes = app->customMenu().cachedCustomMenuNodes();
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].id, "root-0");
    std::vector<std::string> titles;
    for (std::size_t i = 1; i <= 3; ++i) {
        titles.push_back(nodes[i].title);
        ASSERT_TRUE(nodes[i].childrenProvider) << nodes[i].title;
        ASSERT_TRUE(nodes[i].primaryCommand);
        EXPECT_EQ(nodes[i].primaryCommand->action(), MenuAction::pasteRecentSnippet);
        // Its action submenu fills the lazy children, paste options included.
        const auto children = nodes[i].childrenProvider();
        const bool hasOption = std::any_of(children.begin(), children.end(), [](const CustomMenuNode& n) {
            return n.presentation.isPasteOption();
        });
        EXPECT_TRUE(hasOption) << nodes[i].title;
        for (const auto& child : children)
            EXPECT_TRUE(child.id.starts_with(nodes[i].id + "-lazy-")) << child.id;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"third", "second", "first"}));
    for (const auto& node : nodes) EXPECT_FALSE(node.presentation.isPasteOption()) << node.title;
}

TEST(CustomMenuApp, ARowCommandPastesItsClipThroughTheDelegate) {
    SimApp sim;
    auto app = sim.makeApp();
    app->applicationDidFinishLaunching();
    sim.pasteboard.simulateCopyString("older");
    sim.advance(1.0);
    sim.pasteboard.simulateCopyString("newer");
    sim.advance(1.0);
    const auto nodes = app->customMenu().cachedCustomMenuNodes();
    const CustomMenuNode* older = nullptr;
    for (const auto& n : nodes)
        if (n.title == "older") older = &n;
    ASSERT_TRUE(older && older->command);
    // The native item's target is the delegate itself; the command sends the action with the clip's id.
    EXPECT_EQ(older->command->target().get(), static_cast<MenuActionTarget*>(app.get()));
    older->command->perform();
    sim.advance(1.0);
    EXPECT_EQ(sim.pasteboard.string(), "older");
}

}  // namespace
}  // namespace corvane::testing
