/*
 * Checks the confetti generator, which takes a canvas size, a time in seconds and a palette size,
 * fills a fixed array of pieces and returns how many it made. The tests pin the ranges at any
 * time, that the output is deterministic, a hand trace of the first piece, the straight fall with
 * a wrap above the top, and palettes of zero or one colour.
 */
#include "achievements/achievement_confetti.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

using Pieces = std::array<ConfettiPiece, kConfettiPieceCount>;

// The times include zero, a fraction, a large value, one a few milliseconds later and a negative
// time, so the phase must stay in range for all of them.
TEST(AchievementConfetti, FiftyFourPiecesWithinTheirRangesAtAnyTime) {
    const double W = 520, H = 570;
    for (double t : {0.0, 0.5, 1.0, 787000000.0, 787000000.016, 1e9 + 0.25, -3600.0}) {
        SCOPED_TRACE(t);
        Pieces pieces;
        ASSERT_EQ(confettiPieces(W, H, t, 7, pieces), 54u);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto& p = pieces[i];
            EXPECT_GE(p.x, 0);
            EXPECT_LT(p.x, W);
            // A piece travels from 18 above the top to 18 below the bottom, so one pass spans H +
            // 36, which is 606 for H = 570.
            EXPECT_GE(p.y, -18);
            EXPECT_LT(p.y, H + 18);
            // These bounds match 5 + 7·r and 8 + 9·r with r in [0, 1).
            EXPECT_GE(p.width, 5);
            EXPECT_LT(p.width, 12);
            EXPECT_GE(p.height, 8);
            EXPECT_LT(p.height, 17);
            // Colours cycle by index, so with 7 colours piece 8 takes colour 8 % 7 = 1.
            EXPECT_EQ(p.colorIndex, i % 7);
        }
    }
}

TEST(AchievementConfetti, TheSameInputGivesTheSamePieces) {
    Pieces a, b;
    confettiPieces(520, 570, 787000000.5, 7, a);
    confettiPieces(520, 570, 787000000.5, 7, b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].width, b[i].width);
        EXPECT_EQ(a[i].height, b[i].height);
    }
    // The first piece by hand: s = 2263.
    const double s = 2263;
    // Pseudo-random fraction in [0, 1): the fractional part of |sin(n)| · 10000, so the same n
    // always gives the same value.
    auto r = [](double n) {
        const double x = std::fabs(std::sin(n) * 10000);
        return x - std::floor(x);
    };
    EXPECT_DOUBLE_EQ(a[0].x, r(s) * 520);
    EXPECT_DOUBLE_EQ(a[0].width, 5 + 7 * r(s - 1364));
    EXPECT_DOUBLE_EQ(a[0].height, 8 + 9 * r(s - 372));
    // The speed 0.1 + 0.1·r is between 0.1 and 0.2 passes per second, so one pass lasts 5 to 10
    // seconds. fmod keeps only the position within the current pass.
    const double phase = std::fmod(r(s - 1736) + 787000000.5 * (0.1 + 0.1 * r(s - 992)), 1.0);
    // This maps a phase in [0, 1) onto [-18, 588).
    EXPECT_DOUBLE_EQ(a[0].y, 606 * phase - 18);
}

TEST(AchievementConfetti, APieceFallsStraightDownAndReappearsAboveTheTop) {
    const double H = 570;
    Pieces before, after;
    confettiPieces(520, H, 787000000.0, 7, before);
    // Step in small increments until piece 0 wraps; it falls monotonically until then.
    double t = 787000000.0;
    double lastY = before[0].y;
    bool wrapped = false;
    // 2000 steps of 0.01 s cover 20 s, twice the longest pass, so a wrap must happen within the
    // loop.
    for (int step = 0; step < 2000 && !wrapped; ++step) {
        t += 0.01;
        confettiPieces(520, H, t, 7, after);
        EXPECT_EQ(after[0].x, before[0].x) << "no drift";
        // Pieces only move down, so a smaller y can only mean the piece wrapped.
        if (after[0].y < lastY) {
            wrapped = true;
            // At the top speed a piece moves 0.2 · 606 · 0.01 ≈ 1.2 per step, so a margin of 5
            // leaves room for the last step before the wrap.
            EXPECT_GT(lastY, H + 18 - 5) << "it left at the bottom";
            EXPECT_LT(after[0].y, -18 + 5) << "and came back 18 above the top";
        }
        lastY = after[0].y;
    }
    EXPECT_TRUE(wrapped) << "a pass takes at most 10 s";
}

TEST(AchievementConfetti, PalettesOfNoneAndOneColour) {
    Pieces pieces;
    // An empty palette must give no pieces, because a colour index would have no valid value.
    EXPECT_EQ(confettiPieces(520, 570, 787000000.0, 0, pieces), 0u);
    ASSERT_EQ(confettiPieces(520, 570, 787000000.0, 1, pieces), 54u);
    for (const auto& p : pieces) EXPECT_EQ(p.colorIndex, 0u);
    // A canvas of no size still gives finite pieces.
    ASSERT_EQ(confettiPieces(0, 0, 787000000.0, 7, pieces), 54u);
    for (const auto& p : pieces) EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
}  // namespace corvane
