// The X server's keyboard layouts as input sources: ids and names after setxkbmap, switching by locking
// the group, and converting a text typed in the wrong layout through the server's keymap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "paste/keyboard_layouts.h"
#include "platform/desktop/xkb_keyboard_input_sources.h"
#include "platform/sim/sim_user_defaults.h"

#include <X11/XKBlib.h>

namespace corvane {

// Failures show the variants as text.
void PrintTo(const KeyboardLayoutPasteVariant& variant, std::ostream* out) {
    *out << variant.targetLayoutID << " | " << variant.layoutName << " | " << variant.value;
}

namespace {

// Runs setxkbmap through the shell and reports success only on exit status zero; the arguments go
// in unquoted, so each caller passes space-separated options as setxkbmap's own command line
// would.
bool setxkbmap(const std::string& arguments) {
    return std::system(("setxkbmap " + arguments).c_str()) == 0;
}

// The locked group as another client sees it.
int lockedGroup() {
    // Opens a separate XKB connection so the result is the server's state as any other client sees
    // it, not a cached value of the sources object; -1 means no display or a failed query.
    Display* display = XkbOpenDisplay(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (display == nullptr) return -1;
    XkbStateRec state{};
    // Groups count from zero in configured order: with "us,ru", us is 0 and ru is 1.
    const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.locked_group : -1;
    XCloseDisplay(display);
    return group;
}

// Pairs of id and name for each enabled source, kept in the order the sources object returns them,
// so the comparisons below also check group order.
std::vector<std::pair<std::string, std::string>> idsAndNames(XkbKeyboardInputSources& sources) {
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& source : sources.enabledKeyboardInputSources())
        result.emplace_back(source.id, source.name);
    return result;
}

TEST(KeyboardInputSourcesTest, SourcesAreTheConfiguredGroupsAndSelectingLocksTheGroup) {
    ASSERT_TRUE(setxkbmap("-layout us,ru"));
    XkbKeyboardInputSources sources;
    EXPECT_EQ(idsAndNames(sources),
              (std::vector<std::pair<std::string, std::string>>{{"us", "English (US)"}, {"ru", "Russian"}}));
    EXPECT_EQ(sources.currentKeyboardInputSourceID(), "us");

    EXPECT_TRUE(sources.selectKeyboardInputSource("ru"));
    EXPECT_EQ(lockedGroup(), 1);
    EXPECT_EQ(sources.currentKeyboardInputSourceID(), "ru");
    // A layout that is not configured is refused and the locked group stays at 1.
    EXPECT_FALSE(sources.selectKeyboardInputSource("de"));
    EXPECT_EQ(lockedGroup(), 1);
    EXPECT_TRUE(sources.selectKeyboardInputSource("us"));
    EXPECT_EQ(lockedGroup(), 0);

    // The same sources object is reused after the change, so its list must follow the server's new
    // keymap; a variant shows in the id as "de(nodeadkeys)".
    ASSERT_TRUE(setxkbmap("-layout us,de -variant ,nodeadkeys"));
    EXPECT_EQ(idsAndNames(sources),
              (std::vector<std::pair<std::string, std::string>>{
                  {"us", "English (US)"}, {"de(nodeadkeys)", "German (no dead keys)"}}));
    ASSERT_TRUE(setxkbmap("-layout us"));
}

TEST(KeyboardInputSourcesTest, ConvertsTextTypedInTheWrongLayoutAndCyclesToTheOtherLayout) {
    ASSERT_TRUE(setxkbmap("-layout us,ru,fr"));
    XkbKeyboardInputSources sources;
    SimUserDefaults defaults;
    // The hook hands this text to cycleKeyboardLayout as the copied selection.
    std::optional<std::string> clipboard = "ghbdtn";
    std::vector<std::string> pasted;
    KeyboardLayouts layouts(
        defaults, &sources,
        KeyboardLayouts::Hooks{
            .currentPasteboardTrimmedString =
                [&](std::function<void(std::optional<std::string>)> then) { then(clipboard); },
            .pasteText = [&](const std::string& text, bool, bool) { pasted.push_back(text); },
            .captureClipboard = nullptr,
            .adoptCopiedChange = nullptr,
        });
    // The maps are loaded once here, one per configured group, before variants or cycling use
    // them.
    layouts.loadKeyboardLayoutMaps();
    ASSERT_EQ(layouts.keyboardLayoutMapsCache().size(), 3u);
    // The comma's key types "б" in ru and ";" in fr; Shift+1 types "1" in fr.
    EXPECT_EQ(layouts.keyboardLayoutVariants("Ghbdtn, vbh!"),
              (std::vector<KeyboardLayoutPasteVariant>{{"ru", "Russian", "Приветб мир!"},
                                                       {"fr", "French", "Ghbdtn; vbh1"}}));

    // Converting "ghbdtn" to ru pastes "привет", locks group 1 and stores "ru" as the last target,
    // as the checks below confirm.
    layouts.cycleKeyboardLayout(true);
    EXPECT_EQ(pasted, (std::vector<std::string>{"привет"}));
    EXPECT_EQ(lockedGroup(), 1);
    EXPECT_EQ(defaults.optionalString(KeyboardLayouts::kLastTargetIDKey), "ru");
    // Restores the single US layout so that later tests start from one group.
    ASSERT_TRUE(setxkbmap("-layout us"));
}

}  // namespace
}  // namespace corvane
