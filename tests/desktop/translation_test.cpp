// The real translation engine and language recognizer: Apertium with the pairs installed by
// scripts/install-deps.sh (English–Spanish, French–Spanish, Russian–Ukrainian) and libexttextcat.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/piped_process.h"
#include "wait_until.h"

namespace corvane {
namespace {

using testing::waitUntil;

bool contains(const std::optional<std::string>& text, const std::string& part) {
    return text && text->find(part) != std::string::npos;
}

TEST(ApertiumTranslator, TranslatesEnglishIntoSpanishWithTheInstalledPair) {
    ApertiumTranslator translator;
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.availability("en-US", "es"), TranslationAvailability::installed);
    const auto spanish = translator.translate("en", "es", "The cat is on the table.", cancelled);
    ASSERT_TRUE(spanish.has_value());
    EXPECT_TRUE(contains(spanish, "gato")) << *spanish;
    EXPECT_TRUE(contains(spanish, "mesa")) << *spanish;
    // Line breaks of the text are kept and none is added.
    const auto lines = translator.translate("en", "es", "The cat\nThe table", cancelled);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(std::count(lines->begin(), lines->end(), '\n'), 1) << *lines;
}

TEST(ApertiumTranslator, ReachesEnglishFromFrenchThroughSpanish) {
    ApertiumTranslator translator;
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.availability("fr", "en"), TranslationAvailability::installed);
    EXPECT_TRUE(contains(translator.translate("fr", "en", "Le chat est sur la table.", cancelled), "cat"));
}

bool isRunning(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

TEST(ApertiumTranslator, KeepsTheStagesOfTheLatestPairsRunningUntilItGoes) {
    std::vector<pid_t> last;
    {
        ApertiumTranslator translator;
        const std::atomic<bool> cancelled{false};
        EXPECT_TRUE(
            contains(translator.translate("es", "en", "El gato duerme en la casa.", cancelled), "cat"));
        const auto spanishEnglish = translator.runningProcesses();
        ASSERT_FALSE(spanishEnglish.empty());
        EXPECT_TRUE(contains(translator.translate("es", "en", "La casa es grande.", cancelled), "house"));
        EXPECT_EQ(translator.runningProcesses(), spanishEnglish);
        // Another pair: only its stages stay.
        EXPECT_TRUE(contains(translator.translate("en", "es", "The cat sleeps.", cancelled), "gato"));
        last = translator.runningProcesses();
        ASSERT_FALSE(last.empty());
        for (const pid_t pid : spanishEnglish) EXPECT_FALSE(isRunning(pid)) << pid;
    }
    for (const pid_t pid : last) EXPECT_FALSE(isRunning(pid)) << pid;
}

TEST(ApertiumTranslator, APairThatIsNotInstalledFails) {
    ApertiumTranslator translator;
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.availability("en", "de"), TranslationAvailability::notInstalled);
    EXPECT_EQ(translator.translate("en", "de", "The cat is on the table.", cancelled), std::nullopt);
    EXPECT_EQ(translator.translate("en", "ja", "The cat is on the table.", cancelled), std::nullopt);
}

// A stand-in installation in a folder of its own: one mode, eng-spa, whose one stage is a script that
// behaves as `body` says (the stage's first argument is the null-flush option), then a second stage that
// writes every "g" as "G".
struct FakeEngine {
    std::filesystem::path folder;
    explicit FakeEngine(const std::string& body) {
        char pattern[] = "/tmp/corvane-apertium-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::filesystem::create_directories(folder / "modes");
        const auto stage = folder / "stage";
        std::ofstream(stage) << "#!/bin/sh\n" << body << "\n";
        ::chmod(stage.c_str(), 0700);
        std::ofstream(folder / "modes" / "eng-spa.mode") << "'" << stage.string() << "' $2 | sed -u y/g/G/\n";
    }
    ~FakeEngine() { std::filesystem::remove_all(folder); }
};

TEST(ApertiumTranslator, BrokenEnginesFailInsteadOfAnsweringWithAWrongText) {
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(ApertiumTranslator("/nonexistent").translate("en", "es", "cat", cancelled), std::nullopt);
    struct Case {
        const char* name;
        const char* body;
    };
    const Case cases[] = {
        {"crashes", "kill -SEGV $$"},
        {"fails", "exit 3"},
        {"answers nothing", "exec sed -u -z 's/.*//'"},
        {"never flushes", "exec cat >/dev/null"},
    };
    for (const auto& c : cases) {
        FakeEngine engine(c.body);
        // Only the stage that never answers needs the caller's time-out.
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread deadline([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!done && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            stop = true;
        });
        EXPECT_EQ(ApertiumTranslator(engine.folder.string()).translate("en", "es", "cat", stop), std::nullopt)
            << c.name;
        done = true;
        deadline.join();
    }
}

TEST(ApertiumTranslator, RunsTheModeFilesStagesAndKeepsThemForTheNextText) {
    FakeEngine engine("exec sed -u -z 's/cat/gato/g'");
    int starts = 0;
    ApertiumTranslator translator(engine.folder.string(), [&](pid_t) { ++starts; });
    const std::atomic<bool> cancelled{false};
    // The text goes through the installation's text formatters and both stages, in order.
    EXPECT_EQ(translator.translate("en", "es", "the cat", cancelled), "the Gato");
    EXPECT_EQ(translator.translate("en", "es", "a cat\nand [cats] $5", cancelled), "a Gato\nand [Gatos] $5");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(translator.runningProcesses().size(), 2u);
}

TEST(ApertiumTranslator, StopsTheStagesOnceIdle) {
    FakeEngine engine("exec sed -u -z 's/cat/gato/g'");
    ApertiumTranslator translator(engine.folder.string(), {}, std::chrono::milliseconds(300));
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.translate("en", "es", "the cat", cancelled), "the Gato");
    const auto stages = translator.runningProcesses();
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_TRUE(waitUntil([&] { return translator.runningProcesses().empty(); }));
    for (const pid_t pid : stages) EXPECT_EQ(::kill(pid, 0), -1) << pid;
    // The next text starts them again.
    EXPECT_EQ(translator.translate("en", "es", "a cat", cancelled), "a Gato");
}

// Processes of the group that are still running (zombies left out), from /proc.
int liveMembersOfGroup(pid_t group) {
    int live = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid pgrp ...; the command may hold spaces and parentheses.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        long ppid = 0;
        long pgrp = 0;
        rest >> state >> ppid >> pgrp;
        if (pgrp == group && state != 'Z') ++live;
    }
    return live;
}

TEST(ApertiumTranslator, CancellingMidWayKillsTheWholeProcessGroup) {
    FakeEngine engine("sleep 1000 & touch \"$(dirname \"$0\")/ready\"; wait");
    std::atomic<pid_t> group{0};
    ApertiumTranslator translator(engine.folder.string(), [&](pid_t pid) { group = pid; });
    std::atomic<bool> cancelled{false};
    std::optional<std::string> answer = std::string("unset");
    std::thread run([&] { answer = translator.translate("en", "es", "cat", cancelled); });
    // The engine and its helper run once the helper was started and the engine marked itself ready.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(engine.folder / "ready"); }));
    cancelled = true;
    run.join();
    EXPECT_EQ(answer, std::nullopt);
    ASSERT_NE(group.load(), 0);
    // The engine's helper was orphaned by the kill; it is gone once the signal has been delivered to it
    // (a dead process waiting for its new parent to collect it does not count).
    EXPECT_TRUE(waitUntil([&] { return liveMembersOfGroup(group.load()) == 0; }));
}

// The state of a process of ours from /proc ('Z' once it has ended and waits to be reaped).
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Every line logged while it lives.
struct LogLines {
    std::vector<std::string> lines;
    std::mutex mutex;
    LogLines() {
        setLogSink([this](LogStream, std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
    }
    ~LogLines() { setLogSink({}); }
    int count(const std::string& part) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
};

TEST(ApertiumTranslator, AStageKilledBetweenTextsIsStartedAgainAndTheNextTextIsTranslated) {
    FakeEngine engine("exec sed -u -z 's/cat/gato/g'");
    LogLines log;
    ApertiumTranslator translator(engine.folder.string());
    const std::atomic<bool> cancelled{false};
    for (const std::size_t stage : {1u, 0u, 1u}) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(translator.translate("en", "es", "the cat", cancelled), "the Gato");
        const auto stages = translator.runningProcesses();
        ASSERT_EQ(stages.size(), 2u);
        ::kill(stages[stage], SIGKILL);
        ASSERT_TRUE(waitUntil([&] { return processState(stages[stage]) == 'Z'; }));
        // The very next text is translated, on stages started again.
        EXPECT_EQ(translator.translate("en", "es", "a cat", cancelled), "a Gato");
        EXPECT_NE(translator.runningProcesses(), stages);
    }
    EXPECT_EQ(log.count("had ended"), 3);
}

TEST(ApertiumTranslator, AStageThatEndsDuringARequestIsTriedOnceMoreOnFreshStages) {
    // The first run of the stage ends as soon as a text reaches it; every later run translates.
    FakeEngine engine(
        "mark=\"$(dirname \"$0\")/ended-once\"\n"
        "if [ ! -e \"$mark\" ]; then touch \"$mark\"; head -c 1 >/dev/null; exit 1; fi\n"
        "exec sed -u -z 's/cat/gato/g'");
    LogLines log;
    ApertiumTranslator translator(engine.folder.string());
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.translate("en", "es", "the cat", cancelled), "the Gato");
    EXPECT_EQ(log.count("] error: the pair eng-spa failed: "), 1);
    // A pair that fails again is given up, and logged once more.
    FakeEngine broken("exit 3");
    ApertiumTranslator failing(broken.folder.string());
    EXPECT_EQ(failing.translate("en", "es", "the cat", cancelled), std::nullopt);
    EXPECT_EQ(log.count("] error: the pair eng-spa failed: "), 3);
    // Never the text itself.
    EXPECT_EQ(log.count("cat"), 0);
}

TEST(ApertiumTranslator, APairThatCannotRunIsNotOfferedAndIsLoggedOnceWithItsReason) {
    struct Case {
        const char* what;
        std::string modeFile;
        const char* reason;
    };
    const Case cases[] = {
        {"a redirection", "sed -u y/g/G/ > /tmp/out\n", "no plain pipeline"},
        {"several lines", "sed -u y/g/G/\nsed -u y/a/A/\n", "no plain pipeline"},
        {"a first stage missing", "corvane-no-such-stage -z | sed -u y/g/G/\n", "corvane-no-such-stage"},
        {"a later stage missing", "sed -u y/g/G/ | /nonexistent/stage\n", "/nonexistent/stage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEngine engine("exec cat");
        std::ofstream(engine.folder / "modes" / "eng-spa.mode") << c.modeFile;
        LogLines log;
        ApertiumTranslator translator(engine.folder.string());
        const std::atomic<bool> cancelled{false};
        EXPECT_EQ(translator.availability("en", "es"), TranslationAvailability::notInstalled);
        EXPECT_TRUE(translator.sourceLanguages("es").empty());
        EXPECT_EQ(translator.translate("en", "es", "cat", cancelled), std::nullopt);
        EXPECT_EQ(translator.availability("en", "es"), TranslationAvailability::notInstalled);
        EXPECT_EQ(log.count("the pair eng-spa is not offered: "), 1);
        EXPECT_EQ(log.count(c.reason), 1);
    }
    // A stage whose program is there but cannot be started is found out at the first text.
    FakeEngine engine("exec cat");
    const auto unstartable = engine.folder / "unstartable";
    std::ofstream(unstartable) << "#!/nonexistent/interpreter\n";
    ::chmod(unstartable.c_str(), 0700);
    std::ofstream(engine.folder / "modes" / "eng-spa.mode") << "'" << unstartable.string() << "' $2\n";
    LogLines log;
    ApertiumTranslator translator(engine.folder.string());
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.translate("en", "es", "cat", cancelled), std::nullopt);
    EXPECT_EQ(translator.availability("en", "es"), TranslationAvailability::notInstalled);
    EXPECT_EQ(translator.translate("en", "es", "cat", cancelled), std::nullopt);
    EXPECT_EQ(log.count("the pair eng-spa is not offered: stage 1 ("), 1);
}

TEST(ApertiumTranslator, TheStagesOfAPartlyFailedTwoModeTranslationStopOnceIdle) {
    // English to French through Spanish: the first mode answers, the second fails.
    FakeEngine engine("exec sed -u -z 's/cat/gato/g'");
    const auto broken = engine.folder / "broken";
    std::ofstream(broken) << "#!/bin/sh\nexit 3\n";
    ::chmod(broken.c_str(), 0700);
    std::ofstream(engine.folder / "modes" / "spa-fra.mode") << "'" << broken.string() << "' $2\n";
    ApertiumTranslator translator(engine.folder.string(), {}, std::chrono::milliseconds(300));
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.translate("en", "fr", "the cat", cancelled), std::nullopt);
    EXPECT_FALSE(translator.runningProcesses().empty());  // the first mode's stages
    EXPECT_TRUE(waitUntil([&] { return translator.runningProcesses().empty(); }));
}

TEST(ApertiumTranslator, StagesAndFormattersGetNoDescriptorButTheirThree) {
    // A descriptor this process holds open across exec, as one inherited from a launching shell is.
    // Far above the descriptors a shell opens for itself.
    const int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 3);
    const int inherited = ::fcntl(opened, F_DUPFD, 200);
    ::close(opened);
    ASSERT_GE(inherited, 200);
    const std::string fd = std::to_string(inherited);
    FakeEngine engine("if [ -e /proc/$$/fd/" + fd + " ]; then exec sed -u -z 's/^/leaked /'; fi\n" +
                      "exec sed -u -z 's/cat/gato/g'");
    ApertiumTranslator translator(engine.folder.string());
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.translate("en", "es", "the cat", cancelled), "the Gato");
    const auto run = runPipedProcess(
        {"sh", "-c", "if [ -e /proc/$$/fd/" + fd + " ]; then echo leaked; else echo closed; fi"}, "",
        cancelled);
    EXPECT_EQ(run.output, "closed\n");
    ::close(inherited);
}

// The installed pair's analyser knows every word of a Spanish sentence, and few of a Portuguese one.
TEST(ApertiumTranslator, CountsTheWordsAnInstalledPairsAnalyserKnows) {
    ApertiumTranslator translator;
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(
        translator.analysedWords("es", "en", "¿Has terminado ya los deberes de matemáticas?", cancelled),
        (AnalysedWords{7, 0}));
    const auto portuguese =
        translator.analysedWords("es", "fr", "A minha avó mora numa casa grande perto do mar.", cancelled);
    ASSERT_TRUE(portuguese);
    EXPECT_GE(portuguese->unknown, 4);
    // Any pair from the language serves where none reaches the target; the stream's own characters are
    // read as text.
    EXPECT_EQ(translator.analysedWords("es", "de", "casa [grande] ^ mesa/silla", cancelled),
              (AnalysedWords{4, 0}));
    EXPECT_EQ(translator.analysedWords("de", "en", "Das Haus ist groß.", cancelled), std::nullopt);
    EXPECT_EQ(ApertiumTranslator("/nonexistent").analysedWords("es", "en", "la casa", cancelled),
              std::nullopt);
}

// The fake installation's eng-spa mode with an analyser for its first stage: `lt-proc` on the pair's
// ".automorf.bin", a script that behaves as `body` says (its first argument is the null-flush option).
struct FakeAnalyser {
    FakeEngine engine{"exec cat"};
    std::atomic<int> starts{0};
    explicit FakeAnalyser(const std::string& body = {}) {
        const auto analyser = engine.folder / "lt-proc";
        std::ofstream(analyser) << "#!/bin/sh\n" << body << "\n";
        ::chmod(analyser.c_str(), 0700);
        std::ofstream(engine.folder / "modes" / "eng-spa.mode")
            << "'" << analyser.string() << "' '/nonexistent/eng-spa.automorf.bin' | sed -u y/g/G/\n";
    }
    // A translator of the fake installation that counts the analysers it starts, and tells `started` of each.
    std::unique_ptr<ApertiumTranslator> translator(std::function<void(pid_t)> started = {}) {
        return std::make_unique<ApertiumTranslator>(engine.folder.string(), [this, started](pid_t pid) {
            ++starts;
            if (started) started(pid);
        });
    }
};

// Answers each text at its NUL as lt-proc does: "the" known, "cat" not.
const char* const kAnsweringAnalyser = "exec sed -u -z 's/.*/^the\\/the<det>$ ^cat\\/*cat$^.\\/.<sent>$/'";

// A mode whose first stage is no analyser has none. An analyser is started once and answers every text
// after; one that does not answer its first text (it fails, or gives no answer within its bound) is said
// once, with why, and not started again.
TEST(ApertiumTranslator, AnAnalyserIsStartedOnceAndOneThatFailsIsGivenUpWithItsReason) {
    const std::atomic<bool> cancelled{false};
    {
        FakeEngine engine("exec cat");
        EXPECT_EQ(ApertiumTranslator(engine.folder.string()).analysedWords("en", "es", "the cat", cancelled),
                  std::nullopt);
    }
    struct Case {
        const char* what;
        std::string body;
        std::optional<AnalysedWords> words;
        const char* reason;  // a part of the logged failure
    };
    const Case cases[] = {
        {"answers", kAnsweringAnalyser, AnalysedWords{1, 1}, nullptr},
        {"fails", "exit 3", std::nullopt, "stage"},
        {"waits without answering", "exec sleep 600", std::nullopt, "no answer in time"},
        {"is stopped", "kill -STOP $$", std::nullopt, "no answer in time"},
        {"works without answering", "while :; do :; done", std::nullopt, "of processor time"},
    };
    const AnalyserStartLimit limit{std::chrono::milliseconds(300), std::chrono::seconds(2)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAnalyser fake(c.body);
        LogLines log;
        const auto translator = fake.translator();
        for (const char* text : {"the cat.", "The cat?", "the cat"})
            EXPECT_EQ(translator->analysedWords("en", "es", text, cancelled, limit), c.words) << text;
        EXPECT_EQ(fake.starts.load(), 1);
        EXPECT_EQ(log.count("the analyser of eng-spa is not asked again: "), c.reason ? 1 : 0);
        if (c.reason) {
            EXPECT_EQ(log.count(c.reason), 1);
            EXPECT_TRUE(translator->runningProcesses().empty());
        }
    }
}

// On a processor that a loop of normal priority keeps busy, a thread in the idle class gets a slice about
// once a second, as on a machine whose every core is taken: each of its waits for the processor is longer
// than the analyser's clock bound, and its work takes many times that bound. Starved so, the analyser
// that loads, or the thread that asks while the analyser waits for the rest of a text longer than a pipe
// holds, is waited for, and the analyser answers. A machine busy in any other way only lengthens those
// waits.
TEST(ApertiumTranslator, AnAnalyserStarvedOfProcessorTimeIsWaitedForAndAnswers) {
    struct Case {
        const char* what;
        bool askerStarved;  // else the analyser
        int words;          // of the text
    };
    const Case cases[] = {
        {"the analyser starved", false, 2},
        {"the thread that asks starved", true, 20000},
    };
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    const pid_t spinner = ::fork();
    ASSERT_GE(spinner, 0);
    if (spinner == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::sched_setaffinity(0, sizeof one, &one);
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1u;
    }
    const sched_param idle{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A few thousandths of a second of the shell's work before it answers, as a dictionary's load is:
        // more than one of its slices of the processor.
        FakeAnalyser fake(std::string("i=0; while [ $i -lt 3000 ]; do i=$((i+1)); done; ") +
                          kAnsweringAnalyser);
        LogLines log;
        // Once the analyser has started, it or the thread that asks goes to the idle class, beside the loop.
        const auto translator = fake.translator([&](pid_t analyser) {
            const pid_t starved = c.askerStarved ? ::gettid() : analyser;
            ::sched_setaffinity(starved, sizeof one, &one);
            ::sched_setscheduler(starved, SCHED_IDLE, &idle);
        });
        std::string text = "the";
        for (int i = 1; i < c.words; ++i) text += " cat";
        const AnalyserStartLimit limit{std::chrono::seconds(5), std::chrono::seconds(1)};
        const std::atomic<bool> cancelled{false};
        // Asked from a thread of its own, which may be starved.
        const auto words = std::async(std::launch::async, [&] {
                               return translator->analysedWords("en", "es", text, cancelled, limit);
                           }).get();
        EXPECT_EQ(words, (AnalysedWords{1, 1}));
        EXPECT_EQ(log.count("the analyser"), 0);
    }
    ::kill(spinner, SIGKILL);
    ::waitpid(spinner, nullptr, 0);
}

// An analyser killed while it waits (out of memory, by hand) is started again for the next text, which it
// answers, and the log says so once. Killed a second time, it is given up with one line, and no later
// text starts it again.
TEST(ApertiumTranslator, AnAnalyserKilledBetweenTextsStartsAgainOnceAndIsGivenUpAtItsSecondEnd) {
    FakeAnalyser fake(kAnsweringAnalyser);
    LogLines log;
    const auto translator = fake.translator();
    const std::atomic<bool> cancelled{false};
    const auto killRunningAnalyser = [&] {
        const auto running = translator->runningProcesses();
        ASSERT_EQ(running.size(), 1u);
        ::kill(running.front(), SIGKILL);
        ASSERT_TRUE(waitUntil([&] { return processState(running.front()) == 'Z'; }));
    };
    ASSERT_EQ(translator->analysedWords("en", "es", "the cat", cancelled), (AnalysedWords{1, 1}));
    killRunningAnalyser();
    EXPECT_EQ(translator->analysedWords("en", "es", "the cat", cancelled), (AnalysedWords{1, 1}));
    EXPECT_EQ(fake.starts.load(), 2);
    EXPECT_EQ(log.count("the analyser of eng-spa had ended (it ended while it waited); it starts again"), 1);
    EXPECT_EQ(log.count("the analyser"), 1);

    killRunningAnalyser();
    for (const char* text : {"the cat", "The cat?"})
        EXPECT_EQ(translator->analysedWords("en", "es", text, cancelled), std::nullopt) << text;
    EXPECT_EQ(fake.starts.load(), 2);
    EXPECT_EQ(log.count("the analyser of eng-spa is not asked again: it ended again while it waited"), 1);
    EXPECT_EQ(log.count("the analyser"), 2);
    EXPECT_TRUE(translator->runningProcesses().empty());
}

// The translation the check is for is cancelled (a newer copy, its time-out, the quit) while the analyser
// loads: the check gives up at once, without waiting for the analyser's bound, and that is no failure of
// the analyser: the next text starts it again.
TEST(ApertiumTranslator, AnAnalysisIsCancelledWithItsTranslationAndIsNoFailure) {
    FakeAnalyser fake;
    const auto marker = fake.engine.folder / "started once";
    // The first run never answers; every later one does.
    std::ofstream(fake.engine.folder / "lt-proc")
        << "#!/bin/sh\n"
        << "if [ -e '" << marker.string() << "' ]; then " << kAnsweringAnalyser << "; fi\n"
        << ": > '" << marker.string() << "'\nexec sleep 600\n";
    LogLines log;
    const auto translator = fake.translator();
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        waitUntil([&] { return std::filesystem::exists(marker); });
        cancelled = true;
    });
    EXPECT_EQ(translator->analysedWords("en", "es", "the cat", cancelled), std::nullopt);
    canceller.join();
    EXPECT_TRUE(translator->runningProcesses().empty());
    const std::atomic<bool> notCancelled{false};
    EXPECT_EQ(translator->analysedWords("en", "es", "the cat", notCancelled), (AnalysedWords{1, 1}));
    EXPECT_EQ(fake.starts.load(), 2);
    EXPECT_EQ(log.count("the analyser"), 0);
}

// A program that ends without reading all it was given (a stage that crashes, a formatter that stops at
// bad input) fails its run; the broken pipe must not end Corvane with SIGPIPE.
TEST(PipedProcess, AChildThatStopsReadingFailsTheRunInsteadOfEndingTheProcess) {
    const std::atomic<bool> cancelled{false};
    const std::string input(8u << 20, 'x');
    const PipedProcessResult quits = runPipedProcess({"sh", "-c", "exit 3"}, input, cancelled);
    EXPECT_TRUE(quits.started);
    EXPECT_FALSE(quits.succeeded());
    EXPECT_EQ(quits.exitCode, 3);
    // A later run of the same process still works.
    const PipedProcessResult echoes = runPipedProcess({"cat"}, "still here", cancelled);
    EXPECT_TRUE(echoes.succeeded());
    EXPECT_EQ(echoes.output, "still here");
}

}  // namespace
}  // namespace corvane
