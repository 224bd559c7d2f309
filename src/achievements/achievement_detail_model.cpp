/*
 * Implements the detail view's rules by passing the stored definition, value, stamp, locale and
 * time zone to the shared progress, appearance and date helpers. The model holds only its
 * constructor's arguments and offers no way to change them.
 */
#include "achievements/achievement_detail_model.h"

#include "texts/catalogue.h"

namespace corvane {

AchievementDetailModel::AchievementDetailModel(CorvaneAchievementDefinition definition,
                                               std::int64_t currentValue, std::optional<Date> unlockedAt,
                                               bool isCelebration, std::string localeID,
                                               std::string timeZoneID)
    : definition_(std::move(definition)),
      currentValue_(currentValue),
      unlockedAt_(unlockedAt),
      isCelebration_(isCelebration),
      localeID_(std::move(localeID)),
      timeZoneID_(std::move(timeZoneID)) {}

bool AchievementDetailModel::isUnlocked() const {
    // Both conditions are needed: value 90 against target 100 with a stamp is locked, and so is
    // value 100 with no stamp.
    return unlockedAt_.has_value() && currentValue_ >= definition_.target;
}

AchievementColor AchievementDetailModel::tierColor() const {
    return corvane::tierColor(definition_.tier);
}

AchievementDetailModel::Header AchievementDetailModel::header() const {
    // In celebration form this title and symbol replace the tier name, whatever the unlock state.
    if (isCelebration_) return {texts::achievementUnlockedTitle(), std::string("party.popper.fill")};
    return {localizedName(definition_.tier), std::nullopt};
}

AchievementProgress AchievementDetailModel::progress() const {
    return achievementProgress(currentValue_, definition_.target, localeID_);
}

std::optional<std::string> AchievementDetailModel::dateLine() const {
    if (!unlockedAt_) return std::nullopt;
    // Uses the same localeID as progress(), so the date and the numbers are written for the same
    // locale.
    return texts::achievementUnlockedDateFormat(formatUnlockDate(*unlockedAt_, localeID_, timeZoneID_));
}

std::string AchievementDetailModel::badgeAssetName() const {
    return corvane::badgeAssetName(definition_.id);
}

std::vector<AchievementShareItem> AchievementDetailModel::shareItems(bool badgeExists) const {
    std::vector<AchievementShareItem> items;
    // The image comes first when the artwork exists. With badgeExists false, only the single text
    // item "name\nsummary" is offered.
    if (badgeExists) items.push_back({AchievementShareItem::Kind::image, badgeAssetName(), {}});
    items.push_back({AchievementShareItem::Kind::text, {}, definition_.name + "\n" + definition_.summary});
    return items;
}

}  // namespace corvane
