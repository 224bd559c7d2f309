// The global hot keys over the simulated port: what is registered from the stored shortcuts, who may fire
// them, and what each one does.
#include "paste/hot_key_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/log.h"
#include "menu_actions_fixture.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_hot_keys.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

using testing::LogLines;
using testing::textClip;

// Aliases for the modifier bits as they appear in registered grabs, as opposed to the ModifierFlag
// values kept in stored shortcuts.
constexpr std::uint32_t kHotKeyCmd = HotKeyModifier::Command;
constexpr std::uint32_t kHotKeyShift = HotKeyModifier::Shift;
constexpr std::uint32_t kHotKeyAlt = HotKeyModifier::Option;
constexpr std::uint32_t kHotKeyCtrl = HotKeyModifier::Control;

// One registered grab as (id, key code, modifiers), comparable with == so that whole lists of
// grabs can be checked at once.
struct GrabRow {
    std::uint32_t id;
    std::uint16_t keyCode;
    std::uint32_t modifiers;
    bool operator==(const GrabRow&) const = default;
};

// Lets gtest print a GrabRow in failure messages instead of raw bytes.
void PrintTo(const GrabRow& row, std::ostream* out) {
    *out << "{" << row.id << ", " << row.keyCode << ", " << row.modifiers << "}";
}

// The quick-paste grabs: 1 … 9, 0 with Ctrl+Super, each also with Alt.
std::vector<GrabRow> quickPasteGrabs() {
    // codes[i] is the key code of the i-th quick-paste key in the order 1 … 9, 0; the Alt grab of
    // codes[1] is used below as Ctrl+Super+2.
    const std::uint16_t codes[] = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};
    std::vector<GrabRow> rows;
    for (std::uint32_t i = 0; i < 10; ++i) {
        // Ids run from 100 for key 1 to 109 for key 0, and each id is grabbed twice, with and
        // without Alt: 20 grabs in all.
        rows.push_back({100 + i, codes[i], kHotKeyCmd | kHotKeyCtrl});
        rows.push_back({100 + i, codes[i], kHotKeyCmd | kHotKeyCtrl | kHotKeyAlt});
    }
    return rows;
}

// Every registration includes the quick-paste grabs after the configurable ones, so expected lists
// are built by appending them.
std::vector<GrabRow> withQuickPaste(std::vector<GrabRow> rows) {
    for (const auto& row : quickPasteGrabs()) rows.push_back(row);
    return rows;
}

// Builds a HotKeyController over simulated ports with hooks that only record calls and return
// fields of the fixture, so each test sets the fields and compares the recorded calls.
class HotKeyControllerTest : public ::testing::Test {
  protected:
    HotKeyControllerTest()
        : controller(HotKeyController::Ports{loop, defaults, hotKeys, monitors}, hooks()) {}

    // Each hook appends a short word to calls, or returns a fixture field, so the order of the
    // controller's actions can be checked.
    HotKeyController::Hooks hooks() {
        return HotKeyController::Hooks{
            .captureFocusedElement = [this] { calls.push_back("capture"); },
            .isCustomMenuEnabled = [this] { return customMenuEnabled; },
            .showCustomMenu = [this](ScreenPoint p) { calls.push_back("customMenu " + point(p)); },
            .setPasteHotKeyVariant = [this] { calls.push_back("pasteHotKeyVariant"); },
            .rebuildMenu = [this] { calls.push_back("rebuild"); },
            .pointerLocation = [this] { return pointer; },
            .screens = [this] { return screens; },
            .menuExtent = [this] { return menuShown && extentOnceShown ? *extentOnceShown : extent; },
            .popUpMenuAt =
                [this](ScreenPoint p) {
                    // Marks the menu as shown, which makes menuExtent report extentOnceShown from
                    // then on, as a real menu's size is known only after it appears.
                    calls.push_back("popUp " + point(p));
                    menuShown = true;
                },
            .moveOpenMenuTo = [this](ScreenPoint p) { calls.push_back("move " + point(p)); },
            .handleTranslateHotKey = [this] { calls.push_back("translate"); },
            .clipboardTextForPlainPaste =
                [this](std::function<void(HotKeyController::Hooks::ClipboardText)> then) {
                    // Answers synchronously; the reason is empty when the clipboard holds text and
                    // whyNoText when it does not.
                    then(HotKeyController::Hooks::ClipboardText{clipboard, clipboard ? "" : whyNoText});
                },
            .pasteText =
                [this](const std::string& text, bool edit, bool keep) {
                    calls.push_back("pasteText " + text + (edit ? " edit" : "") + (keep ? " keep" : ""));
                },
            .ensureAccessibilityPermission =
                [this] {
                    calls.push_back("permission");
                    return permission;
                },
            .copySelectionFromFrontmostApp =
                [this](std::function<void(bool)> done) {
                    calls.push_back("copySelection");
                    // Keeps the completion instead of calling it, so the test decides when the
                    // copy arrives.
                    copied = std::move(done);
                },
            .cycleKeyboardLayout =
                [this](bool arrived) {
                    calls.push_back(std::string("cycleLayout ") + (arrived ? "arrived" : "none"));
                },
            .appendSelectionToClipboard = [this] { calls.push_back("append"); },
            .visibleRecentClipboard = [this] { return visible; },
            .chooseNewest =
                [this](std::function<void(const NewestCopyPaste::Choice&)> then) {
                    // Simulates a copy recorded while the quick paste waits: it becomes the first
                    // visible clip before the choice is made.
                    if (recordedInTheWait) visible.insert(visible.begin(), textClip(*recordedInTheWait));
                    NewestCopyPaste::Choice choice;
                    choice.paste = newestChoice;
                    then(choice);
                },
            .pasteEntry =
                [this](const RecentClipboardEntry& clip, bool edit, bool keep, bool plain,
                       std::optional<Date>) {
                    calls.push_back("pasteEntry " + clip.text + (edit ? " edit" : "") +
                                    (keep ? " keep" : "") + (plain ? " plain" : ""));
                },
            .pasteCopyAsRead =
                [this](const NewestCopyPaste::Choice&, bool keep) {
                    calls.push_back(std::string("pasteCopyAsRead") + (keep ? " keep" : ""));
                },
        };
    }

    static std::string point(ScreenPoint p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    // Reads back the simulated grabs and checks that each carries our signature, the value of
    // fourCharCode("VOSS") shown below.
    std::vector<GrabRow> grabs() const {
        std::vector<GrabRow> rows;
        for (const auto& grab : hotKeys.grabs()) {
            EXPECT_EQ(grab.identifier.signature, 0x564F5353u);
            rows.push_back({grab.identifier.id, grab.keyCode, grab.modifiers});
        }
        return rows;
    }

    // Stores the JSON as bytes, the form loadShortcut accepts; the same text stored as a string is
    // rejected.
    void store(const std::string& key, const std::string& json) { defaults.set(key, bytesFromString(json)); }

    SimMainLoop loop;
    SimUserDefaults defaults;
    SimHotKeys hotKeys;
    SimEventMonitors monitors;
    bool customMenuEnabled = false;
    ScreenPoint pointer{300, 500};
    std::vector<ScreenFrames> screens;
    MenuExtent extent;
    // What the menu's extent is once it is shown, when that differs.
    std::optional<MenuExtent> extentOnceShown;
    bool menuShown = false;
    std::optional<std::string> clipboard;
    std::string whyNoText = "the clipboard holds no text";
    bool permission = true;
    std::function<void(bool)> copied;
    std::vector<RecentClipboardEntry> visible;
    // A copy made a moment ago: recorded during the quick paste's wait, or still being read or checked
    // when it ends.
    std::optional<std::string> recordedInTheWait;
    // newestRecordedClip lets quick paste fall through to the visible clips; copyAsRead and
    // nothing are set by particular cases.
    NewestCopyPaste::Paste newestChoice = NewestCopyPaste::Paste::newestRecordedClip;
    std::vector<std::string> calls;
    // Declared last so that the ports and fields its hooks capture exist when it is built.
    HotKeyController controller;
};

// fourCharCode keeps the last four bytes, so a fifth character at the front drops out, and an
// empty string gives 0.
TEST(HotKeyShortcutsTest, SignatureModifiersAndDisplay) {
    EXPECT_EQ(fourCharCode("VOSS"), 0x564F5353u);
    EXPECT_EQ(fourCharCode("XVOSS"), 0x564F5353u);  // the first byte is pushed out
    EXPECT_EQ(fourCharCode(""), 0u);
    // carbonModifiers maps the ModifierFlag bits to the grab modifiers and drops bits it does not
    // map, like the 0x108 added in the second call.
    EXPECT_EQ(carbonModifiers(ModifierFlag::Command | ModifierFlag::Control), 4352u);
    EXPECT_EQ(carbonModifiers(ModifierFlag::Shift | ModifierFlag::Option | 0x108), 2560u);
    // An acceptable global hot key needs Super, Ctrl or Alt; Shift with Caps Lock, or no modifier
    // at all, is refused.
    EXPECT_TRUE(isAcceptableGlobalHotKey(ModifierFlag::Option));
    EXPECT_FALSE(isAcceptableGlobalHotKey(ModifierFlag::Shift | ModifierFlag::CapsLock));
    EXPECT_FALSE(isAcceptableGlobalHotKey(0));
    // The display string orders modifiers Ctrl, Super, Shift, with the key in upper case.
    EXPECT_EQ(hotKeyDisplayString({"v", ModifierFlag::Command | ModifierFlag::Shift}), "Super+Shift+V");
    EXPECT_EQ(hotKeyDisplayString({"1", ModifierFlag::Command | ModifierFlag::Control}), "Ctrl+Super+1");
}

// A saved shortcut reads back equal, while a key that is not a string, JSON stored as text instead
// of data, or a missing entry each load as std::nullopt.
TEST(HotKeyShortcutsTest, StoredFormReadsBackAndBadDataIsAbsent) {
    SimUserDefaults defaults;
    saveShortcut(defaults, {"t", 0x120000}, "openTranslateHotKey");
    EXPECT_EQ(loadShortcut(defaults, "openTranslateHotKey"), (SnippetShortcut{"t", 0x120000}));
    defaults.set("openMenuHotKey", bytesFromString("{\"key\":1}"));
    EXPECT_EQ(loadShortcut(defaults, "openMenuHotKey"), std::nullopt);
    defaults.set("openMenuHotKey", std::string("{\"key\":\"v\",\"modifiersRawValue\":1}"));  // text, not data
    EXPECT_EQ(loadShortcut(defaults, "openMenuHotKey"), std::nullopt);
    EXPECT_EQ(loadShortcut(defaults, "appendSelectionHotKey"), std::nullopt);
}

// Settings that keep nothing written to them, as a store that failed.
class ForgetfulDefaults : public SimUserDefaults {
  public:
    void set(const std::string&, DefaultsValue) override {}
};

// saveShortcut reports the failure by returning false and writes one log line that names the
// shortcut, the settings key and the reason.
TEST(HotKeyShortcutsTest, AShortcutTheSettingsDoNotKeepIsReportedAndLoggedWithItsReason) {
    ForgetfulDefaults defaults;
    std::vector<std::string> logged;
    // Captures log lines for this test; the sink is reset right after so later tests log normally.
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    EXPECT_FALSE(
        saveShortcut(defaults, {"t", ModifierFlag::Command | ModifierFlag::Shift}, "openTranslateHotKey"));
    setLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Super+Shift+T"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("openTranslateHotKey"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("did not keep it"), std::string::npos) << logged[0];

    // The same shortcut saved to a store that keeps writes succeeds.
    SimUserDefaults keeping;
    EXPECT_TRUE(
        saveShortcut(keeping, {"t", ModifierFlag::Command | ModifierFlag::Shift}, "openTranslateHotKey"));
}

// Nine stored values for the open-menu key are registered in turn on one controller, each time
// checking the full list of grabs and the log lines.
TEST_F(HotKeyControllerTest, RegistrationFollowsTheStoredShortcutsOrTheDefaults) {
    // The defaults are ids 1, 3, 4, 6 and 7; ids 2 and 5 are never registered.
    const std::vector<GrabRow> defaultsRows = {{1, 9, kHotKeyCmd | kHotKeyShift},
                                               {3, 17, kHotKeyCmd | kHotKeyShift},
                                               {4, 9, kHotKeyCtrl | kHotKeyShift},
                                               {6, 7, kHotKeyCtrl | kHotKeyShift},
                                               {7, 0, kHotKeyCmd | kHotKeyShift}};
    // The expected grabs when one hot key cannot be registered and is left out.
    auto without = [&](std::uint32_t id) {
        std::vector<GrabRow> rows;
        for (const auto& row : defaultsRows)
            if (row.id != id) rows.push_back(row);
        return rows;
    };
    // The expected grabs when the open-menu hot key, the first row, is registered as row.
    auto openMenuAs = [&](GrabRow row) {
        auto rows = defaultsRows;
        rows.front() = row;
        return rows;
    };
    struct Case {
        std::string name;
        std::optional<std::string> storedOpenMenu;  // JSON data under "openMenuHotKey"
        std::vector<GrabRow> configurable;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, defaultsRows, {}},
        {"upper-case V",
         R"({"key":"V","modifiersRawValue":1179648})",
         openMenuAs({1, 9, kHotKeyCmd | kHotKeyShift}),
         {}},
        {"accented", R"({"key":"é","modifiersRawValue":1179648})", without(1), {}},
        {"punctuation", R"({"key":",","modifiersRawValue":1048576})", without(1), {}},
        {"several characters",
         R"({"key":"xyz","modifiersRawValue":1048576})",
         openMenuAs({1, 7, kHotKeyCmd}),
         {}},
        {"device bits", R"({"key":"m","modifiersRawValue":1048840})", openMenuAs({1, 46, kHotKeyCmd}), {}},
        {"undecodable", R"({"key":"m"})", defaultsRows, {}},
        {"Shift only",
         R"({"key":"v","modifiersRawValue":131072})",
         without(1),
         {"[Corvane HotKey] notice: refused id=1: a global hot key needs Super, Ctrl or Alt\n"}},
        {"no modifier",
         R"({"key":"v","modifiersRawValue":256})",
         without(1),
         {"[Corvane HotKey] notice: refused id=1: a global hot key needs Super, Ctrl or Alt\n"}},
    };
    for (const auto& c : cases) {
        // Names the case in each failure message.
        SCOPED_TRACE(c.name);
        if (c.storedOpenMenu) {
            store("openMenuHotKey", *c.storedOpenMenu);
        } else {
            defaults.remove("openMenuHotKey");
        }
        LogLines log;
        // Registering again replaces every earlier grab, which is what lets the cases share one
        // controller.
        controller.registerHotKeys();
        EXPECT_EQ(grabs(), withQuickPaste(c.configurable));
        EXPECT_EQ(log.lines, c.log);
    }
    // Nine registrations install the event handler once.
    EXPECT_EQ(hotKeys.handlerInstallCount(), 1);
}

// Two grabs are refused: open menu (id 1) and the Alt grab of quick-paste key 2 (id 101); every
// other hot key still registers.
TEST_F(HotKeyControllerTest, ATakenCombinationLeavesOnlyThatHotKeyInactive) {
    hotKeys.refuse(9, kHotKeyCmd | kHotKeyShift);
    hotKeys.refuse(19, kHotKeyCmd | kHotKeyCtrl | kHotKeyAlt);
    LogLines log;
    controller.registerHotKeys();
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"[Corvane HotKey] error: registration failed id=1 status=10\n",
                                        "[Corvane HotKey] error: registration failed id=101 status=10\n"}));
    // 4 of the 5 configurable grabs and 19 of the 20 quick-paste grabs: 23 in all.
    EXPECT_EQ(grabs().size(), 4u + 19u);
    EXPECT_TRUE(hotKeys.press(19, kHotKeyCmd | kHotKeyCtrl));  // Ctrl+Super+2 without Alt still works
    // The dead ones are known by id, for the Shortcuts page to mark; releasing the grabs keeps that.
    EXPECT_TRUE(controller.registrationFailed(HotKeyId::openMenu));
    EXPECT_FALSE(controller.registrationFailed(HotKeyId::openTranslate));
    controller.unregisterHotKeys();
    EXPECT_TRUE(controller.registrationFailed(HotKeyId::openMenu));
    // Registering again releases every earlier grab first.
    controller.registerHotKeys();
    // The second registration first released all 23 grabs of the first one.
    EXPECT_EQ(hotKeys.unregisterCount(), 23u);
    EXPECT_EQ(grabs().size(), 23u);
    // The open-menu grab is refused again, so its failure is still marked after re-registering.
    EXPECT_TRUE(controller.registrationFailed(HotKeyId::openMenu));
    controller.unregisterHotKeys();
    EXPECT_TRUE(grabs().empty());
}

// A refused chord stays known by its key and modifiers until a registration of that same chord
// succeeds.
TEST_F(HotKeyControllerTest, ARefusedChordIsKnownUntilItRegisters) {
    hotKeys.refuse(9, kHotKeyCmd | kHotKeyShift);
    controller.registerHotKeys();
    // The Shortcuts page asks by chord: Super+Shift+V was refused, Super+Shift+K was never tried.
    EXPECT_TRUE(controller.isRefusedElsewhere({"v", ModifierFlag::Command | ModifierFlag::Shift}));
    EXPECT_FALSE(controller.isRefusedElsewhere({"k", ModifierFlag::Command | ModifierFlag::Shift}));
    // Super+V alone is a different chord from the refused Super+Shift+V.
    EXPECT_FALSE(controller.isRefusedElsewhere({"v", ModifierFlag::Command}));
    // Another hot key's registration does not forget it.
    store("openMenuHotKey", R"({"key":"k","modifiersRawValue":1179648})");
    // Open menu now registers as Super+Shift+K, so its own failure clears, yet the earlier refusal
    // of Super+Shift+V is kept.
    controller.registerHotKeys();
    EXPECT_FALSE(controller.registrationFailed(HotKeyId::openMenu));
    EXPECT_TRUE(controller.isRefusedElsewhere({"v", ModifierFlag::Command | ModifierFlag::Shift}));
    // Once it registers, it is no longer refused.
    hotKeys.allow(9, kHotKeyCmd | kHotKeyShift);
    defaults.remove("openMenuHotKey");
    // With no stored value, open menu falls back to Super+Shift+V; now allowed, it registers and
    // clears the refusal.
    controller.registerHotKeys();
    EXPECT_FALSE(controller.isRefusedElsewhere({"v", ModifierFlag::Command | ModifierFlag::Shift}));
}

// Events carrying a foreign signature, or ids 5 and 2 that were never registered, do nothing; id
// 100 captures focus and pastes the first visible clip.
TEST_F(HotKeyControllerTest, OnlyOurSignatureAndRegisteredIdsAreActedOn) {
    visible = {textClip("one")};
    controller.registerHotKeys();
    hotKeys.deliver({fourCharCode("ABCD"), 100});
    hotKeys.deliver({HotKeyController::signature(), 5});
    hotKeys.deliver({HotKeyController::signature(), 2});
    EXPECT_TRUE(calls.empty());
    hotKeys.deliver({HotKeyController::signature(), 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"capture", "pasteEntry one"}));
    // After unregistering, even our own id 100 is ignored.
    controller.unregisterHotKeys();
    calls.clear();
    hotKeys.deliver({HotKeyController::signature(), 100});
    EXPECT_TRUE(calls.empty());
}

// Every case runs handleHotKey on one id after resetting the fixture and applying its setUp, and
// each expected list starts with "capture": focus is captured before any action.
TEST_F(HotKeyControllerTest, EachHotKeyRunsItsAction) {
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::uint32_t id;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"menu", [] {}, 1, {"capture", "pasteHotKeyVariant", "rebuild", "popUp 300,500"}},
        {"custom panel", [&] { customMenuEnabled = true; }, 1, {"capture", "customMenu 300,500"}},
        {"translate", [] {}, 3, {"capture", "translate"}},
        {"plain paste", [&] { clipboard = "  text \n"; }, 4, {"capture", "pasteText   text \n keep"}},
        {"plain paste without text", [&] { clipboard.reset(); }, 4, {"capture"}},
        {"layout", [] {}, 6, {"capture", "permission", "copySelection", "cycleLayout arrived"}},
        {"layout without permission", [&] { permission = false; }, 6, {"capture", "permission"}},
        {"append", [] {}, 7, {"capture", "append"}},
        {"quick paste", [] {}, 101, {"capture", "pasteEntry two"}},
        {"quick paste of the newest copy, recorded within the wait",
         [&] { recordedInTheWait = "newest"; },
         100,
         {"capture", "pasteEntry newest"}},
        {"quick paste of the newest copy, read and accepted, its picture in check",
         [&] { newestChoice = NewestCopyPaste::Paste::copyAsRead; },
         100,
         {"capture", "pasteCopyAsRead"}},
        // The copy in its check counts as the first clip: the second is the newest recorded.
        {"quick paste of the second clip, the newest read and its picture in check",
         [&] { newestChoice = NewestCopyPaste::Paste::copyAsRead; },
         101,
         {"capture", "pasteEntry one"}},
        {"quick paste of the third clip, the newest read and its picture in check",
         [&] { newestChoice = NewestCopyPaste::Paste::copyAsRead; },
         102,
         {"capture", "pasteEntry two"}},
        {"quick paste past the clips, the newest read and its picture in check",
         [&] { newestChoice = NewestCopyPaste::Paste::copyAsRead; },
         103,
         {"capture"}},
        {"quick paste with Alt of the newest copy in its check",
         [&] {
             newestChoice = NewestCopyPaste::Paste::copyAsRead;
             // Alt held when the handler runs sets keep.
             monitors.setModifierFlags(ModifierFlag::Option);
         },
         100,
         {"capture", "pasteCopyAsRead keep"}},
        {"quick paste with Alt",
         [&] { monitors.setModifierFlags(ModifierFlag::Option); },
         100,
         {"capture", "pasteEntry one keep"}},
        {"quick paste past the clips", [] {}, 102, {"capture"}},
        // Another window came in front while the copy arrived: nothing goes to it, whichever key.
        {"quick paste of the newest copy, the window in front changed",
         [&] { newestChoice = NewestCopyPaste::Paste::nothing; },
         100,
         {"capture"}},
        {"quick paste of the second clip, the window in front changed",
         [&] { newestChoice = NewestCopyPaste::Paste::nothing; },
         101,
         {"capture"}},
        {"quick paste of 0",
         [&] {
             // Adds clips 3 to 10, so key 0 (id 109) reaches the tenth clip.
             for (int i = 3; i <= 10; ++i) visible.push_back(textClip("clip " + std::to_string(i)));
         },
         109,
         {"capture", "pasteEntry clip 10"}},
    };
    // SCOPED_TRACE names each case in failures; the resets below undo the previous case's setUp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        customMenuEnabled = false;
        clipboard.reset();
        permission = true;
        monitors.setModifierFlags(0);
        visible = {textClip("one"), textClip("two")};
        recordedInTheWait.reset();
        newestChoice = NewestCopyPaste::Paste::newestRecordedClip;
        calls.clear();
        copied = nullptr;
        c.setUp();
        controller.handleHotKey(c.id);
        // Completes a pending selection copy as arrived, as the layout cases expect.
        if (copied) copied(true);
        EXPECT_EQ(calls, c.calls);
    }
}

// The Alt grab pastes with keep even though the simulated modifiers are all up when the handler
// runs; the grab alone decides keep.
TEST_F(HotKeyControllerTest, TheAltGrabKeepsTheClipboardThoughAltIsUpWhenTheHandlerRuns) {
    visible = {textClip("one"), textClip("two")};
    controller.registerHotKeys();
    // Key code 19 with Alt is quick-paste key 2, giving "two" with keep; key code 18 without Alt
    // gives "one" without keep.
    ASSERT_TRUE(hotKeys.press(19, kHotKeyCmd | kHotKeyCtrl | kHotKeyAlt));
    ASSERT_TRUE(hotKeys.press(18, kHotKeyCmd | kHotKeyCtrl));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"capture", "pasteEntry two keep", "capture", "pasteEntry one"}));
}

// A plain paste that finds no text logs the reason it was given, or "the clipboard holds no text"
// when that reason is empty.
TEST_F(HotKeyControllerTest, APlainPasteThatFindsNoTextSaysWhy) {
    struct Case {
        std::optional<std::string> clipboard;
        std::string whyNot;
        std::string line;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "the clipboard holds a concealed copy",
         "[Corvane HotKey] notice: plain paste: nothing pasted, the clipboard holds a concealed copy\n"},
        {std::nullopt, "",
         "[Corvane HotKey] notice: plain paste: nothing pasted, the clipboard holds no text\n"},
        {"", "", "[Corvane HotKey] notice: plain paste: nothing pasted, the clipboard holds no text\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LogLines log;
        clipboard = c.clipboard;
        whyNoText = c.whyNot;
        calls.clear();
        controller.handleHotKey(4);
        EXPECT_EQ(calls, std::vector<std::string>{"capture"});
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }
}

// The append hot key, id 7, logs one notice under its own AppendCopy tag.
TEST_F(HotKeyControllerTest, AppendLogsTheHotKey) {
    LogLines log;
    controller.handleHotKey(7);
    EXPECT_EQ(log.lines, std::vector<std::string>{"[Corvane AppendCopy] notice: hotkey received\n"});
}

// After the menu pops up, the placement is worked out again from the size the shown menu reports,
// with one move only when the origin changes.
TEST_F(HotKeyControllerTest, TheShownMenuIsPlacedAgainWithItsRealSize) {
    // One screen, 1440 by 900, whose visible area ends 25 below the top, at 875.
    screens = {{{0, 0, 1440, 900}, {0, 0, 1440, 875}}};
    struct Case {
        std::string name;
        ScreenPoint pointer;
        std::optional<MenuExtent> shown;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"room below, size as estimated", {300, 500}, std::nullopt, {"popUp 300,500"}},
        {"shown lower than the estimate near the bottom: its bottom at the pointer",
         {300, 100},
         MenuExtent{350, 400, 280, 300},
         {"popUp 300,500", "move 300,450"}},
        {"shown as tall as estimated, with room below",
         {300, 500},
         MenuExtent{400, 400, 300, 300},
         {"popUp 300,500"}},
        {"shown taller near the bottom",
         {300, 100},
         MenuExtent{520, 400, 300, 300},
         {"popUp 300,500", "move 300,620"}},
        {"shown wider near the right edge",
         {1420, 500},
         MenuExtent{400, 400, 434, 300},
         {"popUp 1132,500", "move 998,500"}},
        {"shown narrower near the right edge",
         {1420, 500},
         MenuExtent{400, 400, 200, 300},
         {"popUp 1132,500", "move 1232,500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pointer = c.pointer;
        extent = {0, 400, 0, 300};
        extentOnceShown = c.shown;
        menuShown = false;
        calls.clear();
        controller.handleHotKey(1);
        ASSERT_GE(calls.size(), 3u);
        // The first three calls, capture, pasteHotKeyVariant and rebuild, are skipped; only
        // placement is compared.
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.end()), c.calls);
    }
}

// Worked origins: near the right edge x is 1440 − 300 − 8 = 1132, near the bottom the menu opens
// upward to 100 + 400 = 500, and upward from 100 with height 850 it stops at 875 − 12 = 863.
TEST(MenuPlacementTest, OriginAtPointer) {
    const std::vector<ScreenFrames> screens = {
        {{0, 0, 1440, 900}, {0, 0, 1440, 875}},
        {{1440, 0, 1920, 1080}, {1440, 40, 1920, 1040}},
    };
    struct Case {
        std::string name;
        ScreenPoint pointer;
        MenuExtent extent;
        ScreenPoint origin;
    };
    const std::vector<Case> cases = {
        {"room below", {300, 500}, {0, 400, 0, 300}, {300, 500}},
        {"100 above the bottom: opens upward", {300, 100}, {0, 400, 0, 300}, {300, 500}},
        {"upward, clamped under the top", {300, 100}, {0, 850, 0, 300}, {300, 863}},
        {"the presenter's height wins when larger", {300, 100}, {600, 400, 0, 300}, {300, 700}},
        {"just enough room below", {300, 412}, {0, 400, 0, 300}, {300, 412}},
        {"20 from the right edge", {1420, 500}, {0, 200, 0, 300}, {1132, 500}},
        {"the presenter's width wins when larger", {1420, 500}, {0, 200, 500, 300}, {932, 500}},
        {"left edge", {2, 500}, {0, 200, 0, 300}, {8, 500}},
        {"second screen, above its panel", {2000, 60}, {0, 200, 0, 300}, {2000, 260}},
        {"off every screen: the main one", {-500, 5000}, {0, 200, 0, 300}, {8, 863}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPoint origin = menuOriginAtPointer(c.pointer, screens, c.extent);
        EXPECT_DOUBLE_EQ(origin.x, c.origin.x);
        EXPECT_DOUBLE_EQ(origin.y, c.origin.y);
    }
    // With no screens at all the origin is the pointer, unchanged.
    EXPECT_EQ(menuOriginAtPointer({5, 6}, {}, {0, 400, 0, 300}), (ScreenPoint{5, 6}));
}

// A menu row view that reports a fixed height, so the estimate is known exactly.
class FixedHeightView : public MenuItemView {
  public:
    explicit FixedHeightView(double height) : height(height) {}
    double height;
};

// Each term is one row: plain item 24, separator 8, a 40-high view 44, a 10-high view 22; an empty
// menu estimates 0.
TEST(MenuPlacementTest, EstimatedHeightOfTheRows) {
    auto menu = Menu::make();
    menu->addItem(MenuItem::make("plain"));
    menu->addItem(MenuItem::separator());
    auto tall = MenuItem::make("tall");
    tall->setView(std::make_shared<FixedHeightView>(40));
    menu->addItem(tall);
    auto small = MenuItem::make("small");
    small->setView(std::make_shared<FixedHeightView>(10));
    menu->addItem(small);
    // The fitting function reads the fixed height back from the view.
    const auto fitting = [](const MenuItemView& view) {
        return static_cast<const FixedHeightView&>(view).height;
    };
    EXPECT_DOUBLE_EQ(estimatedMenuHeight(*menu, fitting), 24 + 8 + 44 + 22);
    EXPECT_DOUBLE_EQ(estimatedMenuHeight(*Menu::make(), fitting), 0);
}

}  // namespace
}  // namespace corvane
