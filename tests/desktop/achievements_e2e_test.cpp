// Usage counting in the running application: a copy from another application's window moves the stored
// snapshot, stamps what it reaches and survives a restart; an unreadable stored value is kept aside.
#include <gtest/gtest.h>

#include <string>

#include "base/base64.h"
#include "base/files.h"
#include "base/json_fields.h"
#include "corvane_session.h"
#include "helper_window.h"
#include "platform/desktop/ewmh_workspace.h"

namespace corvane {
namespace {

using testing::CorvaneSession;

// Key of the usage snapshot in the session's defaults file; the kept-aside copy of an unreadable
// value uses this key plus ".unreadable".
constexpr const char* kKey = "corvane.achievementSnapshot.v1";

// Wraps raw bytes as a typed "data" entry whose value is base64, so any bytes, including ones that
// are not valid UTF-8, fit inside a JSON string.
std::string dataEntry(const std::string& bytes) {
    return R"({"type": "data", "value": ")" + base64Encode(Bytes(bytes.begin(), bytes.end())) + R"("})";
}

// Replaces the whole defaults file with exactly two entries: the launch-at-login flag set to true
// and the snapshot holding `storedBytes`.
void seedStoredBytes(CorvaneSession& session, const std::string& storedBytes) {
    writeFileAtomically(session.defaultsFile(),
                        R"({"launchAtLoginPromptShown": {"type": "bool", "value": true}, ")" +
                            std::string(kKey) + "\": " + dataEntry(storedBytes) + "}");
}

// Gives nullopt when the file is missing, is not JSON or lacks `key`, so a polling caller treats
// each of these as "not written yet".
std::optional<JsonValue> storedEntry(const CorvaneSession& session, const std::string& key) {
    auto text = readWholeFile(session.defaultsFile());
    if (!text) return std::nullopt;
    auto document = decodeJson(*text);
    if (!document || !document->contains(key)) return std::nullopt;
    return (*document)[key];
}

// Unwraps an entry in three steps: the value must be a string, must decode as base64, and the
// decoded bytes must parse as JSON; a failure at any step gives nullopt.
std::optional<JsonValue> storedSnapshot(const CorvaneSession& session) {
    auto entry = storedEntry(session, kKey);
    if (!entry || !entry->contains("value") || !(*entry)["value"].is_string()) return std::nullopt;
    auto bytes = base64Decode((*entry)["value"].get<std::string>());
    if (!bytes) return std::nullopt;
    return decodeJson(std::string(bytes->begin(), bytes->end()));
}

// Puts a helper window of another process in front and starts the session.
struct Scene {
    // `started` is true only if the helper has a positive pid, becomes the frontmost application
    // within the wait, and the session then starts; short-circuiting means the session is never
    // started when the window does not come to the front.
    explicit Scene(CorvaneSession& session) : window(options()) {
        EwmhWorkspace workspace;
        started = window.pid() > 0 &&
                  testing::waitUntil(
                      [&] {
                          auto front = workspace.frontmostApplication();
                          return front && front->processIdentifier == window.pid();
                      },
                      10) &&
                  session.start();
    }
    // The window class set here is the id the first test expects to find in "sourceBundleIDs".
    static testing::HelperWindowOptions options() {
        testing::HelperWindowOptions o("Notes", "text");
        o.windowClass = "NotesHelper";
        return o;
    }
    testing::HelperWindow window;
    bool started = false;
};

// One copy, recorded: once start() returned, the launch is done and the next copy counts.
bool copyAndWaitUntilRecorded(CorvaneSession& session, const std::string& text = "counted copy") {
    // Fails if either xclip fails or the text never shows up in the session's history.
    return testing::copyWithXclip(text) && session.waitForHistoryText(text);
}

TEST(AchievementsEndToEnd, ACopyMovesTheStoredSnapshotAndStampsWhatItReaches) {
    CorvaneSession session;
    seedStoredBytes(
        session,
        R"({"clipsCaptured":249,"pastes":0,"plainTextPastes":0,"richPastes":0,"charactersPasted":0,)"
        R"("appendCopies":0,"translations":0,"snippetsCreated":0,"pins":0,"smartFolderPastes":0,"menuOpens":0,)"
        R"("longestClip":0,"sourceBundleIDs":[],"activeDayKeys":["2020-01-01","2020-01-02","2020-01-03",)"
        R"("2020-01-04","2020-01-05","2020-01-06"],"unlockedAt":{}})");
    Scene scene(session);
    ASSERT_TRUE(scene.started);
    ASSERT_TRUE(copyAndWaitUntilRecorded(session));
    // Taken only once the copy is recorded; the unlock stamps must fall within 2.0 of it.
    const double copiedAt = Date::systemNow().secondsSinceReferenceDate();

    std::optional<JsonValue> snapshot;
    // Polls until the count moves, because the snapshot is written some time after the copy is
    // recorded.
    ASSERT_TRUE(testing::waitUntil([&] {
        snapshot = storedSnapshot(session);
        return snapshot && snapshot->value("clipsCaptured", 0) >= 250;
    }));
    // The seeded 249 plus this one copy gives exactly 250; a larger value would mean the copy was
    // counted twice.
    EXPECT_EQ(snapshot->value("clipsCaptured", 0), 250);
    // The six seeded day keys plus one for the day of this copy give 7.
    EXPECT_EQ((*snapshot)["activeDayKeys"].size(), 7u);
    EXPECT_EQ((*snapshot)["sourceBundleIDs"], JsonValue::array({"NotesHelper"}));
    for (const char* id : {"little-stack", "three-day-table"}) {
        ASSERT_TRUE((*snapshot)["unlockedAt"].contains(id)) << id;
        EXPECT_NEAR((*snapshot)["unlockedAt"][id].get<double>(), copiedAt, 2.0) << id;
    }
    // Exactly the two checked ids are unlocked and nothing else.
    EXPECT_EQ((*snapshot)["unlockedAt"].size(), 2u);
    ASSERT_EQ(session.terminate(), 0);

    // A restart reads the same snapshot back and writes nothing different.
    ASSERT_TRUE(session.start());
    ASSERT_EQ(session.terminate(), 0);
    // Equality with the snapshot read before the restart shows the restart rewrote nothing
    // different.
    EXPECT_EQ(storedSnapshot(session), snapshot);
}

TEST(AchievementsEndToEnd, AnUnreadableStoredValueIsKeptAsideByteForByte) {
    CorvaneSession session;
    // Contains a 0xff byte, so the text is not valid UTF-8; these exact bytes must come back under
    // the kept-aside key.
    const std::string unreadable = "{\"clipsCaptured\": \"many\", \xff}";
    seedStoredBytes(session, unreadable);
    Scene scene(session);
    ASSERT_TRUE(scene.started);
    ASSERT_TRUE(copyAndWaitUntilRecorded(session));
    std::optional<JsonValue> kept;
    ASSERT_TRUE(testing::waitUntil([&] {
        kept = storedEntry(session, std::string(kKey) + ".unreadable");
        return kept.has_value();
    }));
    ASSERT_TRUE((*kept)["value"].is_string());
    auto bytes = base64Decode((*kept)["value"].get<std::string>());
    ASSERT_TRUE(bytes.has_value());
    // Byte-for-byte equality, not just a successful parse.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), unreadable);
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
