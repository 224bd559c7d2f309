// What a paste of the newest clip pastes while the copy the clipboard holds is still being read, on the
// virtual clock: the clipboard as it is only for a copy whose read has ended and was accepted, and
// otherwise the newest clip recorded, once the read has ended or its wait, bounded from the ask, is over.
#include "paste/newest_copy_paste.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_main_loop.h"

namespace corvane {
namespace {

using PresentCopy = NewestCopyPaste::PresentCopy;
using Paste = NewestCopyPaste::Paste;

// The capture's read of the copy the clipboard holds, as scripted by a case.
struct ScriptedRead {
    PresentCopy atPaste = PresentCopy::ended;
    // When the read ends after the paste was asked for, and what it comes to then; never without one.
    std::optional<double> endsAfter;
    PresentCopy comesTo = PresentCopy::ended;
};

struct Case {
    const char* name;
    ScriptedRead read;
    Paste pasted;
    double after;  // seconds from the paste's ask to its choice
    bool waits;    // for the read
};

TEST(NewestCopyPasteTest, PastesTheClipboardAsItIsOnlyForACopyWhoseReadEndedAccepted) {
    const double bound = NewestCopyPaste::kReadWait;
    constexpr auto kEnded = PresentCopy::ended;
    constexpr auto kUnderWay = PresentCopy::readUnderWay;
    constexpr auto kInCheck = PresentCopy::acceptedInCheck;
    const std::vector<Case> cases = {
        {"nothing left to read", {kEnded, std::nullopt, kEnded}, Paste::newestRecordedClip, 0, false},
        {"read ended and accepted, its picture still checked",
         {kInCheck, std::nullopt, kInCheck},
         Paste::copyInCheck,
         0,
         false},
        {"read under way, then accepted with its picture to check",
         {kUnderWay, 0.4, kInCheck},
         Paste::copyInCheck,
         0.4,
         true},
        {"read under way, then accepted and recorded",
         {kUnderWay, 0.4, kEnded},
         Paste::newestRecordedClip,
         0.4,
         true},
        {"read under way, then found secret or refused",
         {kUnderWay, 1.5, kEnded},
         Paste::newestRecordedClip,
         1.5,
         true},
        {"read that never ends within the bound",
         {kUnderWay, std::nullopt, kEnded},
         Paste::newestRecordedClip,
         bound,
         true},
        {"read that ends only after the bound",
         {kUnderWay, bound + 1, kInCheck},
         Paste::newestRecordedClip,
         bound,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimMainLoop loop;
        const Date asked = loop.now();
        PresentCopy present = c.read.atPaste;
        std::vector<std::string> calls;
        if (c.read.endsAfter) loop.postAfter(*c.read.endsAfter, [&] { present = c.read.comesTo; });
        NewestCopyPaste rule(loop, NewestCopyPaste::Hooks{
                                       .presentCopy = [&] { return present; },
                                       .whenReadEnds =
                                           [&](double seconds, std::function<void()> then) {
                                               calls.push_back("wait " + std::to_string(seconds));
                                               // Told a moment after the read ends, or once the wait's own
                                               // bound is over.
                                               loop.postAfter(c.read.endsAfter ? *c.read.endsAfter : seconds,
                                                              then);
                                           },
                                   });
        std::vector<std::pair<Paste, double>> chosen;
        rule.choose([&](Paste paste) { chosen.emplace_back(paste, loop.now().secondsSince(asked)); });
        loop.advance(bound + 3);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].first, c.pasted);
        EXPECT_NEAR(chosen[0].second, c.after, 1e-3);
        const std::vector<std::string> expected =
            c.waits ? std::vector<std::string>{"wait " + std::to_string(bound)} : std::vector<std::string>{};
        EXPECT_EQ(calls, expected);
    }
}

// The rule goes with its owner: a read that ends later chooses nothing.
TEST(NewestCopyPasteTest, ChoosesNothingOnceGone) {
    SimMainLoop loop;
    PresentCopy present = PresentCopy::readUnderWay;
    std::function<void()> readEnded;
    bool chosen = false;
    {
        NewestCopyPaste rule(
            loop, NewestCopyPaste::Hooks{
                      .presentCopy = [&] { return present; },
                      .whenReadEnds = [&](double, std::function<void()> then) { readEnded = then; },
                  });
        rule.choose([&](Paste) { chosen = true; });
    }
    present = PresentCopy::ended;
    readEnded();
    loop.advance(NewestCopyPaste::kReadWait + 1);
    EXPECT_FALSE(chosen);
}

}  // namespace
}  // namespace corvane
