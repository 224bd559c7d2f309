/*
 * Keeps the live usage snapshot. Each counted event is applied to a copy, any achievement whose
 * metric has reached its target is stamped, and the result is then published in a fixed order:
 * observers, then the stored bytes in the user defaults, then one unlock notification per new
 * stamp. The constructor loads the stored snapshot. A value it cannot decode is held in memory and
 * copied aside to a second key just before the first successful write, so overwriting the main key
 * never discards it. Unlock checks walk the definition table in order.
 */
#include "achievements/achievement_store.h"

#include <algorithm>
#include <limits>

#include "base/log.h"
#include "preferences/preferences.h"

namespace corvane {
namespace {

// A size_t may exceed the int64 maximum on some platforms, so the count is capped before the cast,
// which then never wraps.
std::int64_t clampedCount(std::size_t count) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(count, kMax));
}

// activeDays and sourceApps count distinct set members; the other metrics read a counter directly.
// plainTextPastes, richPastes, menuOpens and longestClip are recorded but read by no metric. An
// out-of-range metric value reads 0.
std::int64_t metricValue(const CorvaneAchievementSnapshot& s, CorvaneAchievementMetric metric) {
    switch (metric) {
        case CorvaneAchievementMetric::clipsCaptured:
            return s.clipsCaptured;
        case CorvaneAchievementMetric::pastes:
            return s.pastes;
        case CorvaneAchievementMetric::charactersPasted:
            return s.charactersPasted;
        case CorvaneAchievementMetric::appendCopies:
            return s.appendCopies;
        case CorvaneAchievementMetric::translations:
            return s.translations;
        case CorvaneAchievementMetric::snippetsCreated:
            return s.snippetsCreated;
        case CorvaneAchievementMetric::pins:
            return s.pins;
        case CorvaneAchievementMetric::activeDays:
            return clampedCount(s.activeDayKeys.size());
        case CorvaneAchievementMetric::sourceApps:
            return clampedCount(s.sourceBundleIDs.size());
        case CorvaneAchievementMetric::smartFolderPastes:
            return s.smartFolderPastes;
    }
    return 0;
}

}  // namespace

CorvaneAchievementStore::CorvaneAchievementStore(UserDefaults& defaults, NotificationCenter& notifications,
                                                 MainLoop& loop, DayKeyCalendar calendar)
    : defaults_(defaults), notifications_(notifications), loop_(loop), calendar_(std::move(calendar)) {
    // With nothing stored, snapshot_ keeps its zero value and unreadable_ stays empty.
    auto stored = defaults_.object(defaultsKey());
    if (!stored) return;
    std::optional<CorvaneAchievementSnapshot> decoded;
    // Only a data value is decoded. Any other type, or data that fails to decode, is held in
    // unreadable_ while snapshot_ starts from zero.
    if (const Bytes* data = stored->asData())
        decoded = CorvaneAchievementSnapshot::decode(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (decoded)
        snapshot_ = std::move(*decoded);
    else
        unreadable_ = std::move(*stored);
}

const char* CorvaneAchievementStore::defaultsKey() {
    return prefs::achievementSnapshot.key();
}

// Called before each write of the main key. If the aside key already holds a value, that older
// value stays and this one is dropped. Either way unreadable_ is cleared, so the copy happens at
// most once per process.
void CorvaneAchievementStore::keepUnreadableValueAside() {
    if (!unreadable_) return;
    // Progress that this version cannot read may be readable by another; never lose it silently.
    if (!defaults_.object(prefs::achievementSnapshotUnreadable.key())) {
        defaults_.set(prefs::achievementSnapshotUnreadable.key(), std::move(*unreadable_));
        logError(logAreas::achievements, "stored snapshot unreadable; kept aside");
    }
    unreadable_.reset();
}

void CorvaneAchievementStore::record(const Change& change) {
    // The change works on a copy, and snapshot_ is replaced in one assignment, so observers and
    // the stored bytes never see a half-applied change.
    CorvaneAchievementSnapshot next = snapshot_;
    if (change) change(next);
    // Every record call marks the current day active, even with an empty change, so any counted
    // event can raise activeDays.
    next.activeDayKeys.insert(dayKey(loop_.now()));

    std::vector<std::pair<const CorvaneAchievementDefinition*, Date>> unlocks;
    for (const auto& definition : CorvaneAchievementDefinition::all()) {
        // An id that already has a stamp is skipped. A stamp is therefore never moved or announced
        // again, even if the value drops below target and later rises.
        if (next.unlockedAt.contains(definition.id)) continue;
        if (metricValue(next, definition.metric) < definition.target) continue;
        // The stamp and its notification carry this same moment.
        const Date moment = loop_.now();
        next.unlockedAt[definition.id] = moment;
        unlocks.emplace_back(&definition, moment);
    }

    snapshot_ = std::move(next);
    const auto observers = observers_;  // an observer may remove itself
    for (const auto& [token, observer] : observers) observer(snapshot_);

    // If encoding fails, the in-memory snapshot and the observers already have the change, but
    // nothing is written. The unreadable value then stays held until the next successful write.
    if (auto encoded = snapshot_.encoded()) {
        keepUnreadableValueAside();
        defaults_.set(defaultsKey(), Bytes(encoded->begin(), encoded->end()));
    }

    // Posted only after the stored value is written, in table order, each with its id and stamp
    // moment.
    for (const auto& [definition, moment] : unlocks) {
        notifications_.post(Notification{kAchievementUnlockedNotification,
                                         notificationSender(),
                                         {{"achievementID", definition->id}, {"unlockedAt", moment}}});
    }
}

std::int64_t CorvaneAchievementStore::currentValue(const CorvaneAchievementDefinition& definition) const {
    return metricValue(snapshot_, definition.metric);
}

bool CorvaneAchievementStore::isUnlocked(const CorvaneAchievementDefinition& definition) const {
    // Same rule as the detail model: the stamp and the current value are both needed, so a stamp
    // whose metric now reads below target counts as locked.
    return snapshot_.unlockedAt.contains(definition.id) && currentValue(definition) >= definition.target;
}

// Counts rows that pass isUnlocked, so the result can be lower than the number of stamps.
int CorvaneAchievementStore::unlockedCount() const {
    const auto& table = CorvaneAchievementDefinition::all();
    return static_cast<int>(
        std::count_if(table.begin(), table.end(), [this](const auto& d) { return isUnlocked(d); }));
}

void CorvaneAchievementStore::recordCapture(std::size_t length,
                                            const std::optional<std::string>& bundleIdentifier) {
    // The length is capped to int64 before use. longestClip keeps the maximum seen, and a missing
    // or empty identifier does not count as a source app.
    const std::int64_t characters = clampedCount(length);
    record([&](CorvaneAchievementSnapshot& s) {
        s.clipsCaptured = saturatingAdd(s.clipsCaptured, 1);
        s.longestClip = std::max(s.longestClip, characters);
        if (bundleIdentifier && !bundleIdentifier->empty()) s.sourceBundleIDs.insert(*bundleIdentifier);
    });
}

void CorvaneAchievementStore::recordPaste(std::int64_t characters, bool plain, bool rich) {
    record([&](CorvaneAchievementSnapshot& s) {
        s.pastes = saturatingAdd(s.pastes, 1);
        // A negative character count adds nothing through saturatingAdd. plain and rich are
        // independent, so one paste may count toward both.
        s.charactersPasted = saturatingAdd(s.charactersPasted, characters);
        if (plain) s.plainTextPastes = saturatingAdd(s.plainTextPastes, 1);
        if (rich) s.richPastes = saturatingAdd(s.richPastes, 1);
    });
}

void CorvaneAchievementStore::recordAppendCopy() {
    record([](CorvaneAchievementSnapshot& s) { s.appendCopies = saturatingAdd(s.appendCopies, 1); });
}

void CorvaneAchievementStore::recordTranslation() {
    record([](CorvaneAchievementSnapshot& s) { s.translations = saturatingAdd(s.translations, 1); });
}

void CorvaneAchievementStore::recordSnippetCreated() {
    record([](CorvaneAchievementSnapshot& s) { s.snippetsCreated = saturatingAdd(s.snippetsCreated, 1); });
}

void CorvaneAchievementStore::recordPin() {
    record([](CorvaneAchievementSnapshot& s) { s.pins = saturatingAdd(s.pins, 1); });
}

void CorvaneAchievementStore::recordSmartFolderPaste() {
    record(
        [](CorvaneAchievementSnapshot& s) { s.smartFolderPastes = saturatingAdd(s.smartFolderPastes, 1); });
}

// menuOpens feeds no metric, but the call still marks the day active and can trigger unlocks.
void CorvaneAchievementStore::recordMenuOpen() {
    record([](CorvaneAchievementSnapshot& s) { s.menuOpens = saturatingAdd(s.menuOpens, 1); });
}

ObserverToken CorvaneAchievementStore::addSnapshotObserver(SnapshotObserver observer) {
    // Each call takes the counter's current value and then increments it, so successive tokens
    // differ.
    const ObserverToken token = nextObserverToken_++;
    observers_.emplace_back(token, std::move(observer));
    return token;
}

void CorvaneAchievementStore::removeSnapshotObserver(ObserverToken token) {
    // An unknown or already removed token changes nothing. A removal during notification takes
    // effect from the next record call, because record iterates a copy.
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

}  // namespace corvane
