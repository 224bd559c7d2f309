// A text's tags, and so its smart folders, are the same whichever road brings it in: the capture that
// records a copy, the start that loads the history back, and the library whose snippets the folders list.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "history/auto_tags.h"
#include "settings/settings_root_controller.h"
#include "settings/settings_view_model.h"
#include "snippets/snippet_store.h"

namespace corvane::testing {
namespace {

bool tagged(const std::vector<ClipboardAutoTag>& tags, ClipboardAutoTag tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

TEST(ClipTagsApp, ALongTextIsTaggedByTheSameFirstBytesOnEveryRoad) {
    // One line of megabytes (an encoded blob), with a mark of code near its start or past the bound.
    const std::string blob(kTaggedTextBytes + 1024, 'x');
    struct Case {
        const char* name;
        std::string text;
        bool code;
    };
    const Case cases[] = {
        {"a short text of code", "let total = 1", true},
        {"code near the start of a blob", "let " + blob, true},
        {"code past the bound of a blob", blob + " let total = 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimApp sim;
        std::vector<ClipboardAutoTag> captured;
        {
            auto app = sim.launchWithoutHintsOrTranslation();
            sim.pasteboard.simulateCopyString(c.text);
            sim.advance(1.0);
            ASSERT_EQ(app->history().recentClipboard().size(), 1u);
            captured = app->history().recentClipboard().front().autoTags;
            EXPECT_EQ(tagged(captured, ClipboardAutoTag::code), c.code);

            // The same text kept as a snippet joins the code folder exactly when the clip does.
            auto& store = *app->settingsRootController()->viewModel->store;
            ASSERT_TRUE(store.addRootSnippet(c.text, std::string("kept")).accepted());
            const auto candidates = app->menus().statusMenu().folderRows().smartFolderSnippetCandidates(
                SmartFolderKind::code, store.rootSnippets(), store.groups());
            EXPECT_EQ(candidates.size(), c.code ? 1u : 0u);
            app->applicationWillTerminate();
        }
        // Loaded back at the next start, the clip has the tags it was recorded with.
        auto again = sim.launchWithoutHintsOrTranslation();
        sim.drainQueues();  // the launch reads the history on a queue
        ASSERT_EQ(again->history().recentClipboard().size(), 1u);
        EXPECT_EQ(again->history().recentClipboard().front().autoTags, captured);
        again->applicationWillTerminate();
    }
}

}  // namespace
}  // namespace corvane::testing
