// The language recognizer on the real detector, fingerprints and installed translation pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"

namespace corvane {
namespace {

// The recognizer as the application wires it, over the installed pairs.
struct WiredRecognizer {
    ApertiumTranslator translator;
    CompactLanguageRecognizer recognizer{
        "/usr/share/libexttextcat/", [this] { return translator.sourceLanguages(); },
        [this](const std::string& source, const std::string& target, const std::string& text) {
            return translator.analysedWords(source, target, text);
        }};
    std::optional<std::string> source(const std::string& text, const std::string& target) {
        const auto choice = recognizer.translationSource(text, target, translator.sourceLanguages(target));
        EXPECT_TRUE(choice.recognised) << text;
        return choice.language;
    }
};

// The installed pairs the tests count on, and the sources they give each target (French reaches English
// and English French through Spanish).
void expectInstalledPairs(ApertiumTranslator& translator) {
    const std::map<std::string, std::vector<std::string>> sources = {
        {"en", {"es", "fr"}}, {"es", {"en", "fr"}}, {"fr", {"en", "es"}}, {"ru", {"uk"}}, {"uk", {"ru"}}};
    for (const auto& [target, expected] : sources) {
        auto found = translator.sourceLanguages(target);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << target;
    }
}

struct TableRow {
    std::string language;  // "-": none
    std::string text;
};

std::vector<TableRow> languageTable() {
    std::ifstream in(std::string(CORVANE_DESKTOP_FIXTURES) + "/language_table.tsv");
    std::vector<TableRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        const auto tab = line.find('\t');
        if (tab != std::string::npos) rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return rows;
}

// Over 40 sentences in each of Spanish, French, English, Russian and Ukrainian, of 3 to 12 words and
// longer, with lines of code, names and code words, for every target: a sentence is translated from its
// language when a pair translates from it into the target, and is otherwise shown as written. A detector
// reads by likelihood, so a group may miss one text (a Spanish question it takes for Galician, a
// Ukrainian sentence the fingerprints take for Russian); the misses are printed.
TEST(CompactLanguageRecognizer, ChoosesTheSourceOfEachSentenceOfTheTableForEveryTarget) {
    WiredRecognizer wired;
    ASSERT_NO_FATAL_FAILURE(expectInstalledPairs(wired.translator));
    const auto rows = languageTable();
    std::map<std::string, int> perLanguage;
    for (const auto& row : rows) ++perLanguage[row.language];
    for (const char* language : {"es", "fr", "en", "ru", "uk"})
        EXPECT_GE(perLanguage[language], 40) << language;
    EXPECT_GE(perLanguage["-"], 15);
    for (const std::string target : {"en", "es", "fr", "ru", "uk"}) {
        const auto sources = wired.translator.sourceLanguages(target);
        std::map<std::string, int> misses;
        for (const auto& row : rows) {
            const bool translatable =
                row.language != "-" && row.language != target &&
                std::find(sources.begin(), sources.end(), row.language) != sources.end();
            const std::optional<std::string> expected =
                translatable ? std::optional<std::string>(row.language) : std::nullopt;
            const auto chosen = wired.source(row.text, target);
            if (chosen == expected) continue;
            ++misses[row.language];
            std::cout << "[" << row.language << " -> " << target << "] " << chosen.value_or("-") << ": "
                      << row.text << "\n";
        }
        for (const auto& [language, count] : misses) EXPECT_LE(count, 1) << language << " -> " << target;
    }
}

TEST(CompactLanguageRecognizer, ChoosesTheSourceAmongTheTargetAndTheInstalledPairs) {
    WiredRecognizer wired;
    ASSERT_NO_FATAL_FAILURE(expectInstalledPairs(wired.translator));
    struct Case {
        const char* text;
        const char* target;
        std::optional<std::string> source;  // none: shown as written
    };
    const Case cases[] = {
        {"Nous allons visiter le musée avec nos enfants demain matin.", "en-US", "fr"},
        {"Good night, my friends.", "es", "en"},
        {"mike mike sierra quebec golf india charlie", "es", "en"},
        {"Le chat dort sur le canapé depuis ce matin.", "es", "fr"},
        {"Mi abuela vive en una casa grande cerca del mar.", "fr", "es"},
        {"Ми підемо до магазину завтра вранці з дітьми.", "ru", "uk"},
        {"Мы пойдём в магазин завтра утром с детьми.", "uk", "ru"},
        // Short Cyrillic texts the detector leaves unknown or takes for Serbian: the fingerprints and the
        // letters tell.
        {"Добрий день, друзі", "ru", "uk"},
        {"Потяг вирушає о восьмій.", "ru", "uk"},
        {"Я люблю свою маму і тата", "ru", "uk"},
        // In the target's language.
        {"mike mike sierra quebec golf india charlie", "en-US", std::nullopt},
        {"see you tomorrow", "en-US", std::nullopt},
        {"open source license", "en-US", std::nullopt},
        {"Mi abuela vive en una casa grande cerca del mar.", "es", std::nullopt},
        {"Добрий день, друзі", "uk", std::nullopt},
        // Too short to tell.
        {"delta four", "en-US", std::nullopt},
        {"delta four", "es", std::nullopt},
        {"Buenos días", "en-US", std::nullopt},
        {"", "en-US", std::nullopt},
        // In a language no installed pair translates from into the target.
        {"Meine Großmutter wohnt in einem großen Haus am Meer.", "en-US", std::nullopt},
        {"A minha avó mora numa casa grande perto do mar.", "en-US", std::nullopt},
        {"Мы пойдём в магазин завтра утром с детьми.", "en-US", std::nullopt},
        {"Здравейте, как сте днес? Днес времето е хубаво.", "ru", std::nullopt},
        {"Ми підемо до магазину завтра вранці з дітьми.", "es", std::nullopt},
        {"Nous allons visiter le musée avec nos enfants demain matin.", "ru", std::nullopt},
        {"今日はとても良い天気なので、公園まで長い散歩に出かけます。", "en-US", std::nullopt},
        // Code, which the detector reads as English by its keywords.
        {"for (size_t i = 0; i < items.size(); ++i) total += items[i];", "es", std::nullopt},
        {"user_id session_token refresh_token", "fr", std::nullopt},
        // Bytes that are no UTF-8 do not stop the detector.
        {"El perro come la manzana en la casa \xff\xfe del vecino.", "en-US", "es"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wired.source(c.text, c.target), c.source) << c.text << " -> " << c.target;
}

TEST(CompactLanguageRecognizer, TellsTheLanguageOfATextAndWhetherItIsToldApartFromAnother) {
    WiredRecognizer wired;
    struct Case {
        const char* text;
        std::optional<std::string> language;
        bool toldApartFromEnglish;
    };
    const Case cases[] = {
        {"Mi abuela vive en una casa grande cerca del mar.", "es", true},
        {"Nous allons visiter le musée avec nos enfants demain matin.", "fr", true},
        {"Meine Großmutter wohnt in einem großen Haus am Meer.", "de", true},
        {"Ми підемо до магазину завтра вранці з дітьми.", "uk", true},
        {"Добрий день, друзі", "uk", true},
        {"Please send me the report before Friday afternoon.", "en", false},
        {"open source license", "en", false},
        {"delta four", std::nullopt, false},
        {"int main(int argc, char** argv) { return 0; }", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wired.recognizer.dominantLanguage(c.text), c.language) << c.text;
        EXPECT_EQ(wired.recognizer.isToldApartFrom(c.text, "en-US"), c.toldApartFromEnglish) << c.text;
    }
}

// Without the fingerprints the detector still tells what it is sure of; a text only the fingerprints
// could tell is shown as written.
TEST(CompactLanguageRecognizer, WithoutFingerprintsTheDetectorAloneTells) {
    CompactLanguageRecognizer recognizer("/nonexistent");
    EXPECT_EQ(recognizer.translationSource("Los niños juegan en el parque después de clase.", "en", {"es"}),
              (SourceLanguageChoice{"es", true}));
    EXPECT_EQ(recognizer.translationSource("Потяг вирушає о восьмій.", "ru", {"uk"}),
              (SourceLanguageChoice{std::nullopt, true}));
}

TEST(CompactLanguageRecognizer, TellsTooShortTextsAndLinesOfCode) {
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

    struct CodeCase {
        const char* text;
        bool code;
    };
    const CodeCase lines[] = {
        {"int main(int argc, char** argv) {", true},
        {"git commit -m \"fix build\" && git push origin main", true},
        {"return self.cache.get(key, default)", true},
        {"sudo apt-get install -y libcld2-dev", true},
        {"std::vector<std::string> names;", true},
        {"ERR_CONNECTION_REFUSED", true},
        {"https://example.com/api/v2/items?limit=50", true},
        // Prose with a sign or two among many words.
        {"Write to john_smith@example.com about the contract tomorrow please", false},
        {"The meeting (see the agenda) starts at 10:30 in room 4.", false},
        {"Save 50% on shoes & bags this weekend only.", false},
        {"Nous allons visiter le musée avec nos enfants demain matin.", false},
        {"", false},
    };
    for (const auto& c : lines) EXPECT_EQ(looksLikeCode(c.text), c.code) << c.text;
}

TEST(CompactLanguageRecognizer, AsksTheFingerprintsWhereTheDetectorCannotTell) {
    EXPECT_TRUE(isMostlyCyrillic("Добрий день, друзі"));
    EXPECT_TRUE(isMostlyCyrillic("Версия 2.0 вышла, читайте release notes"));
    EXPECT_FALSE(isMostlyCyrillic("Good night, my friends."));
    EXPECT_FALSE(isMostlyCyrillic("12345"));
    EXPECT_TRUE(lettersRuleOut("Я люблю свою маму і тата", "ru"));
    EXPECT_TRUE(lettersRuleOut("Мы идём домой", "uk"));
    EXPECT_FALSE(lettersRuleOut("Мы идём домой", "ru"));
    EXPECT_FALSE(lettersRuleOut("Я люблю свою маму і тата", "es"));

    struct Case {
        const char* what;
        const char* text;
        std::optional<std::string> detected;
        bool asked;
    };
    const std::vector<std::string> candidates{"ru", "uk"};
    const Case cases[] = {
        {"sure of a candidate", "Мы идём домой сегодня", "ru", false},
        {"unknown", "Добрий день, друзі", std::nullopt, true},
        {"a language the letters rule out", "Я люблю свою маму і тата", "ru", true},
        {"Cyrillic taken for another language", "Завтра ми йдемо на пляж.", "sr", true},
        {"Latin taken for another language: trusted", "A minha avó mora numa casa grande.", "pt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsFingerprints(c.text, c.detected, candidates), c.asked) << c.what;
}

TEST(CompactLanguageRecognizer, ChoosesTheClosestCandidateByFingerprints) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<LanguageDistance> ranked;
        std::vector<LanguageDistance> candidates;
        std::optional<std::string> closest;
    };
    const Case cases[] = {
        {"the closest candidate", "x", {{"rue", 1000}}, {{"ru", 1040}, {"uk", 1010}}, "uk"},
        {"letters rule the closer one out", "ї", {{"ru", 1000}}, {{"ru", 1000}, {"uk", 1030}}, "uk"},
        {"much further than the closest of all",
         "x",
         {{"bg", 1000}},
         {{"ru", 1080}, {"uk", 1090}},
         std::nullopt},
        {"too many languages fit", "x", {}, {{"ru", 1000}}, std::nullopt},
        {"no candidate measured", "x", {{"ru", 1000}}, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(closestCandidate(c.text, c.ranked, c.candidates), c.closest) << c.what;
}

TEST(TextcatFingerprints, ReadsFingerprintNames) {
    EXPECT_EQ(languageOfFingerprintName("en--utf8"), "en");
    EXPECT_EQ(languageOfFingerprintName("zh-CN-utf8"), "zh-CN");
    EXPECT_EQ(languageOfFingerprintName("haw-utf8"), "haw");
    for (const char* unreadable : {"", "--utf8", "[en--utf8]", "en utf8"})
        EXPECT_EQ(languageOfFingerprintName(unreadable), std::nullopt) << unreadable;
}

}  // namespace
}  // namespace corvane
