// The real translation engine and language recognizer: Apertium with the pairs installed by
// scripts/install-deps.sh (English–Spanish, French–Spanish, Russian–Ukrainian) and libexttextcat.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
