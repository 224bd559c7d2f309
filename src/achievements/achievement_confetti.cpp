#include "achievements/achievement_confetti.h"

#include <cmath>

namespace corvane {

double confettiRandom(double n) {
    const double x = std::fabs(std::sin(n) * 10000.0);
    return x - std::floor(x);
}

std::size_t confettiPieces(double width, double height, double seconds, std::size_t colorCount,
                           std::array<ConfettiPiece, kConfettiPieceCount>& out) {
    // Without colours there is nothing to pick a piece's colour from (and no count to divide by).
    if (colorCount == 0) return 0;
    for (std::size_t i = 0; i < kConfettiPieceCount; ++i) {
        const double s = 2263.0 + 97.0 * static_cast<double>(i);
        const double speed = 0.1 + 0.1 * confettiRandom(s - 992);  // passes per second
        double phase = std::fmod(confettiRandom(s - 1736) + seconds * speed, 1.0);
        // A clock before 2001 gives a negative remainder; the piece keeps to its lane all the same.
        if (phase < 0) phase += 1.0;
        ConfettiPiece& piece = out[i];
        piece.x = confettiRandom(s) * width;
        piece.y = (height + 36.0) * phase - 18.0;
        piece.width = 5.0 + 7.0 * confettiRandom(s - 1364);
        piece.height = 8.0 + 9.0 * confettiRandom(s - 372);
        piece.colorIndex = i % colorCount;
    }
    return kConfettiPieceCount;
}

}  // namespace corvane
