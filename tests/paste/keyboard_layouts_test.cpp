// Keyboard-layout tables, source detection, conversion, its cache, switching and the layout-cycle hot
// key, on real layouts compiled from their rules names.
#include "paste/keyboard_layouts.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/text.h"
#include "platform/sim/sim_keyboard_input_sources.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {

// Failures show the variants as text.
void PrintTo(const KeyboardLayoutPasteVariant& variant, std::ostream* out) {
    *out << variant.targetLayoutID << " | " << variant.layoutName << " | " << variant.value;
}

namespace {

using Variants = std::vector<KeyboardLayoutPasteVariant>;

const KeyboardLayoutMap& mapWithID(const KeyboardLayouts& layouts, const std::string& id) {
    for (const auto& map : layouts.keyboardLayoutMapsCache())
        if (map.id == id) return map;
    throw std::runtime_error("no map " + id);
}

struct Fixture {
    explicit Fixture(const std::string& names, const std::string& variants = "") {
        sources.addCompiledLayouts(names, variants);
        layouts.loadKeyboardLayoutMaps();
    }
    SimUserDefaults defaults;
    SimKeyboardInputSources sources;
    std::vector<std::string> log;  // what the cycle did, in order
    KeyboardLayouts layouts{
        defaults, &sources,
        KeyboardLayouts::Hooks{
            .currentPasteboardTrimmedString =
                [this](std::function<void(std::optional<std::string>)> then) {
                    then(clipboard ? std::optional<std::string>(trimmed(*clipboard)) : std::nullopt);
                },
            .pasteText =
                [this](const std::string& text, bool withEdit, bool keepClipboard) {
                    log.push_back("paste " + text + (withEdit ? " edit" : "") +
                                  (keepClipboard ? " keep" : ""));
                    clipboard = text;
                },
            .captureClipboard = [this](bool force) { log.push_back(force ? "capture forced" : "capture"); },
            .adoptCopiedChange = [this] { log.push_back("adopt"); },
        }};
    std::optional<std::string> clipboard;
};

TEST(KeyboardLayoutsTest, ConvertsEachCharacterThroughTheKeyThatTypedIt) {
    struct Case {
        const char* layouts;
        const char* text;
        Variants expected;
    };
    const std::vector<Case> cases = {
        {"us,ru", "ghbdtn", {{"ru", "Russian", "привет"}}},
        {"us,ru", "Ghbdtn", {{"ru", "Russian", "Привет"}}},
        {"us,ru", "руддщ", {{"us", "English (US)", "hello"}}},
        // The digits sit on the same strokes in ru; fr types its top row's symbols there.
        {"us,ru,fr", "12345", {{"fr", "French", "&é\"'("}}},
        {"us,ru", "  ghbdtn ", {{"ru", "Russian", "  привет "}}},
        {"us,ru", "ghbdtn 👍\tok", {{"ru", "Russian", "привет 👍\tщл"}}},
        {"us,ru", " \n\t ", {}},
        {"us", "ghbdtn", {}},
        // Two targets with the same result: one variant, for the earlier one.
        {"ru,us,de", "привет", {{"us", "English (US)", "ghbdtn"}}},
        // No letters or digits: every character is the sample, blanks included.
        {"us,ru", "[ ]", {{"ru", "Russian", "х ъ"}}},
        // A decomposed accent is the key's composed character.
        {"fr,us", "e\u0301t\u00e9", {{"us", "English (US)", "2t2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + " / " + c.text);
        Fixture f(c.layouts);
        EXPECT_EQ(f.layouts.buildKeyboardLayoutVariants(c.text), c.expected);
    }
}

TEST(KeyboardLayoutsTest, DetectsTheLayoutWithMostHitsAndBreaksTiesForTheCurrentOne) {
    struct Case {
        const char* text;
        std::optional<std::string> current;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"12345", "ru", "ru"},               // tie with the earlier us: the current layout wins
        {"12345", "de", "de"},               // three-way tie: the current, last one wins
        {"12345", std::nullopt, "us"},       // no current layout among the tied: the earliest
        {"12345", "fr", "us"},               // the current layout is not configured
        {"abcαβγδεζη", "us", std::nullopt},  // 3 hits of 10 letters: below the threshold of 4
        {"abcdαβγδεζ", "us", "us"},          // 4 hits suffice
        {"ghbdtn", "ru", "us"},
        {"привет", "us", "ru"},
        {"[ ]", "ru", "us"},  // punctuation and blanks: the blank counts in every layout
        {"αβγ", "us", std::nullopt},
        {"", "us", std::nullopt},
    };
    Fixture f("us,ru,de");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const KeyboardLayoutMap* found =
            detectSourceKeyboardLayout(c.text, f.layouts.keyboardLayoutMapsCache(), c.current);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected);
    }
}

TEST(KeyboardLayoutsTest, TablesSkipDeadKeysAndKeepTheFirstStrokeOfEachCharacter) {
    Fixture f("us,ru,de,de", ",,,nodeadkeys");
    ASSERT_EQ(f.layouts.keyboardLayoutMapsCache().size(), 4u);
    const auto& us = mapWithID(f.layouts, "us");
    const auto& de = mapWithID(f.layouts, "de");
    const auto& nodead = mapWithID(f.layouts, "de(nodeadkeys)");
    EXPECT_EQ(de.name, "German");

    // The key left of 1 (code 50) is a dead circumflex on de, a plain one without dead keys.
    const KeyboardLayoutStroke tilde{50, KeyboardLayoutStroke::kNoModifier};
    EXPECT_FALSE(de.strokeToChar.contains(tilde));
    EXPECT_FALSE(de.charToStroke.contains(U'^'));
    EXPECT_EQ(nodead.strokeToChar.at(tilde), U'^');
    EXPECT_EQ(de.charToStroke.at(U'z'), (KeyboardLayoutStroke{16, KeyboardLayoutStroke::kNoModifier}));

    // Space types a blank with and without Shift: the unshifted stroke is the character's.
    EXPECT_EQ(us.charToStroke.at(U' '), (KeyboardLayoutStroke{49, KeyboardLayoutStroke::kNoModifier}));
    EXPECT_EQ(us.strokeToChar.at({49, KeyboardLayoutStroke::kShift}), U' ');
    EXPECT_EQ(us.charToStroke.at(U'A'), (KeyboardLayoutStroke{0, KeyboardLayoutStroke::kShift}));

    for (const auto& map : f.layouts.keyboardLayoutMapsCache()) {
        SCOPED_TRACE(map.id);
        EXPECT_FALSE(map.charToStroke.empty());
        EXPECT_FALSE(map.strokeToChar.empty());
        for (const auto& [character, stroke] : map.charToStroke)
            EXPECT_EQ(map.strokeToChar.at(stroke), character);
        for (const auto& [stroke, character] : map.strokeToChar) {
            EXPECT_LT(stroke.keyCode, 128);
            EXPECT_TRUE(map.charToStroke.contains(character));
            EXPECT_GE(character, U' ');  // no control characters
        }
    }
}

TEST(KeyboardLayoutsTest, SourcesWithoutKeysOrWithAnIDSeenBeforeGetNoTable) {
    SimUserDefaults defaults;
    SimKeyboardInputSources sources;
    sources.addSource({"im:pinyin", "Pinyin", nullptr});
    sources.addCompiledLayouts("us,ru,us");
    sources.addSource({"blank", "Types nothing", [](std::uint16_t, bool) { return std::u32string(); }});
    KeyboardLayouts layouts(defaults, &sources);
    layouts.loadKeyboardLayoutMaps();
    layouts.loadKeyboardLayoutMaps();
    EXPECT_EQ(sources.listCount(), 1);
    std::vector<std::string> ids;
    for (const auto& map : layouts.keyboardLayoutMapsCache()) ids.push_back(map.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"us", "ru"}));

    KeyboardLayouts none(defaults, nullptr);
    none.loadKeyboardLayoutMaps();
    EXPECT_TRUE(none.keyboardLayoutMapsCache().empty());
    EXPECT_TRUE(none.keyboardLayoutVariants("ghbdtn").empty());
}

TEST(KeyboardLayoutsTest, CacheKeepsTheLastComputedTextsAndAHitDoesNotRenewOne) {
    Fixture f("us,ru");
    EXPECT_TRUE(f.layouts.keyboardLayoutVariants("   ").empty());  // empty results are kept too
    for (int i = 1; i < 220; ++i) f.layouts.keyboardLayoutVariants("text " + std::to_string(i));
    ASSERT_EQ(f.layouts.keyboardVariantCacheOrder().size(), 220u);
    EXPECT_EQ(f.layouts.keyboardVariantCacheOrder().front(), "   ");

    // Served from the cache: the current layout no longer matters, and the order stays.
    f.sources.setCurrent("ru");
    EXPECT_TRUE(f.layouts.keyboardLayoutVariants("   ").empty());
    EXPECT_EQ(f.layouts.keyboardVariantCacheOrder().front(), "   ");

    EXPECT_EQ(f.layouts.keyboardLayoutVariants("ghbdtn"), (Variants{{"ru", "Russian", "привет"}}));
    ASSERT_EQ(f.layouts.keyboardVariantCacheOrder().size(), 220u);
    EXPECT_EQ(f.layouts.keyboardVariantCacheOrder().front(), "text 1");
    EXPECT_EQ(f.layouts.keyboardVariantCacheOrder().back(), "ghbdtn");
}

TEST(KeyboardLayoutsTest, SelectingSwitchesOnlyToAnotherConfiguredLayout) {
    Fixture f("us,ru");
    EXPECT_FALSE(f.layouts.selectKeyboardInputSource(""));
    EXPECT_TRUE(f.layouts.selectKeyboardInputSource("us"));  // current already: nothing switched
    EXPECT_TRUE(f.sources.selections().empty());
    EXPECT_FALSE(f.layouts.selectKeyboardInputSource("de"));
    EXPECT_TRUE(f.layouts.selectKeyboardInputSource("ru"));
    EXPECT_EQ(f.layouts.currentKeyboardInputSourceID(), "ru");
    f.sources.setSelectionIgnored(true);  // a desktop that switches back
    EXPECT_FALSE(f.layouts.selectKeyboardInputSource("us"));
    EXPECT_EQ(f.sources.selections(), (std::vector<std::string>{"ru", "us"}));
}

TEST(KeyboardLayoutsTest, CycleMovesThroughTheOtherLayoutsAndWrapsAround) {
    Fixture f("ru,us,fr");
    const std::vector<std::pair<std::string, std::string>> presses = {
        {"us", "paste asd"}, {"fr", "paste qsd"}, {"us", "paste asd"}};
    for (const auto& [target, paste] : presses) {
        f.clipboard = " фыв\n";
        f.log.clear();
        f.layouts.cycleKeyboardLayout(true);
        EXPECT_EQ(f.log, (std::vector<std::string>{"adopt", paste, "capture"}));
        EXPECT_EQ(f.defaults.optionalString(KeyboardLayouts::kLastTargetIDKey), target);
        EXPECT_EQ(f.sources.currentKeyboardInputSourceID(), target);
    }
    EXPECT_EQ(f.sources.selections(), (std::vector<std::string>{"us", "fr", "us"}));
}

TEST(KeyboardLayoutsTest, CycleStartsAtTheFirstVariantWhenTheStoredLayoutIsNotOne) {
    for (const char* stored : {"de", "ru"}) {  // not configured; the new selection's own layout
        Fixture f("ru,us,fr");
        f.defaults.set(KeyboardLayouts::kLastTargetIDKey, stored);
        f.clipboard = "фыв";
        f.layouts.cycleKeyboardLayout(true);
        EXPECT_EQ(f.log, (std::vector<std::string>{"adopt", "paste asd", "capture"}));
        EXPECT_EQ(f.defaults.optionalString(KeyboardLayouts::kLastTargetIDKey), "us");
    }
}

// Layouts set while Corvane runs: once the desktop tells of the change, the tables are read again and
// conversions cached under the old layouts go; the log names the new layouts, and a change that leaves
// them as they were logs nothing.
TEST(KeyboardLayoutsTest, ALayoutAddedWhileRunningIsUsedOnceTheDesktopTellsOfIt) {
    std::vector<std::string> changes;
    setLogSink([&](LogStream, std::string_view line) {
        if (line.find("layouts changed") != std::string_view::npos) changes.emplace_back(line);
    });
    {
        Fixture f("us");
        ASSERT_TRUE(f.sources.hasSourcesChangedHandler());
        f.clipboard = "ghbdtn";
        f.layouts.cycleKeyboardLayout(true);
        EXPECT_EQ(f.log, (std::vector<std::string>{"adopt"})) << "no other layout yet";

        f.sources.addCompiledLayouts("ru");
        f.sources.announceSourcesChanged();
        EXPECT_EQ(changes, (std::vector<std::string>{
                               "[Corvane KeyboardLayouts] notice: the keyboard layouts changed: us, ru\n"}));
        EXPECT_EQ(f.layouts.keyboardLayoutVariants("ghbdtn"), (Variants{{"ru", "Russian", "привет"}}));
        f.log.clear();
        f.layouts.cycleKeyboardLayout(true);
        EXPECT_EQ(f.log, (std::vector<std::string>{"adopt", "paste привет", "capture"}));

        f.sources.announceSourcesChanged();
        EXPECT_EQ(changes.size(), 1u) << "the same layouts again";
    }
    setLogSink(nullptr);

    // Before the launch's first read nothing is read early; a layouts object that is gone hears nothing.
    SimKeyboardInputSources sources;
    SimUserDefaults defaults;
    {
        KeyboardLayouts layouts(defaults, &sources);
        sources.addCompiledLayouts("us,ru");
        sources.announceSourcesChanged();
        EXPECT_EQ(sources.listCount(), 0);
    }
    EXPECT_FALSE(sources.hasSourcesChangedHandler());
}

// Layouts set a moment before the cycle hot key, while the desktop still waits for their burst of
// notices to settle: that very press converts through them, and the notice that comes later finds the
// layouts read already.
TEST(KeyboardLayoutsTest, TheFirstCycleAfterTheLayoutsChangedUsesTheNewLayouts) {
    std::vector<std::string> changes;
    setLogSink([&](LogStream, std::string_view line) {
        if (line.find("layouts") != std::string_view::npos) changes.emplace_back(line);
    });
    {
        Fixture f("us");
        f.clipboard = "ghbdtn";
        f.layouts.cycleKeyboardLayout(true);
        EXPECT_EQ(f.log, (std::vector<std::string>{"adopt"})) << "no other layout yet";

        f.sources.changeSourcesUntold("us,ru");
        f.log.clear();
        changes.clear();
        f.layouts.cycleKeyboardLayout(true);
        EXPECT_EQ(f.log, (std::vector<std::string>{"adopt", "paste привет", "capture"}));
        EXPECT_EQ(f.sources.selections(), (std::vector<std::string>{"ru"}));
        EXPECT_EQ(changes, (std::vector<std::string>{
                               "[Corvane KeyboardLayouts] notice: the keyboard layouts changed: us, ru\n"}));

        f.sources.announceSourcesChanged();
        EXPECT_EQ(changes.size(), 1u) << "the same layouts again";
    }
    setLogSink(nullptr);
}

TEST(KeyboardLayoutsTest, CycleLeavesEverythingAloneWithoutAFreshCopyOrAnyVariant) {
    struct Case {
        bool arrived;
        std::optional<std::string> clipboard;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {false, "ghbdtn", {}},       // nothing was selected: the old clipboard text stays unpasted
        {true, "12345", {"adopt"}},  // reads the same in every other layout
        {true, "  \n", {"adopt"}},
        {true, std::nullopt, {"adopt"}},  // no text on the clipboard
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard.value_or("(none)"));
        Fixture f("us,ru");
        f.defaults.set(KeyboardLayouts::kLastTargetIDKey, "ru");
        f.clipboard = c.clipboard;
        f.layouts.cycleKeyboardLayout(c.arrived);
        EXPECT_EQ(f.log, c.log);
        EXPECT_EQ(f.defaults.optionalString(KeyboardLayouts::kLastTargetIDKey), "ru");
        EXPECT_TRUE(f.sources.selections().empty());
        EXPECT_EQ(f.clipboard, c.clipboard);
    }
}

TEST(KeyboardLayoutsTest, CyclePastesWithoutSwitchingWhenTheTargetIsCurrentAndEvenWhenTheSwitchFails) {
    Fixture f("ru,us");
    f.sources.setCurrent("us");  // typed with ru in mind, but us was active all along
    f.clipboard = "фыв";
    f.layouts.cycleKeyboardLayout(true);
    EXPECT_TRUE(f.sources.selections().empty());
    EXPECT_EQ(f.log, (std::vector<std::string>{"adopt", "paste asd", "capture"}));

    Fixture refused("us,ru");
    refused.sources.setSelectionIgnored(true);
    refused.clipboard = "ghbdtn";
    refused.layouts.cycleKeyboardLayout(true);
    EXPECT_EQ(refused.sources.selections(), (std::vector<std::string>{"ru"}));
    EXPECT_EQ(refused.log, (std::vector<std::string>{"adopt", "paste привет", "capture"}));
}

// With CORVANE_DEBUG=KeyboardLayouts a cycle tells the layouts read, the layouts the selection reads
// differently in and the switch; a switch the desktop refuses is an error.
TEST(KeyboardLayoutsTest, DebugLinesTellTheLayoutsTheVariantsAndTheSwitch) {
    std::vector<std::string> lines;
    setLogDebugAreas("KeyboardLayouts");
    setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "switched");
        lines.clear();
        Fixture f("us,ru");
        f.sources.setSelectionIgnored(refused);
        f.clipboard = "ghbdtn";
        f.layouts.cycleKeyboardLayout(true);
        std::vector<std::string> expected = {
            "[Corvane KeyboardLayouts] debug: layouts read: us, ru\n",
            "[Corvane KeyboardLayouts] debug: cycle: the selection reads differently in ru; the last one "
            "pasted "
            "was none\n",
            "[Corvane KeyboardLayouts] debug: switching the layout from us to ru\n",
            "[Corvane KeyboardLayouts] debug: cycle: pasted the selection as ru\n",
        };
        if (refused)
            expected.insert(
                expected.end() - 1,
                "[Corvane KeyboardLayouts] error: the keyboard layout could not be switched to ru\n");
        EXPECT_EQ(lines, expected);
    }
    setLogSink(nullptr);
    setLogDebugAreas("");
}

}  // namespace
}  // namespace corvane
