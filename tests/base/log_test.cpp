/*
 * Checks the logging front end by swapping its sink for a lambda that records each (stream, line)
 * pair, then calling logLine, logFormat, logError, logDebug and menuPerfLine and comparing the
 * recorded lines exactly. The fixture installs the recorder in SetUp and removes it in TearDown,
 * so the plain TEST cases write to the real standard streams. Debug filtering is checked in two
 * ways: through logLineShown, which takes the area list as an argument, and through
 * setLogDebugAreas, shared state that each case resets to an empty list. Escaping of control
 * characters and the wholeness of lines under concurrent writers are checked separately.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane {
namespace {

// An area is one of the declared ones: a string, literal or not, is not taken for one.
template <typename Area>
concept takenAsLogArea = requires(Area area) {
    // Only the argument type is probed: the concept holds exactly when logLine accepts the area,
    // and the message is an empty string_view in every check.
    logLine(area, std::string_view());
};
static_assert(takenAsLogArea<LogArea>);
static_assert(!takenAsLogArea<const char*>);
static_assert(!takenAsLogArea<std::string_view>);
static_assert(!takenAsLogArea<std::string>);
// And areas are made only where they are declared: no call site makes one from a name of its own.
static_assert(!std::is_constructible_v<LogArea, std::string_view>);
// A reference to a seven-element char array is what a six-letter string literal binds to, so this
// rules out building an area directly from such a literal.
static_assert(!std::is_constructible_v<LogArea, const char (&)[7]>);

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every line that reaches the log is recorded with the stream it would have gone to, and
        // the text includes the trailing newline the log appends.
        setLogSink([this](LogStream stream, std::string_view line) { lines.emplace_back(stream, line); });
    }
    // Passing nullptr removes the recorder, so later tests, including the plain TEST cases that
    // capture stderr and stdout, see the default streams again.
    void TearDown() override { setLogSink(nullptr); }

    // Recorded pairs in arrival order; tests that run several cases clear it between them.
    std::vector<std::pair<LogStream, std::string>> lines;
};

TEST_F(LogTest, WritesTaggedLines) {
    // A call without a level writes at notice level to standard error, tagged with the area's
    // display name.
    logLine(logAreas::appendCopy, "hotkey received");
    // Numeric arguments are passed as int64 whatever the conversion, so %u with 3 prints 3 and %d
    // with -9878 prints -9878.
    logFormat(logAreas::hotKey, "registration failed id=%u status=%d",
              {std::int64_t{3}, std::int64_t{-9878}});
    // %@ takes a string argument and inserts it as it is.
    logFormat(logAreas::permissions, "accessibility=%@", {"granted"});
    // The perf line goes to standard output with its own bracket tag and no level word.
    menuPerfLine("rebuildMenu 12.3 ms");
    using L = std::pair<LogStream, std::string>;
    EXPECT_EQ(
        lines,
        (std::vector<L>{
            {LogStream::standardError, "[Corvane AppendCopy] notice: hotkey received\n"},
            {LogStream::standardError, "[Corvane HotKey] notice: registration failed id=3 status=-9878\n"},
            {LogStream::standardError, "[Corvane Permissions] notice: accessibility=granted\n"},
            {LogStream::standardOutput, "[MenuPerf] rebuildMenu 12.3 ms\n"},
        }));
}

TEST_F(LogTest, LogsAFormatThatDoesNotFitAsItIs) {
    // With no argument for %@, or with a string where %u wants a number, the whole format is
    // logged unexpanded rather than partly filled.
    logFormat(logAreas::permissions, "accessibility=%@", {});
    logFormat(logAreas::hotKey, "id=%u", {"not a number"});
    // The ASSERT stops the test before indexing if fewer than two lines arrived.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, "[Corvane Permissions] notice: accessibility=%@\n");
    EXPECT_EQ(lines[1].second, "[Corvane HotKey] notice: id=%u\n");
}

// A value from outside cannot start a line of its own or steer the terminal: its control characters are
// written as escapes, while the rest of the text, non-ASCII letters included, stays as it is.
TEST_F(LogTest, ControlCharactersOfLoggedValuesAreEscaped) {
    struct Case {
        std::string_view value;
        std::string_view shown;
    };
    // Newline, carriage return and tab become \n, \r and \t; other control bytes, NUL, DEL and ESC
    // included, become \x with two lowercase hex digits; a backslash already in the value is not
    // doubled, and multibyte UTF-8 passes through unchanged.
    const Case cases[] = {
        {"shot\n[Corvane History] error: forged.png", "shot\\n[Corvane History] error: forged.png"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string_view("nul\0end", 7), "nul\\x00end"},
        {"bell\x07 del\x7f esc\x1b[2J", "bell\\x07 del\\x7f esc\\x1b[2J"},
        {"Résumé ツ \\n stays", "Résumé ツ \\n stays"},
    };
    for (const Case& c : cases) {
        lines.clear();
        // The formatted value and the whole perf line are escaped the same way, so one expected
        // string serves for both.
        logFormat(LogLevel::error, logAreas::screenshots, "not imported: %@", {std::string(c.value)});
        menuPerfLine(c.value);
        using L = std::pair<LogStream, std::string>;
        EXPECT_EQ(lines, (std::vector<L>{
                             {LogStream::standardError,
                              "[Corvane Screenshots] error: not imported: " + std::string(c.shown) + "\n"},
                             {LogStream::standardOutput, "[MenuPerf] " + std::string(c.shown) + "\n"},
                         }))
            << c.value;
    }
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
    std::string written;  // appended to without a lock of its own: the log serialises its sink
    // Replaces the fixture's recorder for this test only; TearDown still clears it afterwards.
    setLogSink([&written](LogStream, std::string_view line) { written.append(line); });
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes kLinesEach lines carrying its own index, so a line torn by another
        // thread's output would fail the prefix or suffix check below.
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i)
                logLine(logAreas::app, "worker " + std::to_string(t) + " says hello");
        });
    }
    // All threads are joined before written is read, so no writer is still appending while it is
    // split.
    for (auto& thread : threads) thread.join();

    int count = 0;
    // Splits on newlines and counts the pieces; a missing final newline stops the test, and 8
    // threads of 200 lines must give exactly 1600 whole lines.
    for (std::size_t start = 0; start < written.size(); ++count) {
        std::size_t end = written.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = written.substr(start, end - start);
        EXPECT_TRUE(line.starts_with("[Corvane App] notice: worker ") && line.ends_with(" says hello"))
            << line;
        start = end + 1;
    }
    EXPECT_EQ(count, kThreads * kLinesEach);
}

// logLineShown is the decision alone, with the debug list passed in, so no shared state is touched
// here.
TEST(Log, ShowsErrorsAndNoticesAlwaysAndDebugLinesOnlyForTheAreasAskedFor) {
    struct Case {
        LogLevel level;
        LogArea area;
        std::string_view debugAreas;  // CORVANE_DEBUG, empty when not set
        bool shown;
    };
    // Errors and notices always pass; a debug line passes only if the comma-separated list names
    // its area, compared without regard to case after trimming spaces around each item, or holds
    // all in any case. Names must match whole, so Pasteboard does not enable Paste nor the
    // reverse; status item is one item with an inner space, and spaces alone do not separate
    // items.
    const Case cases[] = {
        {LogLevel::error, logAreas::history, "", true},
        {LogLevel::notice, logAreas::paste, "", true},
        {LogLevel::error, logAreas::history, "Paste", true},
        {LogLevel::debug, logAreas::paste, "", false},
        {LogLevel::debug, logAreas::paste, "Paste", true},
        {LogLevel::debug, logAreas::paste, "paste", true},
        {LogLevel::debug, logAreas::paste, "History,Paste", true},
        {LogLevel::debug, logAreas::paste, " History , Paste ", true},
        {LogLevel::debug, logAreas::paste, "History", false},
        {LogLevel::debug, logAreas::paste, "Pasteboard", false},
        {LogLevel::debug, logAreas::pasteboard, "Paste", false},
        {LogLevel::debug, logAreas::statusItem, "status item", true},
        {LogLevel::debug, logAreas::paste, "all", true},
        {LogLevel::debug, logAreas::paste, "History,ALL", true},
        {LogLevel::debug, logAreas::paste, ",,", false},
        {LogLevel::debug, logAreas::paste, "Paste History", false},
    };
    // The level is printed as its integer value so a failing case can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(logLineShown(c.level, c.area, c.debugAreas), c.shown)
            << "level " << static_cast<int>(c.level) << ", area \"" << c.area.name() << "\", CORVANE_DEBUG=\""
            << c.debugAreas << "\"";
    }
}

// Each line names its area and its level, whichever call wrote it; a debug line is written only when
// CORVANE_DEBUG names its area.
TEST_F(LogTest, EachLineCarriesItsAreaAndLevel) {
    struct Case {
        std::function<void()> write;
        std::string_view debugAreas;  // CORVANE_DEBUG
        std::string line;             // empty: nothing written
    };
    // Error and notice lines appear whatever the list holds, and the debug cases repeat the name
    // matching above, applied through setLogDebugAreas.
    const Case cases[] = {
        {[] { logError(logAreas::history, "not written: disk full"); }, "",
         "[Corvane History] error: not written: disk full\n"},
        {[] { logLine(LogLevel::error, logAreas::statusItem, "no tray"); }, "",
         "[Corvane Status item] error: no tray\n"},
        {[] {
             logFormat(LogLevel::error, logAreas::hotKey, "registration failed id=%u status=%d",
                       {std::int64_t{6}, std::int64_t{10}});
         },
         "", "[Corvane HotKey] error: registration failed id=6 status=10\n"},
        {[] { logLine(logAreas::app, "launched, watching the clipboard"); }, "",
         "[Corvane App] notice: launched, watching the clipboard\n"},
        {[] { logLine(LogLevel::notice, logAreas::paste, "the clipboard is given back"); }, "all",
         "[Corvane Paste] notice: the clipboard is given back\n"},
        {[] { logDebug(logAreas::paste, "the paste chord was posted"); }, "", ""},
        {[] { logDebug(logAreas::paste, "the paste chord was posted"); }, "Paste,KeyboardLayouts",
         "[Corvane Paste] debug: the paste chord was posted\n"},
        {[] { logDebug(logAreas::keyboardLayouts, "switching the layout from us to ru"); },
         "paste, keyboardlayouts", "[Corvane KeyboardLayouts] debug: switching the layout from us to ru\n"},
        {[] { logDebug(logAreas::keyboardLayouts, "switching the layout from us to ru"); }, "Paste", ""},
        {[] { logFormat(LogLevel::debug, logAreas::screenshots, "watching %@", {"/home/a/Desktop"}); }, "ALL",
         "[Corvane Screenshots] debug: watching /home/a/Desktop\n"},
    };
    for (const Case& c : cases) {
        lines.clear();
        // The list is set just before the write and cleared right after, so no case or later test
        // inherits it.
        setLogDebugAreas(c.debugAreas);
        c.write();
        setLogDebugAreas("");
        if (c.line.empty()) {
            // The streamed message is evaluated only when the expectation fails, that is when
            // lines is not empty, so front() has an element to read.
            EXPECT_TRUE(lines.empty()) << "CORVANE_DEBUG=" << c.debugAreas << ": " << lines.front().second;
        } else {
            EXPECT_EQ(lines,
                      (std::vector<std::pair<LogStream, std::string>>{{LogStream::standardError, c.line}}))
                << "CORVANE_DEBUG=" << c.debugAreas;
        }
    }
}

TEST_F(LogTest, DebugLinesReachTheStreamOnlyForTheAreasAskedFor) {
    // Lines are filtered when written: step one is dropped under the empty list and step three
    // because History is not listed, while the error passes and both Paste debug lines, plain and
    // formatted, are kept.
    setLogDebugAreas("");
    logDebug(logAreas::paste, "step one");
    logError(logAreas::history, "not written: disk full");
    setLogDebugAreas("Paste");
    logDebug(logAreas::paste, "step two");
    logDebug(logAreas::history, "step three");
    logFormat(LogLevel::debug, logAreas::paste, "chord %d", {std::int64_t{4}});
    setLogDebugAreas("");
    EXPECT_EQ(lines, (std::vector<std::pair<LogStream, std::string>>{
                         {LogStream::standardError, "[Corvane History] error: not written: disk full\n"},
                         {LogStream::standardError, "[Corvane Paste] debug: step two\n"},
                         {LogStream::standardError, "[Corvane Paste] debug: chord 4\n"},
                     }));
}

TEST(Log, WritesToTheRealStreamsWithoutASink) {
    // Not a fixture test, so no recorder is installed and the line reaches the real stderr,
    // captured here by gtest.
    testing::internal::CaptureStderr();
    logLine(logAreas::app, "ready");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Corvane App] notice: ready\n");
    testing::internal::CaptureStdout();
    menuPerfLine("open 3 ms");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[MenuPerf] open 3 ms\n");
}

}  // namespace
}  // namespace corvane
