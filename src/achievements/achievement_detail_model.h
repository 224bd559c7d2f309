// Every rule of the achievement detail view, without a display: whether it shows as unlocked, its tier
// colour, the header, the progress, the date line, which buttons show and what Share offers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_appearance.h"
#include "achievements/achievement_definition.h"
#include "achievements/achievement_progress.h"
#include "base/dates.h"

namespace corvane {

// One thing Share hands on, in the order offered: the badge image (only when the artwork exists), then
// the text of the name, a line feed and the summary.
struct AchievementShareItem {
    enum class Kind { image, text };
    Kind kind = Kind::text;
    std::string assetName;  // image: the badge asset
    std::string text;       // text: what is copied

    bool operator==(const AchievementShareItem&) const = default;
};

class AchievementDetailModel {
  public:
    struct Header {
        std::string title;
        std::optional<std::string> symbol;  // the celebration's "party.popper.fill"; none for a tier name
        bool operator==(const Header&) const = default;
    };

    // `localeID` and `timeZoneID` pick how numbers and the date are written (empty: the process's).
    AchievementDetailModel(CorvaneAchievementDefinition definition, std::int64_t currentValue,
                           std::optional<Date> unlockedAt, bool isCelebration, std::string localeID = {},
                           std::string timeZoneID = {});

    const CorvaneAchievementDefinition& definition() const { return definition_; }
    std::int64_t currentValue() const { return currentValue_; }
    const std::optional<Date>& unlockedAt() const { return unlockedAt_; }
    bool isCelebration() const { return isCelebration_; }

    // A date and the value at or past the target: a stamp alone (a value that fell back) is locked.
    bool isUnlocked() const;
    AchievementColor tierColor() const;
    Header header() const;
    AchievementProgress progress() const;
    // The unlock date line whenever a date is present, unlocked or not.
    std::optional<std::string> dateLine() const;
    bool showsShareButton() const { return isUnlocked(); }
    bool showsConfetti() const { return isCelebration_; }
    std::string badgeAssetName() const;
    std::vector<AchievementShareItem> shareItems(bool badgeExists) const;

    // Badge look: full colour with its tinted shadow when unlocked, desaturated and faded otherwise.
    double badgeSaturation() const { return isUnlocked() ? 1.0 : 0.12; }
    double badgeOpacity() const { return isUnlocked() ? 1.0 : 0.55; }
    double badgeShadowOpacity() const { return isUnlocked() ? 0.28 : 0.0; }

  private:
    CorvaneAchievementDefinition definition_;
    std::int64_t currentValue_;
    std::optional<Date> unlockedAt_;
    bool isCelebration_;
    std::string localeID_;
    std::string timeZoneID_;
};

// One share request at a time: a press while one waits on the main loop queues nothing more; once the
// queued request has shown its picker, Share works anew.
class AchievementShareGate {
  public:
    // True when this press should queue the presentation.
    bool request() {
        if (isPresenting_) return false;
        isPresenting_ = true;
        return true;
    }
    // The queued presentation ran (or its view went away).
    void presented() { isPresenting_ = false; }
    bool isPresenting() const { return isPresenting_; }

  private:
    bool isPresenting_ = false;
};

}  // namespace corvane
