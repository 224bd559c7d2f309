// The real translation engine and language recognizer: Apertium with the pairs installed by
// scripts/install-deps.sh (English–Spanish, French–Spanish, Russian–Ukrainian) and libexttextcat.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/piped_process.h"
#include "platform/desktop/textcat_language_recognizer.h"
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

// The recognizer as the application wires it: the languages of the installed pairs are preferred.
struct WiredRecognizer {
    ApertiumTranslator translator;
    TextcatLanguageRecognizer recognizer{"/usr/share/libexttextcat/",
                                         [this] { return translator.sourceLanguages(); }};
};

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

TEST(TextcatLanguageRecognizer, TellsTheLanguageOfOrdinarySentences) {
    WiredRecognizer wired;
    ASSERT_TRUE(wired.recognizer.isLoaded());
    const auto sources = wired.translator.sourceLanguages();
    for (const char* language : {"en", "es", "fr", "ru", "uk"})
        ASSERT_NE(std::find(sources.begin(), sources.end(), language), sources.end()) << language;
    struct Case {
        const char* text;
        std::optional<std::string> language;
        bool toldApartFromEnglish;
    };
    const Case cases[] = {
        // Languages an installed pair translates from.
        {"Mi abuela vive en una casa grande cerca del mar.", "es", true},
        {"El perro come la manzana en la casa.", "es", true},
        {"Mañana vamos a comprar pan y leche en la tienda.", "es", true},
        {"¿Dónde está la estación de tren más cercana?", "es", true},
        {"Necesito terminar este informe antes del viernes.", "es", true},
        {"Nous allons au marché avec nos enfants demain matin.", "fr", true},
        {"Le chat dort sur le canapé depuis ce matin.", "fr", true},
        {"Je voudrais réserver une table pour deux personnes ce soir.", "fr", true},
        {"Pouvez-vous m'aider à porter ces valises, s'il vous plaît?", "fr", true},
        {"Мы пойдём в магазин завтра утром с детьми.", "ru", true},
        {"Я люблю читать книги по вечерам дома.", "ru", true},
        {"Моя бабушка живёт в большом доме у моря.", "ru", true},
        {"Где находится ближайшая станция метро?", "ru", true},
        {"Ми підемо до магазину завтра вранці з дітьми.", "uk", true},
        {"Моя бабуся живе у великому будинку біля моря.", "uk", true},
        {"Де знаходиться найближча станція метро?", "uk", true},
        {"Сьогодні дуже холодно, тому я залишився вдома.", "uk", true},
        {"My grandmother lives in a big house near the sea.", "en", false},
        {"Please send me the report before Friday afternoon.", "en", false},
        {"Where is the nearest train station from here?", "en", false},
        // Languages no installed pair translates from keep their own name.
        {"Meine Großmutter wohnt in einem großen Haus am Meer.", "de", true},
        {"A minha avó mora numa casa grande perto do mar.", "pt", true},
        {"Mijn grootmoeder woont in een groot huis aan zee.", "nl", true},
        {"今日はとても良い天気なので、公園まで長い散歩に出かけます。", "ja", true},
        // Too short to tell: no language, and told apart from none.
        {"delta four", std::nullopt, false},
        {"Buenos días", std::nullopt, false},
        {"la casa", std::nullopt, false},
        {"", std::nullopt, false},
        // English that fits French or Spanish a hair better, with English among the near-best
        // candidates: not told apart from English, so never translated into it.
        {"open source license", "fr", false},
        {"press release notes", "es", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wired.recognizer.dominantLanguage(c.text), c.language) << c.text;
        EXPECT_EQ(wired.recognizer.isToldApartFrom(c.text, "en-US"), c.toldApartFromEnglish) << c.text;
    }
}

TEST(TextcatLanguageRecognizer, ChoosesTheSourceOfATranslationAmongTheTargetAndTheInstalledPairs) {
    WiredRecognizer wired;
    ASSERT_TRUE(wired.recognizer.isLoaded());
    struct Case {
        const char* text;
        const char* target;
        std::optional<std::string> source;  // none: shown as written
    };
    const Case cases[] = {
        {"Good morning, my friend.", "es", "en"},
        {"see you tomorrow", "en-US", std::nullopt},
        {"mike mike sierra quebec golf india charlie", "en-US", std::nullopt},
        {"delta four", "en-US", std::nullopt},
        {"Mi abuela vive en una casa grande cerca del mar.", "en-US", "es"},
        {"El perro come la manzana en la casa.", "en-US", "es"},
        {"Mañana vamos a comprar pan y leche en la tienda.", "en-US", "es"},
        {"¿Dónde está la estación de tren más cercana?", "en-US", "es"},
        {"Necesito terminar este informe antes del viernes.", "en-US", "es"},
        {"Nous allons au marché avec nos enfants demain matin.", "en-US", "fr"},
        {"Le chat dort sur le canapé depuis ce matin.", "en-US", "fr"},
        {"Je voudrais réserver une table pour deux personnes ce soir.", "en-US", "fr"},
        {"Pouvez-vous m'aider à porter ces valises, s'il vous plaît?", "en-US", "fr"},
        {"Le chat dort sur le canapé depuis ce matin.", "es", "fr"},
        {"My grandmother lives in a big house near the sea.", "es", "en"},
        {"Ми підемо до магазину завтра вранці з дітьми.", "ru", "uk"},
        // In the target's language, or fitting it about as well.
        {"My grandmother lives in a big house near the sea.", "en-US", std::nullopt},
        {"Please send me the report before Friday afternoon.", "en-US", std::nullopt},
        {"Mi abuela vive en una casa grande cerca del mar.", "es", std::nullopt},
        {"open source license", "en-US", std::nullopt},
        {"press release notes", "en-US", std::nullopt},
        // In a language no installed pair translates into the target from.
        {"Meine Großmutter wohnt in einem großen Haus am Meer.", "en-US", std::nullopt},
        {"Мы пойдём в магазин завтра утром с детьми.", "en-US", std::nullopt},
        {"", "en-US", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto sources = wired.translator.sourceLanguages(c.target);
        EXPECT_EQ(wired.recognizer.translationSource(c.text, c.target, sources),
                  (SourceLanguageChoice{c.source, true}))
            << c.text << " -> " << c.target;
    }
    EXPECT_EQ(TextcatLanguageRecognizer("/nonexistent").translationSource("El perro come.", "en", {"es"}),
              (SourceLanguageChoice{std::nullopt, false}));
}

TEST(TextcatLanguageRecognizer, ChoosesTheSourceFromTheDistances) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<LanguageDistance> ranked;
        std::vector<LanguageDistance> candidates;  // the target "en" and the sources
        std::optional<std::string> source;
    };
    const Case cases[] = {
        {"a source with its words", "el gato", {{"es", 1000}}, {{"en", 1200}, {"es", 1000}}, "es"},
        {"the closest of all without common words",
         "gato",
         {{"es", 1000}},
         {{"en", 1200}, {"es", 1000}},
         "es"},
        {"own letters", "niño", {{"gl", 1000}}, {{"en", 1200}, {"es", 1010}}, "es"},
        {"no sign of the source", "golf india", {{"rm", 1000}}, {{"en", 1070}, {"es", 1002}}, std::nullopt},
        {"its words, the whole ranking unsure", "el gato", {}, {{"en", 1100}, {"es", 1000}}, "es"},
        {"no words, the whole ranking unsure", "gato perro", {}, {{"en", 1100}, {"es", 1000}}, std::nullopt},
        {"the target closest", "the cat", {{"sco", 1000}}, {{"en", 1000}, {"es", 1100}}, std::nullopt},
        {"a tie with the target", "el cat", {}, {{"en", 1000}, {"es", 1000}}, std::nullopt},
        {"the target near-best", "el gato", {{"es", 1000}}, {{"en", 1030}, {"es", 1000}}, std::nullopt},
        {"far from the closest of all",
         "el gato",
         {{"de", 1000}},
         {{"en", 1300}, {"es", 1100}},
         std::nullopt},
        {"lacked letters rule a source out", "ї в", {}, {{"ru", 900}, {"en", 2000}, {"uk", 1000}}, "uk"},
        {"no candidate measured", "el gato", {{"es", 1000}}, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseTranslationSource(c.text, "en", c.ranked, c.candidates), c.source) << c.what;
    // The target "es" of an English text: English has its words.
    EXPECT_EQ(chooseTranslationSource("my friend", "es", {}, {{"es", 1046}, {"en", 1000}}), "en");
    // A target that the text's letters rule out is no near-best fit: "ї" is no Russian letter.
    EXPECT_EQ(chooseTranslationSource("ї в", "ru", {}, {{"ru", 990}, {"uk", 1000}}), "uk");
}

TEST(TextcatLanguageRecognizer, TellsTooShortTextsAndNearBestLanguages) {
    struct ShortCase {
        const char* text;
        bool tooShort;
    };
    const ShortCase texts[] = {
        {"delta four", true},                      // 9 letters
        {"delta four five", false},                // 3 words, 13 letters
        {"Hola, ¿cómo estás?", false},             // 3 words, 13 letters
        {"Merci beaucoup", true},                  // 2 words under 20 letters
        {"Internationalisierungsprozess", false},  // one long word
        {"今日はとても良い天気なので、公園まで長い散歩に出かけます。", false},
        {"12345 67890 12345", true},  // digits are no letters
        {"", true},
    };
    for (const auto& c : texts) EXPECT_EQ(isTooShortToTell(c.text), c.tooShort) << c.text;

    struct Case {
        const char* what;
        std::vector<LanguageDistance> ranked;
        std::optional<int> distance;
        bool toldApart;
    };
    const Case cases[] = {
        {"the closest itself", {{"en", 1000}}, 1000, false},
        {"within the classifier's candidates", {{"fr", 1000}, {"en", 1030}}, 1030, false},
        {"just past them", {{"fr", 1000}}, 1031, true},
        {"far off", {{"es", 1000}}, 1250, true},
        {"too many languages fit", {}, 2000, false},
        {"no fingerprint to measure", {{"es", 1000}}, std::nullopt, true},
    };
    for (const auto& c : cases) EXPECT_EQ(isToldApart(c.ranked, c.distance), c.toldApart) << c.what;
}

TEST(TextcatLanguageRecognizer, WithoutPreferredLanguagesTheClosestFingerprintWins) {
    TextcatLanguageRecognizer recognizer;
    ASSERT_TRUE(recognizer.isLoaded());
    // Several close candidates: the closest one, not none.
    EXPECT_EQ(recognizer.dominantLanguage("Mi abuela vive en una casa grande cerca del mar."), "es");
    EXPECT_EQ(recognizer.dominantLanguage("Das Wetter ist heute herrlich und wir machen einen langen "
                                          "Spaziergang im Park."),
              "de");
    EXPECT_EQ(TextcatLanguageRecognizer("/nonexistent").dominantLanguage("The cat sleeps."), std::nullopt);
}

TEST(TextcatLanguageRecognizer, ChoosesFromTheRankingAndThePreferredDistances) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<LanguageDistance> ranked;
        std::vector<LanguageDistance> preferred;
        std::optional<std::string> language;
    };
    const Case cases[] = {
        {"the closest without preferences", "x", {{"rm", 100}, {"fr", 101}}, {}, "rm"},
        {"a preferred one nearly as close", "x", {{"it", 1000}}, {{"es", 1040}, {"en", 1300}}, "es"},
        {"the closest preferred one", "x", {{"rue", 1000}}, {{"ru", 1010}, {"uk", 1004}}, "uk"},
        {"a preferred one too far", "x", {{"pt", 1000}}, {{"es", 1080}}, "pt"},
        {"own letters reach further", "ñ", {{"pt", 1000}}, {{"es", 1080}}, "es"},
        {"lacked letters rule a preferred one out", "ї", {{"rue", 1000}}, {{"ru", 1001}, {"uk", 1100}}, "uk"},
        {"lacked letters rule a ranked one out", "ы", {{"uk", 1000}, {"ru", 1020}}, {}, "ru"},
        {"all ruled out: the closest", "ы", {{"uk", 1000}}, {}, "uk"},
        {"no ranking", "x", {}, {{"es", 1}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseLanguage(c.text, c.ranked, c.preferred), c.language) << c.what;
}

TEST(TextcatLanguageRecognizer, ReadsFingerprintNames) {
    EXPECT_EQ(languageOfFingerprintName("en--utf8"), "en");
    EXPECT_EQ(languageOfFingerprintName("zh-CN-utf8"), "zh-CN");
    EXPECT_EQ(languageOfFingerprintName("haw-utf8"), "haw");
    for (const char* unreadable : {"", "--utf8", "[en--utf8]", "en utf8"})
        EXPECT_EQ(languageOfFingerprintName(unreadable), std::nullopt) << unreadable;
}

}  // namespace
}  // namespace corvane
