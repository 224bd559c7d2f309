// What a paste of the newest clip pastes, and when, on the virtual clock: the copy the clipboard holds at
// the key, waited for as long as its owner keeps sending it; the newest clip recorded once that copy is
// not kept, its owner falls silent or the clipboard moves on; nothing once another window is in front.
#include "paste/newest_copy_paste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

using Copy = NewestCopyPaste::Copy;
using Paste = NewestCopyPaste::Paste;

// The clipboard's change count at the paste key. copyState reports every other count as not a
// copy, so a later change shows only through changeCount.
constexpr std::int64_t kKeyChange = 7;
// The id the targetWindow hook reports. The cases move front away from it to put another window in
// front.
constexpr std::uint64_t kTarget = 0x400001;

// What the capture, the owner and the desktop do while the paste waits; a case scripts it.
struct Desk {
    // The state reported for the key's copy. Scripts change it as the copy is read, checked,
    // recorded or dropped.
    Copy copy = Copy::reading;
    std::string why;
    // The clipboard's current change count. A script raises it to show a newer copy or a write of
    // ours.
    std::int64_t present = kKeyChange;
    // Change counts that isOwnWrite reports as written by us.
    std::vector<std::int64_t> ownWrites;
    // Bytes received from the owner so far; empty until its first piece arrives.
    std::optional<std::uint64_t> received;
    // The window in front. It is reset to nullopt for a window of ours, through which the wait
    // goes on.
    std::optional<std::uint64_t> front = kTarget;
    int reads = 0;
    // Each wait-cue call, as seconds since the key and whether the cue is shown.
    std::vector<std::pair<double, bool>> cues;
};

// The owner sends a piece every half second from `from` until `until`.
std::function<void(SimMainLoop&, Desk&)> sends(double from, double until) {
    // Posts one piece every 0.5 s from `from` through `until` inclusive, each adding 600 KiB. The
    // 1e-9 slack keeps the last time in despite summed steps, so sends(0.5, 1.0) posts at 0.5 and
    // at 1.0.
    return [from, until](SimMainLoop& loop, Desk& desk) {
        for (double t = from; t <= until + 1e-9; t += 0.5)
            loop.postAfter(t, [&desk] { desk.received = desk.received.value_or(0) + 600 * 1024; });
    };
}

std::function<void(SimMainLoop&, Desk&)> at(double seconds, std::function<void(Desk&)> change) {
    // Posts a change to the desk a fixed time after the script is applied, which in the tests is
    // the moment of the key.
    return [seconds, change](SimMainLoop& loop, Desk& desk) {
        loop.postAfter(seconds, [&desk, change] { change(desk); });
    };
}

struct Case {
    const char* name;
    Copy atKey;
    std::vector<std::function<void(SimMainLoop&, Desk&)>> script;
    Paste pasted;
    double after;  // seconds from the key to the choice
    // Whether the choice says the copy was still arriving. It is true where the rule gave up on
    // the copy: silence, a newer copy, or another window in front.
    bool stillArriving;
    bool cue;  // the wait showed that the paste is on its way
};

TEST(NewestCopyPasteTest, WaitsForTheCopyAtTheKeyWhileItsOwnerSends) {
    const double silence = NewestCopyPaste::kSilenceLimit;
    // A copy already settled at the key is chosen at once with no cue. One still coming is waited
    // for while pieces arrive, for as long as 30 s, and is chosen when checked, recorded or
    // dropped. An owner silent for kSilenceLimit after its last piece (or from the key, if it
    // sends nothing) gives the newest recorded clip, still arriving, as does a newer copy that is
    // not ours. Another window in front gives nothing, while a write of ours or a window of ours
    // in front does not end the wait.
    const std::vector<Case> cases = {
        {"the copy recorded already", Copy::recorded, {}, Paste::newestRecordedClip, 0, false, false},
        {"the copy in its picture check", Copy::inCheck, {}, Paste::copyAsRead, 0, false, false},
        {"a secret copy", Copy::notKept, {}, Paste::newestRecordedClip, 0, false, false},
        {"our own write", Copy::notACopy, {}, Paste::newestRecordedClip, 0, false, false},
        {"sent in pieces for 5 s, then in its check",
         Copy::reading,
         {sends(0.5, 5.0), at(5.2, [](Desk& d) { d.copy = Copy::inCheck; })},
         Paste::copyAsRead,
         5.2,
         false,
         true},
        {"sent in pieces for 30 s, then in its check",
         Copy::reading,
         {sends(0.5, 30.0), at(30.1, [](Desk& d) { d.copy = Copy::inCheck; })},
         Paste::copyAsRead,
         30.1,
         false,
         true},
        {"a text sent for 3 s, recorded",
         Copy::unread,
         {sends(0.5, 3.0), at(3.05, [](Desk& d) { d.copy = Copy::recorded; })},
         Paste::newestRecordedClip,
         3.05,
         false,
         true},
        {"an owner that stops sending",
         Copy::reading,
         {sends(0.5, 1.0)},
         Paste::newestRecordedClip,
         1.0 + silence,
         true,
         true},
        {"an owner that sends nothing", Copy::reading, {}, Paste::newestRecordedClip, silence, true, true},
        {"an owner that dies while sending",
         Copy::reading,
         {sends(0.5, 1.5), at(1.6,
                              [](Desk& d) {
                                  // The owner goes before sending all of the copy, so the copy is
                                  // dropped with a reason and the newest recorded clip is chosen
                                  // at that moment.
                                  d.copy = Copy::notKept;
                                  d.why = "its owner went away before it had sent all of it";
                              })},
         Paste::newestRecordedClip,
         1.6,
         false,
         true},
        {"found over the largest clip while sending",
         Copy::reading,
         {sends(0.5, 4.0), at(4.0,
                              [](Desk& d) {
                                  d.copy = Copy::notKept;
                                  d.why = "it is larger than the largest clip Corvane keeps";
                              })},
         Paste::newestRecordedClip,
         4.0,
         false,
         true},
        {"a secret copy made while it is sent",
         Copy::reading,
         {sends(0.5, 10.0), at(2.5, [](Desk& d) { d.present = kKeyChange + 1; })},
         Paste::newestRecordedClip,
         2.5,
         true,
         true},
        {"a write of ours while it is sent",
         Copy::reading,
         {sends(0.5, 4.0),
          at(0.7,
             [](Desk& d) {
                 // A write of ours raises the change count, but isOwnWrite knows it, so the wait
                 // goes on for the key's copy, now beside that write.
                 d.present = kKeyChange + 1;
                 d.ownWrites.push_back(kKeyChange + 1);
                 d.copy = Copy::beside;
             }),
          at(4.2, [](Desk& d) { d.copy = Copy::inCheck; })},
         Paste::copyAsRead,
         4.2,
         false,
         true},
        {"another window in front while it is sent",
         Copy::reading,
         {sends(0.5, 10.0), at(3.0, [](Desk& d) { d.front = kTarget + 5; })},
         Paste::nothing,
         3.0,
         true,
         true},
        {"a window of ours in front while it is sent",
         Copy::reading,
         {sends(0.5, 2.0), at(0.3, [](Desk& d) { d.front.reset(); }),
          at(2.2, [](Desk& d) { d.copy = Copy::inCheck; })},
         Paste::copyAsRead,
         2.2,
         false,
         true},
        {"the image editor's picture, made for 4 s, then recorded",
         Copy::beingMade,
         {at(4.0, [](Desk& d) { d.copy = Copy::recorded; })},
         Paste::newestRecordedClip,
         4.0,
         false,
         true},
        {"read within the cue's delay",
         Copy::reading,
         {sends(0.5, 0.5), at(0.6, [](Desk& d) { d.copy = Copy::inCheck; })},
         Paste::copyAsRead,
         0.6,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimMainLoop loop;
        const double start = loop.uptime();
        Desk desk;
        desk.copy = c.atKey;
        // A copy not kept at the key comes with the reason the capture gives for it.
        if (c.atKey == Copy::notKept) desk.why = "it is marked secret";
        NewestCopyPaste rule(
            loop,
            NewestCopyPaste::Hooks{
                .changeCount = [&] { return desk.present; },
                .copyState = [&](std::int64_t count) -> NewestCopyPaste::CopyState {
                    // Only the key's change count names a copy; any newer count reports notACopy.
                    if (count != kKeyChange) return {Copy::notACopy, {}};
                    return {desk.copy, desk.why};
                },
                .isOwnWrite =
                    [&](std::int64_t count) {
                        return std::find(desk.ownWrites.begin(), desk.ownWrites.end(), count) !=
                               desk.ownWrites.end();
                    },
                .bytesReceived = [&](std::int64_t) { return desk.received; },
                .readNow = [&] { ++desk.reads; },
                .targetWindow = [] { return std::optional<std::uint64_t>(kTarget); },
                .windowInFront = [&] { return desk.front; },
                .showWaitCue = [&](bool shown) { desk.cues.emplace_back(loop.uptime() - start, shown); },
            });
        // Script steps post their events before choose is called, so their times count from the
        // key.
        for (const auto& step : c.script) step(loop, desk);
        std::vector<std::pair<NewestCopyPaste::Choice, double>> chosen;
        rule.choose([&](const NewestCopyPaste::Choice& choice) {
            chosen.emplace_back(choice, loop.uptime() - start);
        });
        // Sixty seconds outlasts every script, including the 30 s sender.
        loop.advance(60);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].first.paste, c.pasted);
        // The choice carries the key's change count even where the clipboard has moved on since.
        EXPECT_EQ(chosen[0].first.changeCount, kKeyChange);
        // Within the looks' interval of the moment it could be known.
        EXPECT_GE(chosen[0].second, c.after - 1e-6);
        EXPECT_LE(chosen[0].second, c.after + NewestCopyPaste::kLookInterval + 1e-6);
        EXPECT_EQ(chosen[0].first.copyStillArriving, c.stillArriving);
        // readNow is asked for only when the copy at the key was unread.
        EXPECT_EQ(desk.reads, c.atKey == Copy::unread ? 1 : 0) << "a copy not adopted is read at once";
        EXPECT_FALSE(rule.isWaiting());
        // A cue shows once the wait reaches about kCueDelay and goes away at the moment of the
        // choice. A choice made sooner, as at 0.6 s, shows none.
        if (c.cue) {
            ASSERT_EQ(desk.cues.size(), 2u);
            EXPECT_NEAR(desk.cues[0].first, NewestCopyPaste::kCueDelay, NewestCopyPaste::kLookInterval);
            EXPECT_TRUE(desk.cues[0].second);
            EXPECT_FALSE(desk.cues[1].second) << "the sign stays after the paste";
            EXPECT_NEAR(desk.cues[1].first, chosen[0].second, 1e-6);
        } else {
            EXPECT_TRUE(desk.cues.empty());
        }
    }
}

// Two pastes waiting at once show one sign, taken away when the last is made; a rule that goes while one
// waits chooses nothing and leaves no sign behind.
TEST(NewestCopyPasteTest, OneSignForEveryWaitAndNoneLeftBehind) {
    SimMainLoop loop;
    Desk desk;
    std::vector<bool> cues;
    int chosen = 0;
    auto hooks = NewestCopyPaste::Hooks{
        .changeCount = [&] { return desk.present; },
        .copyState =
            [&](std::int64_t) {
                return NewestCopyPaste::CopyState{desk.copy, {}};
            },
        .bytesReceived = [&](std::int64_t) { return desk.received; },
        .showWaitCue = [&](bool shown) { cues.push_back(shown); },
    };
    {
        NewestCopyPaste rule(loop, hooks);
        // The sends capture desk by reference. desk outlives the rule, so they still run during
        // the advance after the rule is gone.
        sends(0.5, 10.0)(loop, desk);
        rule.choose([&](const NewestCopyPaste::Choice&) { ++chosen; });
        loop.advance(0.5);
        // A second wait is queued on the same rule half a second into the first.
        rule.choose([&](const NewestCopyPaste::Choice&) { ++chosen; });
        loop.advance(2.0);
        EXPECT_EQ(cues, std::vector<bool>{true});
    }
    // The rule is destroyed by now: neither callback ever runs, and its going took the one cue
    // away.
    loop.advance(30);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(cues, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace corvane
