// The file-backed user defaults (typed values that survive a restart, the debounced write, unreadable
// files moved aside, other domains) and where the XDG folders are.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "../support/hostile_links.h"
#include "base/files.h"
#include "base/json_fields.h"
#include "base/log.h"
#include "platform/desktop/file_user_defaults.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/desktop/xdg_paths.h"
#include "qt_app_fixture.h"
#include "wait_until.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

// Each instance owns a fresh, uniquely named folder under the system temporary folder and deletes
// it with everything inside when it goes out of scope, so cases that create their own folder never
// see files left by another.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp fills in the trailing six X characters in place, so the pattern must be a
        // writable buffer; pattern.data() gives one, and the result then names the folder that was
        // created.
        std::string pattern = (fs::temp_directory_path() / "corvane-defaults-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would end the test run.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Creates any missing parent folders first, then writes the bytes unchanged in binary mode; the
// unnamed stream is closed at the end of the statement, so the file is complete before the next
// line of a test opens it.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Returns bare file names, sorted, so a test can expect the fresh file at index 0 and the file
// kept aside at index 1: "defaults.json" sorts before "defaults.json.unreadable-…" because it is a
// prefix of it.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Shared base for the store tests; each test gets its own temporary folder and main loop.
class FileUserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::ensureQApplication(); }
    // Tests install log sinks that capture local vectors by reference; resetting the sink here
    // keeps a later log line from writing into a vector that no longer exists.
    void TearDown() override { setLogSink(nullptr); }

    // The path sits one folder below the temporary folder, and that folder does not exist at
    // first, so tests can see whether the store creates it and with which permissions.
    fs::path file() const { return folder.path() / "corvane" / "defaults.json"; }

    // Declared before the loop, so the loop is destroyed first and the folder is removed last.
    TempFolder folder;
    QtMainLoop loop;
};

// One value of each kind the store knows, plus the edge values each kind has: both int64 limits,
// an integral double, negative infinity, non-ASCII text with quotes, a backslash and an emoji,
// empty text and empty bytes, bytes 0 and 0xff, dates with fractions of a second, an empty nested
// array and a nested dictionary. Not-a-number is left out because it never compares equal to
// itself.
const std::map<std::string, DefaultsValue>& everyKind() {
    static const std::map<std::string, DefaultsValue> values = {
        {"bool", DefaultsValue(true)},
        {"boolFalse", DefaultsValue(false)},
        {"integer", DefaultsValue(std::int64_t{-42})},
        {"integerMax", DefaultsValue(std::numeric_limits<std::int64_t>::max())},
        {"integerMin", DefaultsValue(std::numeric_limits<std::int64_t>::min())},
        {"double", DefaultsValue(0.1)},
        {"doubleIntegral", DefaultsValue(3.0)},  // must not come back as an integer
        {"doubleInfinite", DefaultsValue(-std::numeric_limits<double>::infinity())},
        {"string", DefaultsValue("Grüße / \"quoted\" \\ 🙂")},
        {"stringEmpty", DefaultsValue("")},
        {"data", DefaultsValue(Bytes{0, 1, 2, 0xfe, 0xff})},
        {"dataEmpty", DefaultsValue(Bytes{})},
        {"date", DefaultsValue(Date::fromSecondsSince1970(1765701000.123456))},
        {"array",
         DefaultsValue(DefaultsValue::Array{DefaultsValue(1), DefaultsValue("two"), DefaultsValue(3.5),
                                            DefaultsValue(DefaultsValue::Array{})})},
        {"dictionary", DefaultsValue(DefaultsValue::Dictionary{
                           {"enabled", DefaultsValue(false)},
                           {"when", DefaultsValue(Date::fromSecondsSinceReferenceDate(787000000.5))},
                           {"nested", DefaultsValue(DefaultsValue::Dictionary{{"n", DefaultsValue(7)}})}})},
    };
    return values;
}

// Sets every kind and lets the store's destructor do the only write, then reads each key from a
// fresh store on the same file.
TEST_F(FileUserDefaultsTest, ValuesOfEveryKindSurviveARestart) {
    {
        FileUserDefaults defaults(loop, file());
        for (const auto& [key, value] : everyKind()) defaults.set(key, value);
        defaults.set("removed", DefaultsValue("soon gone"));
        // Set and removed within the same unwritten burst: the removal must reach the file, not
        // just the set.
        defaults.remove("removed");
    }  // written on destruction, with no explicit synchronize
    FileUserDefaults reopened(loop, file());
    for (const auto& [key, value] : everyKind()) {
        std::optional<DefaultsValue> read = reopened.object(key);
        ASSERT_TRUE(read.has_value()) << key;
        // The kind is checked on its own so that a value read back under another kind, such as 3.0
        // coming back as an integer, fails with the key named.
        EXPECT_EQ(read->kind(), value.kind()) << key;
        EXPECT_TRUE(*read == value) << key;
    }
    EXPECT_FALSE(reopened.object("removed").has_value());
}

// Not-a-number gets its own test since == on it is always false; the test checks that a double
// comes back and that it is NaN.
TEST_F(FileUserDefaultsTest, NotANumberSurvivesARestart) {
    {
        FileUserDefaults defaults(loop, file());
        defaults.set("nan", DefaultsValue(std::numeric_limits<double>::quiet_NaN()));
    }
    FileUserDefaults reopened(loop, file());
    ASSERT_TRUE(reopened.object("nan").has_value());
    ASSERT_NE(reopened.object("nan")->asDouble(), nullptr);
    EXPECT_TRUE(std::isnan(*reopened.object("nan")->asDouble()));
}

// Two sets in quick succession leave no file at once; the store writes only after the burst, and
// the reader sees 2, the last value.
TEST_F(FileUserDefaultsTest, AChangeIsWrittenShortlyAfterwardsOnItsOwn) {
    FileUserDefaults defaults(loop, file());
    defaults.set("counter", DefaultsValue(1));
    defaults.set("counter", DefaultsValue(2));
    EXPECT_FALSE(fs::exists(file()));  // not yet: writes wait for the burst to end
    ASSERT_TRUE(waitUntil([&] { return fs::exists(file()); }));

    FileUserDefaults reader(loop, file());
    EXPECT_EQ(reader.integerForKey("counter"), 2);
    // Masked with perms::all so only the mode bits count: the file must be 0600, readable and
    // writable by its owner alone.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The file is readable JSON with each value's type beside it.
    std::optional<JsonValue> json = decodeJson(*readWholeFile(file()));
    ASSERT_TRUE(json.has_value());
    // Each top-level key maps to an object holding the value's type name and the value itself.
    EXPECT_EQ((*json)["counter"]["type"], "integer");
    EXPECT_EQ((*json)["counter"]["value"], 2);
}

// With a writer queue the file is written there, shortly after a change, with the same text a store
// without one writes; a value that changes or goes is written anew while the others keep their text.
TEST_F(FileUserDefaultsTest, AWriterQueueWritesTheSameDocumentOffTheMainThread) {
    // The queued store writes on this thread while the other writes on the main thread; both start
    // from no file in separate folders.
    ThreadSerialQueue writer("defaults writer under test");
    const fs::path queued = folder.path() / "queued" / "defaults.json";
    FileUserDefaults here(loop, file());
    FileUserDefaults there(loop, queued, &writer);
    // Forces the plain store to write now, then compares texts; the `written &&` keeps the check
    // from passing while neither file exists, since two empty optionals compare equal.
    const auto sameFiles = [&] {
        here.synchronize();
        const auto written = readWholeFile(queued);
        return written && written == readWholeFile(file());
    };
    for (const auto& [key, value] : everyKind()) {
        here.set(key, value);
        there.set(key, value);
    }
    ASSERT_TRUE(waitUntil(sameFiles));
    // The same change, removal and addition in the same order on both stores, so their files must
    // match again once the queued write lands.
    for (FileUserDefaults* defaults : {&here, &there}) {
        defaults->set("string", DefaultsValue("changed"));
        defaults->remove("bool");
        defaults->set("added", DefaultsValue(std::int64_t{7}));
    }
    ASSERT_TRUE(waitUntil(sameFiles));
    std::optional<JsonValue> json = decodeJson(*readWholeFile(queued));
    ASSERT_TRUE(json.has_value());
    // Re-encoding the decoded document reproduces the file byte for byte, so kept entries and
    // rewritten ones use one format.
    EXPECT_EQ(encodeJson(*json), *readWholeFile(queued));  // the codec's own form
    EXPECT_EQ((*json)["string"]["value"], "changed");
    EXPECT_FALSE(json->contains("bool"));
    EXPECT_EQ((*json)["added"]["value"], 7);
}

// A store opened on a file of many keys writes, after a change, the very text a store without a writer
// queue writes: the keys loaded and not changed keep their text, and a document of megabytes written a
// slice at a time comes out whole.
TEST_F(FileUserDefaultsTest, AStoreOpenedOnManyKeysWritesOnlyItsChangesIntoTheSameDocument) {
    {
        // Twenty thousand keys whose values hold quotes, so escaping is exercised in every entry,
        // followed by every kind; synchronize writes before the seed store goes away.
        FileUserDefaults seed(loop, file());
        for (int i = 0; i < 20000; ++i)
            seed.set("imported.setting." + std::to_string(i),
                     DefaultsValue("value \"" + std::to_string(i) + "\""));
        for (const auto& [key, value] : everyKind()) seed.set(key, value);
        seed.synchronize();
    }
    const fs::path plain = folder.path() / "plain" / "defaults.json";
    fs::create_directories(plain.parent_path());
    // The plain store starts from a byte-identical copy, so any difference later comes from how
    // each store writes its changes.
    fs::copy_file(file(), plain);
    // Guards that the seed really produced a large document, more than half a mebibyte.
    ASSERT_GT(fs::file_size(file()), 512u * 1024);
    ThreadSerialQueue writer("defaults writer under test");
    FileUserDefaults queued(loop, file(), &writer);
    FileUserDefaults here(loop, plain);
    // Both get the same edits: one changed loaded key, one removed, and a new key whose name sorts
    // before every seeded key in byte order; synchronize makes both write at once.
    for (FileUserDefaults* defaults : {&queued, &here}) {
        defaults->set("imported.setting.7", DefaultsValue(std::int64_t{7}));
        defaults->remove("imported.setting.19999");
        defaults->set("aaa first", DefaultsValue(true));
        defaults->synchronize();
    }
    const auto written = readWholeFile(file());
    ASSERT_TRUE(written);
    EXPECT_EQ(written, readWholeFile(plain));
    const std::optional<JsonValue> json = decodeJson(*written);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(encodeJson(*json), *written);  // the codec's own form
    EXPECT_EQ(FileUserDefaults(loop, file()).optionalInteger("imported.setting.7"), 7);
    // A removed key's name must not appear anywhere in the text; no other seeded key contains this
    // name as a substring.
    EXPECT_EQ(written->find("imported.setting.19999"), std::string::npos);
}

// A write that fails on the queue is logged and tried again by the next synchronize, which writes at once.
TEST_F(FileUserDefaultsTest, AFailedQueuedWriteIsTriedAgainBySynchronize) {
    std::vector<std::string> logged;
    // Collects every log line so the test can wait for the queued write's failure message.
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    ThreadSerialQueue writer("defaults writer under test");
    FileUserDefaults defaults(loop, file(), &writer);
    defaults.set("kept", DefaultsValue("value"));
    // A folder where the file should be: the rename onto it fails.
    fs::create_directories(file());
    ASSERT_TRUE(waitUntil([&] {
        // An empty task run synchronously on the writer queue waits for every earlier queued task,
        // so a write queued before it has finished and logged before the lines are searched.
        writer.sync([] {});
        return std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("not written") != std::string::npos;
        });
    }));
    // Removing the empty folder clears the way; synchronize then writes on the spot and must carry
    // the value the failed write lost.
    fs::remove(file());
    defaults.synchronize();
    EXPECT_EQ(FileUserDefaults(loop, file()).optionalString("kept"), "value");
}

// The first synchronize has nothing set yet and must still create the file, its folder included.
TEST_F(FileUserDefaultsTest, SynchronizeWritesAtOnceAndCreatesTheFileEvenWithoutChanges) {
    FileUserDefaults defaults(loop, file());
    defaults.synchronize();
    EXPECT_TRUE(fs::exists(file()));
    defaults.set("key", DefaultsValue("value"));
    defaults.synchronize();
    EXPECT_EQ(FileUserDefaults(loop, file()).optionalString("key"), "value");
}

// One whole-file failure; the name becomes the suffix of the test name through the lambda passed
// to the suite.
struct UnreadableCase {
    const char* name;
    std::string content;
};

class UnreadableDefaultsTest : public FileUserDefaultsTest,
                               public ::testing::WithParamInterface<UnreadableCase> {};

// A file that cannot be read as a whole loads nothing, is renamed aside with its bytes intact, and
// yields exactly one log line; the fresh write then sits beside it.
TEST_P(UnreadableDefaultsTest, IsMovedAsideAndLoggedBeforeAnythingIsWritten) {
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    writeText(file(), GetParam().content);

    FileUserDefaults defaults(loop, file());
    EXPECT_FALSE(defaults.object("kept").has_value());
    defaults.set("fresh", DefaultsValue(true));
    defaults.synchronize();

    std::vector<fs::path> files = filesIn(file().parent_path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "defaults.json");
    // rfind with position 0 only matches at the start, so this checks that the aside name begins
    // with the prefix.
    EXPECT_EQ(files[1].string().rfind("defaults.json.unreadable-", 0), 0u) << files[1];
    EXPECT_EQ(readWholeFile(file().parent_path() / files[1]), GetParam().content);
    EXPECT_TRUE(FileUserDefaults(loop, file()).boolForKey("fresh"));

    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("[Corvane Defaults] ", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("unreadable"), std::string::npos) << logged[0];
}

// One file cut off before its closing brace, and one that is valid JSON whose top level is an
// array.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableDefaultsTest,
    ::testing::Values(UnreadableCase{"NotJson", "{\"kept\": {\"type\": \"bool\", \"value\": true"},
                      UnreadableCase{"NotAnObject", "[1, 2, 3]"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// Unlike a whole unreadable file, one bad entry drops only that key: the keys around it load, the
// original file is kept aside, and the rest is written back at once.
TEST_F(FileUserDefaultsTest, AKeyThatCannotBeDecodedIsDroppedWhileTheOthersLoad) {
    struct Case {
        const char* name;
        std::string brokenEntry;
    };
    const Case cases[] = {
        {"untyped value", "true"},
        {"unknown type", R"({"type": "colour", "value": 1})"},
        {"wrong value for its type", R"({"type": "integer", "value": "7"})"},
        {"bad nested entry", R"({"type": "array", "value": [{"type": "date"}]})"},
        {"nested deeper than any reader follows", std::string(5000, '[') + std::string(5000, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder so the two-entry count is not upset by files from earlier
        // cases.
        TempFolder own;
        const fs::path path = own.path() / "corvane" / "defaults.json";
        // A valid entry, then the broken one, then another valid entry, so keys both before and
        // after the broken one must load.
        const std::string content = std::string(R"({"loginOfferMade": {"type": "bool", "value": true},)") +
                                    R"("broken": )" + c.brokenEntry +
                                    R"(, "visibleLimit": {"type": "integer", "value": 30}})";
        writeText(path, content);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });

        FileUserDefaults defaults(loop, path);
        EXPECT_TRUE(defaults.boolForKey("loginOfferMade")) << "a first-launch offer must not come back";
        EXPECT_EQ(defaults.integerForKey("visibleLimit"), 30);
        EXPECT_FALSE(defaults.object("broken").has_value());
        ASSERT_FALSE(logged.empty());
        // The first log line names the dropped key, in quotes.
        EXPECT_NE(logged[0].find("\"broken\""), std::string::npos) << logged[0];

        // The original is kept aside, and the keys that loaded are already written back.
        std::vector<fs::path> files = filesIn(path.parent_path());
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], "defaults.json");
        EXPECT_EQ(readWholeFile(path.parent_path() / files[1]), content);
        logged.clear();
        FileUserDefaults reopened(loop, path);
        EXPECT_TRUE(reopened.boolForKey("loginOfferMade"));
        EXPECT_EQ(reopened.integerForKey("visibleLimit"), 30);
        // A store reopened on the rewritten file logs nothing, so the write-back holds only
        // entries that decode.
        EXPECT_TRUE(logged.empty());
        // The sink captures this iteration's vector, which ends with the loop body, so it is
        // cleared here.
        setLogSink(nullptr);
    }
}

// Of a repeated key, the first occurrence that holds something wins; an empty object counts as
// nothing. In the second case {} comes first, so 40 wins; inside an entry the repeat is logged as
// a dotted path and the first value, 50, wins.
TEST_F(FileUserDefaultsTest, ARepeatedKeyKeepsItsFirstValueThatHoldsSomethingAndTheFileIsKeptAside) {
    struct Case {
        const char* name;
        std::string content;
        std::int64_t limit;
        std::string repeated;  // as logged
    };
    const Case cases[] = {
        {"at the top, the value first",
         R"({"visibleLimit": {"type": "integer", "value": 30}, "visibleLimit": {}})", 30, "\"visibleLimit\""},
        {"at the top, an empty value first",
         R"({"visibleLimit": {}, "visibleLimit": {"type": "integer", "value": 40}})", 40, "\"visibleLimit\""},
        {"inside an entry", R"({"visibleLimit": {"type": "integer", "value": 50, "value": 60}})", 50,
         "\"visibleLimit.value\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        const fs::path path = own.path() / "corvane" / "defaults.json";
        writeText(path, c.content);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        FileUserDefaults defaults(loop, path);
        // Cleared right after loading because only messages from loading are checked, and the
        // vector ends with the iteration.
        setLogSink(nullptr);
        EXPECT_EQ(defaults.integerForKey("visibleLimit"), c.limit);
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find(c.repeated + " (repeated") != std::string::npos;
        }));
        const std::vector<fs::path> files = filesIn(path.parent_path());
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(readWholeFile(path.parent_path() / files[1]), c.content);
    }
}

// The damaged file stays as it was for as long as it cannot be moved aside, and the store writes
// once it is gone.
TEST_F(FileUserDefaultsTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    // A name so long that the aside name does not fit in a folder entry: the move fails.
    const fs::path path = folder.path() / (std::string(235, 'd') + ".json");
    const std::string content = R"({"loginOfferMade": {"type": "bool", "value": true}, "broken": 1})";
    writeText(path, content);
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    FileUserDefaults defaults(loop, path);
    EXPECT_TRUE(defaults.boolForKey("loginOfferMade"));

    defaults.set("fresh", DefaultsValue(true));
    defaults.synchronize();
    EXPECT_EQ(readWholeFile(path), content);
    // The newest log line says the move failed again on this write.
    EXPECT_NE(logged.back().find("still cannot be moved aside"), std::string::npos) << logged.back();

    // Once the user has taken the damaged file away, the next write goes through.
    fs::rename(path, folder.path() / "rescued.json");
    defaults.synchronize();
    FileUserDefaults reopened(loop, path);
    EXPECT_TRUE(reopened.boolForKey("loginOfferMade"));
    EXPECT_TRUE(reopened.boolForKey("fresh"));
}

TEST_F(FileUserDefaultsTest, TheFolderItCreatesIsPrivateAndALinkedFileIsWrittenThroughTheLink) {
    // With the umask at zero, the modes found afterwards are the ones the store chose itself, not
    // ones the process umask trimmed; the umask is restored right after the write.
    const mode_t savedUmask = ::umask(0);
    FileUserDefaults created(loop, file());
    created.synchronize();
    ::umask(savedUmask);
    // The folder the store creates is 0700 and the file 0600.
    EXPECT_EQ(fs::status(file().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Settings kept elsewhere, linked into the config folder.
    const fs::path real = folder.path() / "dotfiles" / "defaults.json";
    writeText(real, R"({"kept": {"type": "bool", "value": true}})");
    fs::remove(file());
    // The defaults path becomes a symbolic link to a real file elsewhere, as when settings live in
    // another folder.
    fs::create_symlink(real, file());
    FileUserDefaults linked(loop, file());
    EXPECT_TRUE(linked.boolForKey("kept"));
    linked.set("added", DefaultsValue(true));
    linked.synchronize();
    // After the write the path is still a link, and the new key lands in the real file behind it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_TRUE(FileUserDefaults(loop, real).boolForKey("added"));
}

TEST_F(FileUserDefaultsTest, ALinkToWhatIsNoDefaultsFileIsKeptAsideAndNothingOutsideIsTouched) {
    // Each hostile link case gets its own subfolder; the fixture links the defaults path to
    // something outside it that must stay as it was.
    for (const linkfixtures::HostileLink& c : linkfixtures::hostileLinks()) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / c.name / "corvane" / "defaults.json";
        const linkfixtures::LinkedTarget target(c.thing, folder.path() / c.name / "out", path);
        std::vector<std::string> logged;
        setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
        {
            FileUserDefaults defaults(loop, path);
            defaults.set("fresh", DefaultsValue(true));
            defaults.synchronize();
        }
        target.expectUntouched();
        linkfixtures::expectLinkKeptAsideAndAFreshFile(path, target.path());
        EXPECT_TRUE(FileUserDefaults(loop, path).boolForKey("fresh"));
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged[0].find("moved it to"), std::string::npos) << logged[0];
        setLogSink(nullptr);
    }
}

// Opening on a missing file only reads: no folder is created and nothing is logged.
TEST_F(FileUserDefaultsTest, AMissingFileIsAnEmptyStartWithNothingMovedOrLogged) {
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    FileUserDefaults defaults(loop, file());
    EXPECT_FALSE(defaults.object("anything").has_value());
    EXPECT_FALSE(fs::exists(file().parent_path()));
    EXPECT_TRUE(logged.empty());
}

// A domain's values live in a file named after the domain in a domains folder beside the defaults
// file; the store reads them and never changes or moves them.
TEST_F(FileUserDefaultsTest, OtherDomainsAreReadFromTheirOwnFiles) {
    writeText(file().parent_path() / "domains" / "com.example.screenshots.json",
              R"({"location": {"type": "string", "value": "/home/user/Shots"},
                  "show-thumbnail": {"type": "bool", "value": false}})");
    writeText(file().parent_path() / "domains" / "com.example.broken.json", "{not json");
    // This file is what "../../outside" reaches: corvane/domains/../../outside.json resolves to
    // the temporary folder's outside.json, so that domain must come back absent.
    writeText(folder.path() / "outside.json", R"({"location": {"type": "string", "value": "escaped"}})");
    FileUserDefaults defaults(loop, file());

    EXPECT_EQ(defaults.objectInDomain("com.example.screenshots", "location"),
              DefaultsValue("/home/user/Shots"));
    EXPECT_EQ(defaults.objectInDomain("com.example.screenshots", "show-thumbnail"), DefaultsValue(false));
    struct Absent {
        const char* domain;
        const char* key;
    };
    // Absent in five ways: a missing key, a missing domain file, a file that is not JSON, a domain
    // that climbs out of the domains folder, and an empty domain name.
    for (const Absent& c : {Absent{"com.example.screenshots", "missing-key"},
                            Absent{"com.example.none", "location"}, Absent{"com.example.broken", "location"},
                            Absent{"../../outside", "location"}, Absent{"", "location"}}) {
        EXPECT_FALSE(defaults.objectInDomain(c.domain, c.key).has_value()) << c.domain << " " << c.key;
    }
    // A broken domain file is someone else's: left where it is.
    EXPECT_TRUE(fs::exists(file().parent_path() / "domains" / "com.example.broken.json"));
}

TEST_F(FileUserDefaultsTest, DefaultFileIsInTheConfigFolder) {
    // The lookup stands in for the process environment; with XDG_CONFIG_HOME set, it decides over
    // HOME.
    XdgPaths paths([&](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") return folder.path().string();
        if (name == "HOME") return "/home/someone";
        return std::nullopt;
    });
    EXPECT_EQ(FileUserDefaults::defaultFile(paths), folder.path() / "corvane" / "defaults.json");
}

// One environment and user-dirs file with the five folders expected from them; "@" marks the
// temporary folder in any of these strings.
struct XdgCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string userDirs;  // content of user-dirs.dirs in the config home; empty: no file
    fs::path applicationSupport, config, home, desktop, pictures;
};

class XdgPathsTest : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgPathsTest, FoldersFollowTheEnvironmentAndTheUserDirsFile) {
    TempFolder folder;
    const XdgCase& c = GetParam();
    // "@" in a case stands for the temporary folder, where the user-dirs file is written.
    auto resolve = [&](std::string s) {
        if (auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, folder.path().string());
        return s;
    };
    std::map<std::string, std::string> environment;
    for (const auto& [name, value] : c.environment) environment[name] = resolve(value);
    // The file goes where XDG_CONFIG_HOME points in the cases that set it to @/config.
    if (!c.userDirs.empty()) writeText(folder.path() / "config" / "user-dirs.dirs", c.userDirs);

    // A name not in the map reads as unset, which differs from a variable set to empty text.
    XdgPaths paths([&](const std::string& name) -> std::optional<std::string> {
        auto it = environment.find(name);
        if (it == environment.end()) return std::nullopt;
        return it->second;
    });
    EXPECT_EQ(paths.applicationSupportFolder(), fs::path(resolve(c.applicationSupport)));
    EXPECT_EQ(paths.configFolder(), fs::path(resolve(c.config)));
    EXPECT_EQ(paths.homeFolder(), fs::path(resolve(c.home)));
    EXPECT_EQ(paths.desktopFolder(), fs::path(resolve(c.desktop)));
    EXPECT_EQ(paths.picturesFolder(), fs::path(resolve(c.pictures)));
}

// Cases: only HOME gives the fallbacks under it; XDG variables and a user-dirs file move the
// folders, with $HOME expanded and escaped quotes undone; a relative or empty variable is ignored;
// and in the last case the relative pictures path falls back to Pictures, while the spaced, quoted
// desktop line is taken and gives the home folder itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdgPathsTest,
    ::testing::Values(XdgCase{"DefaultsUnderHome",
                              {{"HOME", "@/home"}},
                              "",
                              "@/home/.local/share",
                              "@/home/.config/corvane",
                              "@/home",
                              "@/home/Desktop",
                              "@/home/Pictures"},
                      XdgCase{
                          "XdgVariables",
                          {{"HOME", "@/home"}, {"XDG_DATA_HOME", "@/data"}, {"XDG_CONFIG_HOME", "@/config"}},
                          "# written by xdg-user-dirs-update\n"
                          "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                          "XDG_PICTURES_DIR=\"/media/photos/My \\\"Best\\\" Pictures\"\n",
                          "@/data",
                          "@/config/corvane",
                          "@/home",
                          "@/home/Schreibtisch",
                          "/media/photos/My \"Best\" Pictures"},
                      XdgCase{"RelativeVariablesAreIgnored",
                              {{"HOME", "@/home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", ""}},
                              "",
                              "@/home/.local/share",
                              "@/home/.config/corvane",
                              "@/home",
                              "@/home/Desktop",
                              "@/home/Pictures"},
                      XdgCase{"UserDirsWithOnlyOneKeyAndOddLines",
                              {{"HOME", "@/home"}, {"XDG_CONFIG_HOME", "@/config"}},
                              "XDG_DESKTOP_DIR=$HOME/unquoted\n"
                              "  XDG_DESKTOP_DIR = \"$HOME\"  \n"
                              "XDG_PICTURES_DIR=\"relative/path\"\n",
                              "@/home/.local/share",
                              "@/config/corvane",
                              "@/home",
                              "@/home",
                              "@/home/Pictures"}),
    [](const ::testing::TestParamInfo<XdgCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvane
