/*
 * Checks CorvaneAchievementStore, which reads a snapshot from user defaults, applies recorded
 * events, marks the local day, stamps and announces unlocks, saves, and informs snapshot
 * observers. The fixture builds a store over a simulated main loop, an in-memory defaults and a
 * loop-backed notification center, collecting published snapshots and unlock notifications.
 * Notifications reach the collector only once the loop runs, so tests call deliver() to see them.
 * Cases cover each recorder, one save and publication per call, local midnight, unlock order and
 * one-time stamping, what an observer sees, stamps below target, saturation, and unreadable stored
 * values.
 */
#include "achievements/achievement_store.h"

#include <gtest/gtest.h>

#include <limits>

#include "achievement_test_support.h"
#include "base/log.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane {
namespace {

using testing::bytesOf;
using testing::kMax;

// The defaults key under which an unreadable stored value is copied aside.
constexpr const char* kUnreadableKey = "corvane.achievementSnapshot.v1.unreadable";

// The id and stamp taken from one unlock notification; the defaulted == lets tests compare whole
// vectors.
struct Posted {
    std::string id;
    Date at;
    bool operator==(const Posted&) const = default;
};

// A store on the virtual clock (2025-12-09 10:13:20 UTC) in UTC, with its unlock notifications and
// snapshot publications collected.
class StoreFixture : public ::testing::Test {
  protected:
    // Removes the previous collector first, so a rebuilt store has exactly one. The collector
    // listens only to this store's sender and requires exactly the two userInfo entries. any_cast
    // throws if either one has a different type.
    void makeStore() {
        if (unlockObserver) center.removeObserver(*unlockObserver);
        store.emplace(defaults, center, loop, DayKeyCalendar("en_US", "UTC"));
        store->addSnapshotObserver([this](const CorvaneAchievementSnapshot& s) { published.push_back(s); });
        unlockObserver = center.addObserver(
            kAchievementUnlockedNotification, store->notificationSender(), [this](const Notification& n) {
                posted.push_back({std::any_cast<std::string>(n.userInfo.at("achievementID")),
                                  std::any_cast<Date>(n.userInfo.at("unlockedAt"))});
                EXPECT_EQ(n.userInfo.size(), 2u);
            });
    }
    // Must run before makeStore, because the store reads defaults when it is constructed.
    void seed(const CorvaneAchievementSnapshot& s) {
        defaults.set(CorvaneAchievementStore::defaultsKey(), bytesOf(*s.encoded()));
    }
    // Gives nullopt both when nothing is stored and when the stored bytes do not decode.
    std::optional<CorvaneAchievementSnapshot> saved() const {
        auto data = defaults.optionalData(CorvaneAchievementStore::defaultsKey());
        if (!data) return std::nullopt;
        return CorvaneAchievementSnapshot::decode(std::string(data->begin(), data->end()));
    }
    // Runs queued loop work so notifications posted through the loop reach observers, then returns
    // the collected ones and clears the list.
    std::vector<Posted> deliver() {
        loop.runPending();
        return std::exchange(posted, {});
    }

    SimMainLoop loop;
    LoopNotificationCenter center{loop};
    SimUserDefaults defaults;
    std::optional<CorvaneAchievementStore> store;
    std::vector<CorvaneAchievementSnapshot> published;
    std::vector<Posted> posted;
    std::optional<ObserverToken> unlockObserver;
};

TEST_F(StoreFixture, NamedChangesMoveTheirCounters) {
    struct Case {
        const char* what;
        std::function<void(CorvaneAchievementStore&)> call;
        std::function<void(CorvaneAchievementSnapshot&)> expected;
    };
    // Expected changes against a base of 10: a capture raises longestClip only when it is longer
    // (42 does, 3 does not) and adds a new, non-empty application id. A paste adds its character
    // count (12 makes 22), ignores a negative count, and bumps the plain and rich counters for
    // each flag set.
    const Case cases[] = {
        {"capture", [](auto& s) { s.recordCapture(42, std::string("XTerm")); },
         [](auto& s) {
             s.clipsCaptured = 11;
             s.longestClip = 42;
             s.sourceBundleIDs.insert("XTerm");
         }},
        {"shorter capture keeps the longest", [](auto& s) { s.recordCapture(3, std::nullopt); },
         [](auto& s) { s.clipsCaptured = 11; }},
        {"capture without an application", [](auto& s) { s.recordCapture(1, std::string()); },
         [](auto& s) { s.clipsCaptured = 11; }},
        {"capture from a known application", [](auto& s) { s.recordCapture(1, std::string("gedit")); },
         [](auto& s) { s.clipsCaptured = 11; }},
        {"plain paste", [](auto& s) { s.recordPaste(12, true, false); },
         [](auto& s) {
             s.pastes = 11;
             s.charactersPasted = 22;
             s.plainTextPastes = 11;
         }},
        {"rich and plain paste", [](auto& s) { s.recordPaste(0, true, true); },
         [](auto& s) {
             s.pastes = 11;
             s.plainTextPastes = 11;
             s.richPastes = 11;
         }},
        {"paste with a negative count", [](auto& s) { s.recordPaste(-5, false, true); },
         [](auto& s) {
             s.pastes = 11;
             s.richPastes = 11;
         }},
        {"append", [](auto& s) { s.recordAppendCopy(); }, [](auto& s) { s.appendCopies = 11; }},
        {"translation", [](auto& s) { s.recordTranslation(); }, [](auto& s) { s.translations = 11; }},
        {"snippet", [](auto& s) { s.recordSnippetCreated(); }, [](auto& s) { s.snippetsCreated = 11; }},
        {"pin", [](auto& s) { s.recordPin(); }, [](auto& s) { s.pins = 11; }},
        {"smart folder paste", [](auto& s) { s.recordSmartFolderPaste(); },
         [](auto& s) { s.smartFolderPastes = 11; }},
        {"menu open", [](auto& s) { s.recordMenuOpen(); }, [](auto& s) { s.menuOpens = 11; }},
        {"no change", [](auto& s) { s.record(); }, [](auto&) {}},
    };
    CorvaneAchievementSnapshot base;
    base.clipsCaptured = base.pastes = base.plainTextPastes = base.richPastes = base.charactersPasted = 10;
    base.appendCopies = base.translations = base.snippetsCreated = base.pins = base.smartFolderPastes = 10;
    base.menuOpens = base.longestClip = 10;
    base.sourceBundleIDs = {"gedit"};
    // The virtual clock's day is already in the set, so marking the day changes nothing here.
    base.activeDayKeys = {"2025-12-09"};
    // Every target is far away, so nothing unlocks and only the change shows.
    for (const auto& d : CorvaneAchievementDefinition::all()) base.unlockedAt[d.id] = Date::distantPast();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reseeding and rebuilding for each case keeps changes from piling up across cases.
        seed(base);
        makeStore();
        c.call(*store);
        auto expected = base;
        c.expected(expected);
        EXPECT_EQ(store->snapshot(), expected);
        EXPECT_EQ(saved(), expected);
    }
}

TEST_F(StoreFixture, RecordMarksTheDaySavesAndPublishesOncePerCall) {
    CorvaneAchievementSnapshot s;
    // Six earlier days plus the clock's day make 7, which reaches three-day-table's target.
    s.activeDayKeys = {"2025-12-01", "2025-12-02", "2025-12-03", "2025-12-04", "2025-12-05", "2025-12-06"};
    s.unlockedAt["retired-achievement"] = Date::fromSecondsSinceReferenceDate(5);
    seed(s);
    makeStore();
    store->record();
    EXPECT_TRUE(store->snapshot().activeDayKeys.contains("2025-12-09"));
    EXPECT_EQ(deliver(), (std::vector<Posted>{{"three-day-table", loop.now()}}));
    EXPECT_EQ(published.size(), 1u);
    // The same day again: nothing new, but still saved and published.
    defaults.remove(CorvaneAchievementStore::defaultsKey());
    store->record();
    EXPECT_EQ(store->snapshot().activeDayKeys.size(), 7u);
    EXPECT_EQ(saved(), store->snapshot());
    EXPECT_EQ(published.size(), 2u);
    EXPECT_TRUE(deliver().empty());
    // A stamp of an id the table lacks stays and counts for nothing.
    EXPECT_EQ(store->snapshot().unlockedAt.at("retired-achievement"), Date::fromSecondsSinceReferenceDate(5));
    // Only three-day-table counts; the stamp for an id not in the table does not.
    EXPECT_EQ(store->unlockedCount(), 1);
}

TEST_F(StoreFixture, ARecordJustAfterLocalMidnightCountsTheNewDay) {
    loop.setNow(Date::fromSecondsSince1970(1767222000.0 - 1));  // 23:59:59 in Berlin
    // Built without makeStore, so no notification collector is attached; only the day keys are
    // checked.
    store.emplace(defaults, center, loop, DayKeyCalendar("de_DE", "Europe/Berlin"));
    store->record();
    // Two seconds after 23:59:59 crosses local midnight, so the second record falls on a new day.
    loop.advance(2);
    store->record();
    EXPECT_EQ(store->snapshot().activeDayKeys, (std::set<std::string>{"2025-12-31", "2026-01-01"}));
}

TEST_F(StoreFixture, UnlocksAreStampedOnceInTableOrderAndAnnounced) {
    CorvaneAchievementSnapshot s;
    s.pastes = 99;
    seed(s);
    makeStore();
    // 99 + 1 reaches first-serving's target of 100, and the stamp is the loop's current time.
    store->recordPaste(1, true, false);
    const Date first = loop.now();
    EXPECT_EQ(store->snapshot().unlockedAt.at("first-serving"), first);
    EXPECT_EQ(deliver(), (std::vector<Posted>{{"first-serving", first}}));
    loop.advance(60);
    // A minute later the existing stamp is kept and nothing is announced.
    store->recordPaste(1, true, false);
    EXPECT_EQ(store->snapshot().unlockedAt.at("first-serving"), first);
    EXPECT_TRUE(deliver().empty());

    s.pastes = 5000;
    s.unlockedAt.clear();
    seed(s);
    makeStore();
    store->record();
    // A single record at 5000 pastes passes both first-serving (100) and regular (5000). They are
    // announced in table order with the same stamp.
    EXPECT_EQ(deliver(), (std::vector<Posted>{{"first-serving", loop.now()}, {"regular", loop.now()}}));
    EXPECT_EQ(store->unlockedCount(), 2);
}

TEST_F(StoreFixture, TheNotificationsObserverSeesTheNewSnapshot) {
    CorvaneAchievementSnapshot s;
    s.pins = 24;
    seed(s);
    makeStore();
    std::optional<std::int64_t> seen;
    const auto& bookmark = *CorvaneAchievementDefinition::find("bookmark");
    // A null sender receives from any sender. By the time of delivery the store already holds the
    // new value, reports the unlock and has saved, so the update and the save come before the
    // announcement.
    center.addObserver(kAchievementUnlockedNotification, nullptr, [&](const Notification&) {
        seen = store->currentValue(bookmark);
        EXPECT_TRUE(store->isUnlocked(bookmark));
        EXPECT_EQ(saved(), store->snapshot());
    });
    store->recordPin();
    deliver();
    EXPECT_EQ(seen, 25);
}

TEST_F(StoreFixture, AStampBelowItsTargetIsNotUnlockedNorStampedAgain) {
    CorvaneAchievementSnapshot s;
    s.pins = 3;
    s.unlockedAt["bookmark"] = Date::fromSecondsSinceReferenceDate(100);
    seed(s);
    makeStore();
    const auto& bookmark = *CorvaneAchievementDefinition::find("bookmark");
    // A stamp alone does not unlock while pins (3) are below the target (25).
    EXPECT_FALSE(store->isUnlocked(bookmark));
    // After reaching 30 pins the old stamp stays as it was, and no notification is posted.
    store->record([](CorvaneAchievementSnapshot& x) { x.pins = 30; });
    EXPECT_EQ(store->snapshot().unlockedAt.at("bookmark"), Date::fromSecondsSinceReferenceDate(100));
    EXPECT_TRUE(store->isUnlocked(bookmark));
    EXPECT_TRUE(deliver().empty());
}

TEST_F(StoreFixture, CountersSaturateAtTheTopOfTheRange) {
    CorvaneAchievementSnapshot s;
    s.pastes = kMax;
    s.charactersPasted = kMax - 3;
    s.clipsCaptured = kMax;
    s.menuOpens = kMax;
    seed(s);
    makeStore();
    store->recordPaste(kMax, true, true);
    // A size_t maximum length clamps longestClip to the int64 maximum.
    store->recordCapture(std::numeric_limits<std::size_t>::max(), std::nullopt);
    store->recordMenuOpen();
    EXPECT_EQ(store->snapshot().pastes, kMax);
    EXPECT_EQ(store->snapshot().charactersPasted, kMax);
    EXPECT_EQ(store->snapshot().clipsCaptured, kMax);
    EXPECT_EQ(store->snapshot().longestClip, kMax);
    EXPECT_EQ(store->snapshot().menuOpens, kMax);
    // Counters that were not at the top still advance, from 0 to 1.
    EXPECT_EQ(store->snapshot().plainTextPastes, 1);
}

TEST_F(StoreFixture, AnUnreadableStoredValueStartsFromZeroAndIsKeptAsideOnce) {
    std::vector<std::string> lines;
    setLogSink([&](LogStream, std::string_view line) { lines.emplace_back(line); });
    std::string missingKey = *CorvaneAchievementSnapshot::zero().encoded();
    // 14 is the length of "\"menuOpens\":0,", so this removes one required key.
    missingKey.replace(missingKey.find("\"menuOpens\":0,"), 14, "");
    struct Case {
        const char* what;
        DefaultsValue stored;
    };
    // Three unreadable forms: JSON missing a key, bytes that are not JSON, and a string stored
    // where data is expected.
    const Case cases[] = {
        {"a key missing", bytesOf(missingKey)},
        {"not JSON", bytesOf("\xff\xfe garbage")},
        {"not data", DefaultsValue(std::string(*CorvaneAchievementSnapshot::zero().encoded()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears any earlier copy so that each case starts with nothing kept aside.
        defaults.remove(kUnreadableKey);
        lines.clear();
        defaults.set(CorvaneAchievementStore::defaultsKey(), c.stored);
        makeStore();
        EXPECT_EQ(store->snapshot(), CorvaneAchievementSnapshot::zero());
        EXPECT_EQ(defaults.object(CorvaneAchievementStore::defaultsKey()), c.stored)
            << "left alone until a record";
        EXPECT_FALSE(defaults.object(kUnreadableKey));
        store->recordPin();
        store->recordPin();
        // The first record copies the original value aside and overwrites the main key; the second
        // neither copies again nor logs.
        EXPECT_EQ(defaults.object(kUnreadableKey), c.stored);
        EXPECT_EQ(saved()->pins, 2);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "[Corvane Achievements] error: stored snapshot unreadable; kept aside\n"}));
    }
    // A copy kept aside earlier is never replaced.
    defaults.set(kUnreadableKey, bytesOf("older"));
    // "newer" is unreadable too, yet the older copy kept aside stays.
    defaults.set(CorvaneAchievementStore::defaultsKey(), bytesOf("newer"));
    makeStore();
    store->record();
    EXPECT_EQ(defaults.object(kUnreadableKey), DefaultsValue(bytesOf("older")));
    // A readable value is never copied.
    defaults.remove(kUnreadableKey);
    // The previous record saved a readable snapshot, so this store reads it and copies nothing
    // aside.
    makeStore();
    store->record();
    EXPECT_FALSE(defaults.object(kUnreadableKey));
    // Resets the sink, because the lambda refers to lines, a local that ends with this test.
    setLogSink(nullptr);
}

}  // namespace
}  // namespace corvane
