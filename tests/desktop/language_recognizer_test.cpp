// The language recognizer on the real detector, fingerprints and installed translation pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"

namespace corvane {
namespace {

// The recognitions here are never cancelled.
const std::atomic<bool> neverCancelled{false};

// The recognizer as the application wires it, over the installed pairs.
struct WiredRecognizer {
    ApertiumTranslator translator;
    CompactLanguageRecognizer recognizer{"/usr/share/libexttextcat/",
                                         [this] { return translator.sourceLanguages(); },
                                         [this](const std::string& source, const std::string& target,
                                                const std::string& text, const std::atomic<bool>& cancelled) {
                                             return translator.analysedWords(source, target, text, cancelled);
                                         }};
    std::optional<std::string> source(const std::string& text, const std::string& target) {
        const auto choice =
            recognizer.translationSource(text, target, translator.sourceLanguages(target), neverCancelled);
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
// longer, short ones of Spanish's close relatives (Portuguese, Galician, Italian, Catalan), with lines of
// code, names and code words, for every target: a sentence is translated from its language when a pair
// translates from it into the target, and is otherwise shown as written. A detector reads by likelihood,
// so a group may miss one text (a Spanish sentence it is sure is English, a Ukrainian sentence the
// fingerprints take for Russian); the misses are printed. No Portuguese or Italian sentence is taken for
// Spanish or French.
TEST(CompactLanguageRecognizer, ChoosesTheSourceOfEachSentenceOfTheTableForEveryTarget) {
    WiredRecognizer wired;
    ASSERT_NO_FATAL_FAILURE(expectInstalledPairs(wired.translator));
    const auto rows = languageTable();
    std::map<std::string, int> perLanguage;
    for (const auto& row : rows) ++perLanguage[row.language];
    for (const char* language : {"es", "fr", "en", "ru", "uk"})
        EXPECT_GE(perLanguage[language], 40) << language;
    EXPECT_GE(perLanguage["es"], 60);
    EXPECT_GE(perLanguage["pt"], 20);
    for (const char* language : {"gl", "it", "ca"}) EXPECT_GE(perLanguage[language], 10) << language;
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
        for (const char* language : {"pt", "it"})
            EXPECT_EQ(misses[language], 0) << language << " -> " << target;
        std::cout << "into " << target << ": " << misses["es"] << " of " << perLanguage["es"]
                  << " Spanish sentences missed, "
                  << misses["pt"] + misses["gl"] + misses["it"] + misses["ca"] << " of "
                  << perLanguage["pt"] + perLanguage["gl"] + perLanguage["it"] + perLanguage["ca"]
                  << " of its close relatives translated\n";
    }
}

// The detector is sure that some short Spanish sentences are Galician or Portuguese, from which no pair
// translates: the Spanish pair's analyser, which knows all their words, says they are Spanish. A sentence
// of a relative has words it does not know, and stays as written; so does one in the target's language.
TEST(CompactLanguageRecognizer, TranslatesASpanishSentenceTheDetectorTakesForACloseRelative) {
    WiredRecognizer wired;
    ASSERT_NO_FATAL_FAILURE(expectInstalledPairs(wired.translator));
    const std::string homework = "¿Has terminado ya los deberes de matemáticas?";
    ASSERT_EQ(detectedLanguage(homework), "gl");
    ASSERT_EQ(detectedLanguage("¿Dónde está la estación de autobuses?"), "gl");
    struct Case {
        std::string text;
        const char* target;
        std::optional<std::string> source;
    };
    const Case cases[] = {
        {homework, "en-US", "es"},
        {homework, "fr", "es"},
        {homework, "es", std::nullopt},
        {"¿Dónde está la estación de autobuses?", "en", "es"},
        {"¿Este tren para en todas las estaciones?", "en", "es"},
        {"O comboio para Lisboa sai às oito horas.", "en", std::nullopt},
        {"Você sabe a que horas abre a farmácia?", "fr", std::nullopt},
        {"Onde está a parada do autobús?", "en", std::nullopt},
        {"Hai già finito i compiti di matematica?", "en", std::nullopt},
        {"Dov'è la fermata dell'autobus?", "en", std::nullopt},
        {"Ja has acabat els deures de matemàtiques?", "fr", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wired.source(c.text, c.target), c.source) << c.text << " -> " << c.target;
}

// Where the detector names a relative of a source, the source pair's analyser decides, and nothing else:
// without one the text stays as written.
TEST(CompactLanguageRecognizer, DecidesACloseRelativeByTheSourcePairsAnalyser) {
    const std::string homework = "¿Has terminado ya los deberes de matemáticas?";
    const std::string portuguese = "O comboio para Lisboa sai às oito horas.";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> sources;
        std::optional<AnalysedWords> words;  // what the analyser of every source knows
        std::optional<std::string> source;
    };
    const Case cases[] = {
        {"every word known", homework, {"es"}, AnalysedWords{7, 0}, "es"},
        {"one word in ten unknown", portuguese, {"es"}, AnalysedWords{9, 1}, "es"},
        {"two words unknown", homework, {"es"}, AnalysedWords{5, 2}, std::nullopt},
        {"too few words known", homework, {"es"}, AnalysedWords{2, 0}, std::nullopt},
        {"no analyser", homework, {"es"}, std::nullopt, std::nullopt},
        {"no relative among the sources", homework, {"fr", "en"}, AnalysedWords{7, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        CompactLanguageRecognizer recognizer{"/usr/share/libexttextcat/",
                                             {},
                                             [&](const std::string& source, const std::string& target,
                                                 const std::string& text, const std::atomic<bool>&) {
                                                 EXPECT_EQ(text, c.text);
                                                 asked.push_back(source + ">" + target);
                                                 return c.words;
                                             }};
        EXPECT_EQ(recognizer.translationSource(c.text, "de", c.sources, neverCancelled).language, c.source)
            << c.what;
        // Only the relative among the sources is asked about, for the translation into the target.
        const bool relativeAmongSources =
            std::find(c.sources.begin(), c.sources.end(), "es") != c.sources.end();
        EXPECT_EQ(asked,
                  relativeAmongSources ? std::vector<std::string>{"es>de"} : std::vector<std::string>{})
            << c.what;
    }
}

TEST(CompactLanguageRecognizer, KnowsCloseRelativesAndTheAnalysersVerdict) {
    EXPECT_EQ(closeRelatives("gl"), (std::vector<std::string>{"es", "pt", "ast", "an"}));
    EXPECT_EQ(closeRelatives("pt-BR"), (std::vector<std::string>{"es", "gl", "ast", "an"}));
    const auto spanish = closeRelatives("es");
    for (const char* relative : {"gl", "pt", "ca", "it"})
        EXPECT_NE(std::find(spanish.begin(), spanish.end(), relative), spanish.end()) << relative;
    EXPECT_EQ(closeRelatives("uk"), std::vector<std::string>{});
    EXPECT_EQ(closeRelatives("ja"), std::vector<std::string>{});

    struct Case {
        AnalysedWords words;
        bool knows;
    };
    const Case cases[] = {
        {{7, 0}, true}, {{9, 1}, true},  {{8, 1}, false}, {{5, 3}, false},
        {{3, 0}, true}, {{2, 0}, false}, {{0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analyserKnowsText(c.words), c.knows) << c.words.known << " known, " << c.words.unknown;
}

// The detector names Norwegian "no", Hebrew "iw" and Javanese "jw", where the pairs name "nb" or "nn",
// "he" and "jv". Neither Norwegian pair need be installed: the sources are given.
TEST(CompactLanguageRecognizer, MapsTheDetectorsOldCodesToThePairsCodes) {
    struct CodeCase {
        const char* detected;
        std::vector<std::string> codes;
    };
    const CodeCase codes[] = {
        {"no", {"nb", "nn", "no"}},
        {"iw", {"he"}},
        {"jw", {"jv"}},
        {"in", {"id"}},
        {"ji", {"yi"}},
        {"tl", {"tl", "fil"}},
        {"mo", {"ro"}},
        {"nn", {"nn", "no"}},
        {"sr", {"sr", "hbs"}},
        {"zh-Hant", {"zh-Hant"}},
        {"es", {"es"}},
        {"he", {"he"}},
    };
    for (const auto& c : codes) EXPECT_EQ(pairLanguageCodes(c.detected), c.codes) << c.detected;

    const std::string bokmal = "Barna leker i hagen etter skolen hver dag.";
    const std::string nynorsk = "Borna leikar i hagen etter skulen kvar dag.";
    ASSERT_EQ(detectedLanguage(bokmal), "no");
    ASSERT_EQ(detectedLanguage(nynorsk), "no");
    struct Case {
        std::string text;
        const char* target;
        std::vector<std::string> sources;
        std::optional<std::string> source;
    };
    const Case cases[] = {
        {"Vi har ikke tid til å spise middag i dag.", "da", {"nn", "nb"}, "nb"},
        {"Barna leker i hagen etter skolen hver dag.", "da", {"nn", "nb"}, "nb"},
        {"Hvor mye koster en billett til Oslo?", "da", {"nn", "nb"}, "nb"},
        {"Eg skal reise til Bergen med toget i morgon tidleg.", "da", {"nb", "nn"}, "nn"},
        {"Vi har ikkje tid til å ete middag i dag.", "da", {"nb", "nn"}, "nn"},
        {"Borna leikar i hagen etter skulen kvar dag.", "da", {"nb", "nn"}, "nn"},
        {"Kva tid går det neste toget til Oslo?", "da", {"nb", "nn"}, "nn"},
        {nynorsk, "nb", {"nn", "da"}, "nn"},
        {bokmal, "nn", {"nb", "da"}, "nb"},
        {bokmal, "nb", {"nn", "da"}, std::nullopt},
        {bokmal, "da", {"no"}, "no"},
        {bokmal, "en", {"es", "fr"}, std::nullopt},
        {"אני נוסע לירושלים ברכבת מחר בבוקר.", "en", {"he"}, "he"},
        {"הילדים משחקים בגן אחרי בית הספר.", "en", {"es"}, std::nullopt},
        {"Aku arep lunga menyang pasar karo ibu sesuk esuk.", "id", {"jv"}, "jv"},
        {"Pupunta ako sa palengke kasama ang aking nanay bukas ng umaga.", "en", {"fil"}, "fil"},
    };
    CompactLanguageRecognizer recognizer;
    for (const auto& c : cases)
        EXPECT_EQ(recognizer.translationSource(c.text, c.target, c.sources, neverCancelled).language,
                  c.source)
            << c.text << " -> " << c.target;

    // Where both Norwegian standards are candidates, the pairs' analysers tell first: here a stand-in for
    // each, which knows every word but those its dictionary lacks (as the analysers of the Nynorsk–Bokmål
    // pairs read these sentences). The fingerprints alone take the first sentence for Nynorsk.
    const std::map<std::string, std::set<std::string>> lacked = {
        {"nb", {"Eg", "morgon", "tidleg", "ikkje"}},
        {"nn", {"Jeg", "morgen", "hver", "Hvor", "koster"}},
    };
    const TextAnalyser analysers = [&](const std::string& source, const std::string&, const std::string& text,
                                       const std::atomic<bool>&) {
        const auto found = lacked.find(source);
        if (found == lacked.end()) return std::optional<AnalysedWords>();
        AnalysedWords words;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            std::erase_if(word, [](char c) { return c == '.' || c == '?' || c == ','; });
            ++(found->second.count(word) ? words.unknown : words.known);
        }
        return std::optional<AnalysedWords>(words);
    };
    CompactLanguageRecognizer analysed("/usr/share/libexttextcat/", {}, analysers);
    const Case analysedCases[] = {
        {"Jeg skal reise til Bergen med toget i morgen tidlig.", "da", {"nb", "nn"}, "nb"},
        {"Eg skal reise til Bergen med toget i morgon tidleg.", "da", {"nn", "nb"}, "nn"},
        {"Eg skal reise til Bergen med toget i morgon tidleg.", "nb", {"nn"}, "nn"},
        {"Jeg skal reise til Bergen med toget i morgen tidlig.", "nb", {"nn"}, std::nullopt},
        {"Jeg skal reise til Bergen med toget i morgen tidlig.", "nn", {"nb"}, "nb"},
        // Both know every word: the fingerprints tell.
        {"Vi har ikke tid til å spise middag i dag.", "da", {"nn", "nb"}, "nb"},
    };
    for (const auto& c : analysedCases)
        EXPECT_EQ(analysed.translationSource(c.text, c.target, c.sources, neverCancelled).language, c.source)
            << c.text << " -> " << c.target;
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
    EXPECT_EQ(recognizer.translationSource("Los niños juegan en el parque después de clase.", "en", {"es"},
                                           neverCancelled),
              (SourceLanguageChoice{"es", true}));
    EXPECT_EQ(recognizer.translationSource("Потяг вирушає о восьмій.", "ru", {"uk"}, neverCancelled),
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
