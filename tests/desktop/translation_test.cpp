// The real translation engine and language recognizer: Apertium with the pairs installed by
// scripts/install-deps.sh (English–Spanish, French–Spanish, Russian–Ukrainian) and libexttextcat.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/apertium_translator.h"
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

TEST(ApertiumTranslator, APairThatIsNotInstalledFails) {
    ApertiumTranslator translator;
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(translator.availability("en", "de"), TranslationAvailability::notInstalled);
    EXPECT_EQ(translator.translate("en", "de", "The cat is on the table.", cancelled), std::nullopt);
    EXPECT_EQ(translator.translate("en", "ja", "The cat is on the table.", cancelled), std::nullopt);
}

// A stand-in engine in a folder of its own: it lists one mode and behaves as `body` says when asked to
// translate.
struct FakeEngine {
    std::filesystem::path folder;
    std::filesystem::path program;
    explicit FakeEngine(const std::string& body) {
        char pattern[] = "/tmp/corvane-apertium-XXXXXX";
        folder = ::mkdtemp(pattern);
        program = folder / "apertium";
        std::ofstream(program) << "#!/bin/sh\nif [ \"$1\" = -l ]; then echo eng-spa; exit 0; fi\n"
                               << body << "\n";
        ::chmod(program.c_str(), 0700);
    }
    ~FakeEngine() { std::filesystem::remove_all(folder); }
};

TEST(ApertiumTranslator, BrokenEnginesFailInsteadOfAnsweringWithAWrongText) {
    const std::atomic<bool> cancelled{false};
    EXPECT_EQ(ApertiumTranslator("/nonexistent/apertium").translate("en", "es", "cat", cancelled),
              std::nullopt);
    struct Case {
        const char* name;
        const char* body;
    };
    const Case cases[] = {
        {"crashes", "cat >/dev/null; kill -SEGV $$"},
        {"fails", "cat; exit 3"},
        {"answers nothing", "cat >/dev/null; exit 0"},
    };
    for (const auto& c : cases) {
        FakeEngine engine(c.body);
        EXPECT_EQ(ApertiumTranslator(engine.program.string()).translate("en", "es", "cat", cancelled),
                  std::nullopt)
            << c.name;
    }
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
    ApertiumTranslator translator(engine.program.string(), [&](pid_t pid) { group = pid; });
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

TEST(TextcatLanguageRecognizer, NamesTheLanguageOfASentenceAndNoneWhenUnsure) {
    TextcatLanguageRecognizer recognizer;
    ASSERT_TRUE(recognizer.isLoaded());
    struct Case {
        const char* text;
        std::optional<std::string> language;
    };
    const Case cases[] = {
        {"The weather is lovely today and we are going for a long walk in the park.", "en"},
        {"Le temps est magnifique aujourd'hui et nous allons faire une longue promenade dans le parc.", "fr"},
        {"Das Wetter ist heute herrlich und wir machen einen langen Spaziergang im Park.", "de"},
        {"Вчера вечером мы долго гуляли по набережной, разговаривали о работе и смотрели, как солнце "
         "медленно "
         "садится за реку.",
         "ru"},
        {"今日はとても良い天気なので、公園まで長い散歩に出かけます。", "ja"},
        {"Hello", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(recognizer.dominantLanguage(c.text), c.language) << c.text;
}

TEST(TextcatLanguageRecognizer, ReadsClassificationAnswers) {
    EXPECT_EQ(languageOfClassification("[en--utf8]"), "en");
    EXPECT_EQ(languageOfClassification("[zh-CN-utf8]"), "zh-CN");
    for (const char* unsure : {"SHORT", "UNKNOWN", "[en--utf8][de--utf8]", "[]", ""})
        EXPECT_EQ(languageOfClassification(unsure), std::nullopt) << unsure;
}

}  // namespace
}  // namespace corvane
