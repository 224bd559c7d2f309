#include "settings/general_hot_key_row_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

using namespace ModifierFlag;

KeyEvent keyDownEvent(const std::string& text, std::uint64_t flags, std::uint16_t code = KeyCode::Other) {
    KeyEvent event;
    event.modifierFlags = flags;
    event.characters = event.charactersIgnoringModifiers = text;
    event.keyCode = code;
    if (code == KeyCode::Other)
        if (auto physical = keyCodeForCharacter(text)) event.keyCode = *physical;
    return event;
}

struct RowFixture {
    SimEventMonitors monitors;
    SimApplication application;
    SimMainLoop loop;
    std::vector<std::string> grabs;  // "release" / "restore", in order
    HotKeyGrabPause pause{[this] { grabs.push_back("release"); }, [this] { grabs.push_back("restore"); }};
    SnippetShortcut shown{"v", Command | Shift};
    std::vector<SnippetShortcut> set;
    int clears = 0;

    std::unique_ptr<GeneralHotKeyRowModel> makeRow() {
        return std::make_unique<GeneralHotKeyRowModel>(
            SettingBinding<SnippetShortcut>{[this] { return shown; },
                                            [this](const SnippetShortcut& s) {
                                                set.push_back(s);
                                                shown = s;
                                            }},
            [this] { ++clears; }, HotKeyRowServices{monitors, application, loop, &pause});
    }
};

TEST(GeneralHotKeyRowModelTest, ShortcutTextUsesLinuxNamesInTheirFixedOrder) {
    struct Case {
        SnippetShortcut shortcut;
        bool recording;
        std::string expected;
    };
    const Case cases[] = {
        {{"v", Shift | Command}, false, "Shift+Super+V"},
        {{"k", Command | Option | Control | Shift}, false, "Ctrl+Alt+Shift+Super+K"},
        {{"", 0}, false, ""},
        {{",", Control}, false, "Ctrl+,"},
        {{"v", Shift | Command}, true, "Press a shortcut\xe2\x80\xa6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeneralHotKeyRowModel::shortcutText(c.shortcut, c.recording), c.expected) << c.expected;
}

TEST(GeneralHotKeyRowModelTest, ARecordedChordReachesTheBindingOnTheNextTurnAfterTheGrabsCameBack) {
    RowFixture f;
    auto row = f.makeRow();
    EXPECT_EQ(row->recordButtonTitle(), "Record");
    row->toggleRecording();
    EXPECT_TRUE(row->isRecording());
    EXPECT_EQ(row->recordButtonTitle(), "Cancel");
    EXPECT_EQ(row->shortcutText(), "Press a shortcut\xe2\x80\xa6");
    EXPECT_EQ(f.grabs, std::vector<std::string>{"release"});

    f.monitors.deliverLocal(keyDownEvent("k", Command | Shift));
    EXPECT_FALSE(row->isRecording());
    // Not inside the key event: the binding hears of it one turn later.
    EXPECT_TRUE(f.set.empty());
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "restore"}));
    f.loop.runPending();
    EXPECT_EQ(f.set, (std::vector<SnippetShortcut>{SnippetShortcut{"k", Command | Shift}}));
    EXPECT_EQ(row->shortcutText(), "Shift+Super+K");
}

TEST(GeneralHotKeyRowModelTest, EscapeCancelAndRefusedChordsChangeNothing) {
    RowFixture f;
    auto row = f.makeRow();
    row->toggleRecording();
    f.monitors.deliverLocal(keyDownEvent("K", Shift));  // Shift alone cannot make a global hot key
    f.monitors.deliverLocal(keyDownEvent("k", 0));
    EXPECT_EQ(f.application.beepCount(), 2);
    EXPECT_TRUE(row->isRecording());
    f.monitors.deliverLocal(keyDownEvent("\x1b", Command, KeyCode::Escape));
    EXPECT_FALSE(row->isRecording());
    row->toggleRecording();
    row->toggleRecording();  // Cancel
    EXPECT_FALSE(row->isRecording());
    f.loop.runPending();
    EXPECT_TRUE(f.set.empty());
    EXPECT_EQ(f.shown, (SnippetShortcut{"v", Command | Shift}));
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "restore", "release", "restore"}));
}

TEST(GeneralHotKeyRowModelTest, ClearDoesNotStopARecording) {
    RowFixture f;
    auto row = f.makeRow();
    row->toggleRecording();
    row->clear();
    EXPECT_EQ(f.clears, 1);
    EXPECT_TRUE(row->isRecording());
    // The clear stored a default and took the grabs again; the running recording releases them anew.
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "release"}));
}

TEST(GeneralHotKeyRowModelTest, GrabsStayReleasedUntilTheLastOfTwoRecordingsEnds) {
    RowFixture f;
    auto first = f.makeRow();
    auto second = f.makeRow();
    first->toggleRecording();
    second->toggleRecording();
    EXPECT_EQ(f.grabs, std::vector<std::string>{"release"});
    first->toggleRecording();
    EXPECT_EQ(f.grabs, std::vector<std::string>{"release"});
    second.reset();  // the row going away ends its recording
    EXPECT_EQ(f.grabs, (std::vector<std::string>{"release", "restore"}));
    EXPECT_EQ(f.monitors.localMonitorCount(), 0u);
}

TEST(GeneralHotKeyRowModelTest, ARowGoneBeforeItsChordArrivesDropsIt) {
    RowFixture f;
    auto row = f.makeRow();
    row->toggleRecording();
    f.monitors.deliverLocal(keyDownEvent("k", Command));
    row.reset();
    f.loop.runPending();
    EXPECT_TRUE(f.set.empty());
}

}  // namespace
}  // namespace corvane
