/*
 * Checks AchievementDetailModel, which turns a definition, a current value, an optional unlock
 * stamp and a celebration flag into what the detail view shows. That covers unlock state, progress
 * fraction and text, the date line, badge styling, header, confetti and share items. A table of
 * cases pins unlock and progress at the edges: zero, negative and maximal targets and values.
 * Other tests pin the date format, the header for each mode and tier, the tier colours, share item
 * order, and AchievementShareGate, which allows one pending share request at a time.
 */
#include "achievements/achievement_detail_model.h"

#include <gtest/gtest.h>

#include <limits>

#include "achievement_test_support.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::kMax;
using testing::row;

const Date kStamp = Date::fromSecondsSinceReferenceDate(787000000);  // 2025-12-09 19:06:40 UTC

// Copies the first-serving row and overrides only the target and tier, so name, summary and symbol
// stay fixed across cases.
CorvaneAchievementDefinition withTarget(std::int64_t target,
                                        CorvaneAchievementTier tier = CorvaneAchievementTier::quick) {
    auto d = row("first-serving");
    d.target = target;
    d.tier = tier;
    return d;
}

// Fixing the locale to en-US and the zone to UTC makes number grouping (commas) and the date line
// reproducible.
AchievementDetailModel model(const CorvaneAchievementDefinition& d, std::int64_t value,
                             std::optional<Date> at, bool celebration = false) {
    return AchievementDetailModel(d, value, at, celebration, "en-US", "UTC");
}

struct DetailCase {
    const char* name;
    std::int64_t target;
    std::int64_t value;
    std::optional<Date> at;
    bool unlocked;
    double fraction;
    const char* text;
    bool dateLine;
};

TEST(AchievementDetailModel, UnlockProgressAndDateFollowTheTable) {
    // A row unlocks only with both a stamp and value ≥ target, as "reached without a stamp" and
    // "stamp below the target" show. The text shows the smaller of value and target, so 150 shows
    // as 100 and 3 with target −5 shows as −5. The fraction is clamped to [0, 1] with a target
    // below 1 divided as 1: 5 / 1 gives 1.0, 0 / 1 gives 0.0, and −7 clamps to 0.0.
    const DetailCase cases[] = {
        {"stamped and reached", 100, 100, kStamp, true, 1.0, "100 / 100", true},
        {"no stamp", 100, 40, std::nullopt, false, 0.4, "40 / 100", false},
        {"reached without a stamp", 100, 150, std::nullopt, false, 1.0, "100 / 100", false},
        {"stamp below the target", 100, 99, kStamp, false, 0.99, "99 / 100", true},
        {"target 0 divides by 1", 0, 5, std::nullopt, false, 1.0, "0 / 0", false},
        {"target 0, value 0", 0, 0, kStamp, true, 0.0, "0 / 0", true},
        {"grouped, part way", 25000, 12345, std::nullopt, false, 0.4938, "12,345 / 25,000", false},
        {"grouped, past the target", 25000, 30000, kStamp, true, 1.0, "25,000 / 25,000", true},
        {"negative value", 100, -7, std::nullopt, false, 0.0, "-7 / 100", false},
        {"the largest value", 100, kMax, kStamp, true, 1.0, "100 / 100", true},
        {"the largest target", kMax, kMax, kStamp, true, 1.0,
         "9,223,372,036,854,775,807 / 9,223,372,036,854,775,807", true},
        {"negative target", -5, 3, std::nullopt, false, 1.0, "-5 / -5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = model(withTarget(c.target), c.value, c.at);
        EXPECT_EQ(m.isUnlocked(), c.unlocked);
        // The Share button appears exactly when the achievement is unlocked.
        EXPECT_EQ(m.showsShareButton(), c.unlocked);
        EXPECT_NEAR(m.progress().fraction, c.fraction, 1e-9);
        EXPECT_EQ(m.progress().text, c.text);
        EXPECT_EQ(m.dateLine().has_value(), c.dateLine);
        // Locked badges are desaturated to 0.12, faded to 0.55 and drawn without a shadow.
        EXPECT_EQ(m.badgeSaturation(), c.unlocked ? 1.0 : 0.12);
        EXPECT_EQ(m.badgeOpacity(), c.unlocked ? 1.0 : 0.55);
        EXPECT_EQ(m.badgeShadowOpacity(), c.unlocked ? 0.28 : 0.0);
    }
}

TEST(AchievementDetailModel, TheDateLineFillsTheFormatWithALongDateAndShortTime) {
    const auto line = model(row("bookmark"), 25, kStamp).dateLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, texts::achievementUnlockedDateFormat("December 9, 2025 at 7:06\u202FPM"))
        << "got " << *line;
    // Dates far from today still give a line.
    for (Date far : {Date::distantPast(), Date::distantFuture(), Date::fromSecondsSince1970(-1e18),
                     Date::fromSecondsSince1970(1e18)}) {
        // Formatting must still give a non-empty line at the extremes, including ±1e18 seconds.
        const auto farLine = model(row("bookmark"), 25, far).dateLine();
        ASSERT_TRUE(farLine);
        EXPECT_FALSE(farLine->empty());
    }
}

TEST(AchievementDetailModel, HeaderAndConfettiDependOnTheMode) {
    // Celebration mode shows the unlocked title with a symbol and turns confetti on. Detail mode,
    // in the loop below, shows the tier name without a symbol and no confetti.
    const auto celebration = model(row("little-stack"), 250, kStamp, true);
    EXPECT_EQ(celebration.header(), (AchievementDetailModel::Header{texts::achievementUnlockedTitle(),
                                                                    std::string("party.popper.fill")}));
    EXPECT_TRUE(celebration.showsConfetti());
    const struct {
        CorvaneAchievementTier tier;
        const std::string& title;
    } tiers[] = {{CorvaneAchievementTier::quick, texts::achievementsTierQuick()},
                 {CorvaneAchievementTier::medium, texts::achievementsTierMedium()},
                 {CorvaneAchievementTier::legendary, texts::achievementsTierLegendary()}};
    for (const auto& t : tiers) {
        const auto detail = model(withTarget(10, t.tier), 0, std::nullopt);
        EXPECT_EQ(detail.header(), (AchievementDetailModel::Header{t.title, std::nullopt}));
        EXPECT_FALSE(detail.showsConfetti());
        EXPECT_EQ(detail.tierColor(), tierColor(t.tier));
    }
}

TEST(AchievementDetailModel, TierColoursAreDistinctAndLegibleOnLightAndDark) {
    // Rec. 709 luminance weights; the bounds of 60 and 180 imply channels on a 0–255 scale.
    auto luminance = [](AchievementColor c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; };
    const auto mint = tierColor(CorvaneAchievementTier::quick);
    const auto blue = tierColor(CorvaneAchievementTier::medium);
    const auto purple = tierColor(CorvaneAchievementTier::legendary);
    EXPECT_NE(mint, blue);
    EXPECT_NE(blue, purple);
    EXPECT_NE(mint, purple);
    for (auto c : {mint, blue, purple}) {
        EXPECT_GT(luminance(c), 60) << "too dark for a dark window";
        EXPECT_LT(luminance(c), 180) << "too light for a light window";
    }
    // Rough hue checks: quick leans green, medium leans blue, and legendary has more red than
    // green.
    EXPECT_GT(mint.green, mint.red);
    EXPECT_GT(blue.blue, blue.red);
    EXPECT_GT(purple.red, purple.green);
    // Seven colours, the same palette size the confetti tests use.
    EXPECT_EQ(confettiPalette().size(), 7u);
}

TEST(AchievementDetailModel, ShareOffersTheBadgeWhenItExistsThenTheText) {
    const auto m = model(row("little-stack"), 250, kStamp, true);
    const std::string text = row("little-stack").name + "\n" + row("little-stack").summary;
    EXPECT_EQ(m.badgeAssetName(), "Achievement.little-stack");
    // With the badge image available, the image comes first and then the text. Without it, only
    // the text is offered. The text is the name, a newline and the summary.
    EXPECT_EQ(m.shareItems(true), (std::vector<AchievementShareItem>{
                                      {AchievementShareItem::Kind::image, "Achievement.little-stack", {}},
                                      {AchievementShareItem::Kind::text, {}, text}}));
    EXPECT_EQ(m.shareItems(false),
              (std::vector<AchievementShareItem>{{AchievementShareItem::Kind::text, {}, text}}));
}

TEST(AchievementShareGate, OnePendingRequestAtATime) {
    AchievementShareGate gate;
    // request() succeeds only while no request is pending, and presented() clears the pending one.
    EXPECT_TRUE(gate.request());
    EXPECT_FALSE(gate.request()) << "a second press while the first waits queues nothing";
    EXPECT_TRUE(gate.isPresenting());
    gate.presented();
    EXPECT_FALSE(gate.isPresenting());
    EXPECT_TRUE(gate.request()) << "once shown, Share works anew";
}

}  // namespace
}  // namespace corvane
