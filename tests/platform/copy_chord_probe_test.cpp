// The copy chords told from raw key presses, and the looks at the clipboard's content after one.
#include "platform/copy_chord_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

// Key codes of a US keyboard on X11.
constexpr unsigned int kShiftL = 50, kShiftR = 62, kControlL = 37, kControlR = 105, kAltL = 64, kSuperL = 133;
constexpr unsigned int kC = 54, kX = 53, kV = 55, kInsert = 118, kDelete = 119, kKpInsert = 90;

// Builds a keymap for these tests. The first table gives each key code its role, with keypad
// Insert sharing Insert's role and V given none. The second gives modifier keys their bits: Shift
// and Control get the bits the probe names, while Alt and Super get other bits.
CopyChordKeys usKeyboard() {
    std::array<CopyChordKey, 256> roles{};
    roles[kC] = CopyChordKey::c;
    roles[kX] = CopyChordKey::x;
    roles[kInsert] = CopyChordKey::insert;
    roles[kKpInsert] = CopyChordKey::insert;
    roles[kDelete] = CopyChordKey::del;
    std::array<unsigned int, 256> bits{};
    bits[kShiftL] = bits[kShiftR] = CopyChordKeys::kShiftBit;
    bits[kControlL] = bits[kControlR] = CopyChordKeys::kControlBit;
    bits[kAltL] = 1u << 3;
    bits[kSuperL] = 1u << 6;
    CopyChordKeys keys;
    keys.setKeymap(roles, bits);
    return keys;
}

TEST(CopyChordKeysTest, TheCopyAndCutChordsAreToldByTheirKeysAndModifiers) {
    struct Case {
        const char* name;
        std::vector<unsigned int> held;  // pressed first, in order
        unsigned int key;
        bool chord;
    };
    // Ctrl with C, X or Insert is a chord even with Shift or Alt also held, and Shift+Delete is
    // one too. Without Ctrl, C is never a chord, and Insert or Delete alone, Shift+Insert and
    // Ctrl+Shift+Delete are not.
    const Case cases[] = {
        {"Ctrl+C", {kControlL}, kC, true},
        {"right Ctrl+C", {kControlR}, kC, true},
        {"Ctrl+X", {kControlL}, kX, true},
        {"Ctrl+Insert", {kControlL}, kInsert, true},
        {"Ctrl+Insert on the keypad", {kControlL}, kKpInsert, true},
        {"Shift+Delete", {kShiftL}, kDelete, true},
        {"Ctrl+Shift+C, a terminal's copy", {kControlL, kShiftL}, kC, true},
        {"Ctrl+Alt+C", {kControlL, kAltL}, kC, true},
        {"C alone", {}, kC, false},
        {"Shift+C", {kShiftL}, kC, false},
        {"Super+Shift+C", {kSuperL, kShiftL}, kC, false},
        {"Ctrl+V", {kControlL}, kV, false},
        {"Delete alone", {}, kDelete, false},
        {"Ctrl+Shift+Delete", {kControlL, kShiftL}, kDelete, false},
        {"Insert alone", {}, kInsert, false},
        {"Shift+Insert, a paste", {kShiftL}, kInsert, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh keymap per case, so keys held in one case are not still held in the next.
        CopyChordKeys keys = usKeyboard();
        // Pressing a modifier by itself never reports a chord.
        for (unsigned int key : c.held) EXPECT_FALSE(keys.pressed(key));
        EXPECT_EQ(keys.pressed(c.key), c.chord);
    }
}

TEST(CopyChordKeysTest, ReleasedModifiersNoLongerMakeAChordAndHeldOnesRepeatIt) {
    CopyChordKeys keys = usKeyboard();
    keys.pressed(kControlL);
    EXPECT_TRUE(keys.pressed(kC));
    // The application copies again on each repeat of a held C.
    EXPECT_TRUE(keys.pressed(kC));
    keys.released(kC);
    EXPECT_TRUE(keys.pressed(kC));
    keys.released(kC);
    keys.released(kControlL);
    // Once Ctrl is released, C alone is no longer a chord.
    EXPECT_FALSE(keys.pressed(kC));
    keys.released(kC);

    // Ctrl held before the watch began counts, as the keys held then are set.
    std::bitset<256> held;
    held.set(kControlR);
    // Keys already down when watching starts are seeded here, since their presses were never seen.
    keys.setHeld(held);
    EXPECT_TRUE(keys.pressed(kX));
    // Of two Ctrl keys, letting go of one leaves the other.
    keys.pressed(kControlL);
    keys.released(kControlR);
    EXPECT_TRUE(keys.pressed(kInsert));
}

using Clock = ContentProbeSchedule::Clock;
using std::chrono::milliseconds;

TEST(ContentProbeScheduleTest, NothingIsDueUntilAChordAndTheLooksEndWithAFind) {
    // The time points are arbitrary; only offsets from t0 are checked.
    const Clock::time_point t0{};
    struct Case {
        const char* name;
        std::vector<bool> found;           // what each look finds, in turn
        std::vector<milliseconds> looked;  // the looks made after the chord
    };
    // Looks fall due 40, 150 and 400 ms after the chord. They stop at the first find or after the
    // third look, after which nothing is due.
    const Case cases[] = {
        {"found at the first look", {true}, {milliseconds(40)}},
        {"found at the second", {false, true}, {milliseconds(40), milliseconds(150)}},
        {"never found", {false, false, false}, {milliseconds(40), milliseconds(150), milliseconds(400)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentProbeSchedule schedule;
        EXPECT_FALSE(schedule.nextLook());
        schedule.chordPressed(t0);
        std::vector<milliseconds> looked;
        for (bool found : c.found) {
            const auto look = schedule.nextLook();
            ASSERT_TRUE(look);
            looked.push_back(std::chrono::duration_cast<milliseconds>(look->due - t0));
            // Each look is answered with its ticket, so the schedule can tell which look the
            // answer belongs to.
            schedule.looked(look->ticket, found);
        }
        EXPECT_EQ(looked, c.looked);
        EXPECT_FALSE(schedule.nextLook());
    }
}

TEST(ContentProbeScheduleTest, AChordDuringTheLooksStartsThemAgainAndMakesTheLookUnderWayStale) {
    const Clock::time_point t0{};
    ContentProbeSchedule schedule;
    schedule.chordPressed(t0);
    const auto first = schedule.nextLook();
    ASSERT_TRUE(first);
    schedule.looked(first->ticket, false);
    const auto underWay = schedule.nextLook();
    ASSERT_TRUE(underWay);
    EXPECT_EQ(underWay->due, t0 + milliseconds(150));

    // The chord repeats while the second look reads.
    schedule.chordPressed(t0 + milliseconds(120));
    // This answer belongs to the look started before the chord repeated, so even a find is ignored
    // and the looks are not ended.
    schedule.looked(underWay->ticket, true);
    const auto again = schedule.nextLook();
    ASSERT_TRUE(again);
    // The restart counts from the repeated chord: 120 + 40 = 160 ms.
    EXPECT_EQ(again->due, t0 + milliseconds(160));
    // A stale ticket given twice changes nothing either.
    schedule.looked(underWay->ticket, false);
    EXPECT_EQ(schedule.nextLook()->due, t0 + milliseconds(160));
    // Only an answer for the current look with a find ends the schedule.
    schedule.looked(again->ticket, true);
    EXPECT_FALSE(schedule.nextLook());
}

}  // namespace
}  // namespace corvane
