// The confetti of a celebration as a pure function of the time: 54 pieces falling straight down, each
// derived from its index alone, so a frame needs no stored particles and a rebuilt view continues the
// same pattern.
#pragma once

#include <array>
#include <cstddef>

namespace corvane {

struct ConfettiPiece {
    double x = 0;  // left edge, 0…width
    double y = 0;  // top edge, −18…height + 18
    double width = 0;
    double height = 0;
    std::size_t colorIndex = 0;  // into the palette the pieces were made for
};

inline constexpr std::size_t kConfettiPieceCount = 54;
inline constexpr double kConfettiCornerRadius = 2;
inline constexpr double kConfettiOpacity = 0.88;

// The pseudo-random value of piece seeds: the fractional part of |sin(n) × 10000|.
double confettiRandom(double n);

// The pieces at `seconds` since 1 January 2001 for a canvas of `width` × `height` and a palette of
// `colorCount` colours. Writes the pieces to `out` and answers how many there are: none for an empty
// palette, else all 54.
std::size_t confettiPieces(double width, double height, double seconds, std::size_t colorCount,
                           std::array<ConfettiPiece, kConfettiPieceCount>& out);

}  // namespace corvane
