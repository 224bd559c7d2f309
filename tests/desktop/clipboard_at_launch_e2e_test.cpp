// Text on the clipboard before corvane starts (another application copied it): the row that saves the
// clipboard as a snippet is offered from the first opening, in the standard menu and in the panel, and
// picking it saves that text.
#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "base/json_fields.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "custom_panel_session.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "scoped_env.h"

namespace corvane {
namespace {

using testing::copyWithXclip;
using testing::CorvaneSession;
using testing::waitUntil;

// A key chord as a hand types it: pressed, held a moment, released.
bool typeKeyHeld(const QString& chord) {
    return testing::xdotool({"keydown", chord, "sleep", "0.15", "keyup", chord});
}

// The root snippets' texts in snippets.json; empty while it is missing or cannot be read.
std::vector<std::string> rootSnippetTexts(const CorvaneSession& session) {
    std::vector<std::string> texts;
    const auto decoded = decodeJson(readWholeFile(session.dataFolder() / "snippets.json").value_or(""));
    if (!decoded || !decoded->contains("rootSnippets")) return texts;
    for (const auto& snippet : (*decoded)["rootSnippets"])
        if (snippet.contains("text") && snippet["text"].is_string()) texts.push_back(snippet["text"]);
    return texts;
}

TEST(ClipboardAtLaunchEndToEnd, TextCopiedBeforeTheLaunchIsSavedAsASnippetFromTheFirstOpening) {
    testing::ensureQApplication();
    // Corvane says when it knows the clipboard's text: the menu is opened after that.
    testing::ScopedEnv debug("CORVANE_DEBUG", "menu");
    struct Case {
        const char* name;
        bool panel;
    };
    for (const Case& c : {Case{"the standard menu", false}, Case{"the panel", true}}) {
        SCOPED_TRACE(c.name);
        CorvaneSession session;
        ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), std::string(R"({
          "launchAtLoginPromptShown": {"type": "bool", "value": true},
          "hintsEnabled": {"type": "bool", "value": false},
          "translationEnabled": {"type": "bool", "value": false},
          "customMenuEnabled": {"type": "bool", "value": )") + (c.panel ? "true" : "false") +
                                                                    "}}"));
        const std::string text = std::string("copied before the launch, for ") + c.name;
        ASSERT_TRUE(copyWithXclip("  " + text + "\n"));
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(waitUntil([&] {
            return readWholeFile(session.logFile())
                       .value_or("")
                       .find("the clipboard's text at launch is known") != std::string::npos;
        }));

        // Opened by the hot key; below the search field the first row that can be chosen is the save row
        // (no clips yet): the arrow key chooses it, Return picks it.
        ASSERT_TRUE(testing::movePointer({300, 200}));
        ASSERT_TRUE(typeKeyHeld("super+shift+v"));
        ASSERT_TRUE(waitUntil([&] {
            return c.panel ? !testing::corvaneWindowsOfWidth(420).empty() : testing::corvaneMenuIsOpen();
        }));
        ASSERT_TRUE(typeKeyHeld("Down"));
        ASSERT_TRUE(typeKeyHeld("Return"));
        EXPECT_TRUE(waitUntil([&] { return rootSnippetTexts(session) == std::vector<std::string>{text}; }))
            << "snippets.json: " << readWholeFile(session.dataFolder() / "snippets.json").value_or("(none)");
        // Offered, not recorded: what was there before the launch is no copy of this session.
        EXPECT_FALSE(session.entryWithText(text));
        EXPECT_EQ(session.terminate(), 0);
    }
}

}  // namespace
}  // namespace corvane
