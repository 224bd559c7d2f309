/*
 * Turns an achievement tier into its colour and header symbol, and supplies the shared confetti
 * palette and each achievement's badge asset name; both tier switches fall back to the quick
 * tier's values.
 */
#include "achievements/achievement_appearance.h"

namespace corvane {

AchievementColor tierColor(CorvaneAchievementTier tier) {
    switch (tier) {
        case CorvaneAchievementTier::quick:
            return {0, 168, 150};
        case CorvaneAchievementTier::medium:
            return {20, 122, 245};
        case CorvaneAchievementTier::legendary:
            return {157, 80, 221};
    }
    // A tier matching no case, such as an out-of-range value cast from an integer, gets the quick
    // tier's colour.
    return {0, 168, 150};
}

std::string_view tierSymbol(CorvaneAchievementTier tier) {
    switch (tier) {
        case CorvaneAchievementTier::quick:
            return "sparkle";
        case CorvaneAchievementTier::medium:
            return "medal.fill";
        case CorvaneAchievementTier::legendary:
            return "crown.fill";
    }
    return "sparkle";
}

const std::vector<AchievementColor>& confettiPalette() {
    // Built once, on the first call, and handed out by reference, so every caller reads the same
    // vector.
    static const std::vector<AchievementColor> palette = {
        {255, 64, 129},  // pink
        {255, 149, 0},   // orange
        {245, 200, 0},   // yellow
        {0, 199, 170},   // mint
        {50, 180, 230},  // cyan
        {20, 122, 245},  // blue
        {157, 80, 221},  // purple
    };
    return palette;
}

std::string badgeAssetName(std::string_view achievementID) {
    return "Achievement." + std::string(achievementID);
}

}  // namespace corvane
