/*
 * Checks how Apertium's installed modes are read and used. A listing is parsed into translation
 * modes with two-letter language codes and an optional region, and a route of one or two modes is
 * chosen for a source and target. A mode file is split into one argument vector per pipeline
 * stage, with any shell construct refused, and the first stage is recognized as the morphological
 * analyser only in a narrow case. Text is escaped for Apertium's stream format, and an analyser's
 * output is reduced to counts of known and unknown words.
 */
#include "platform/apertium_modes.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane {
namespace {

// What `apertium -l` lists with the English–Spanish, French–Spanish and Russian–Ukrainian pairs.
const std::string kListing =
    "  eco-es-fr\n  eco-fr-es\n  eng-spa\n  es-fr\n  fr-es\n  rus-ukr\n  spa-eng\n"
    "  spa-eng_US\n  ukr-rus\n";

TEST(ApertiumModes, ParsesTranslationModesAndLeavesOutOthers) {
    // The lines added here are all dropped, as are the "eco-" modes: one with a third part, an
    // empty line, one with nothing after the hyphen, and one in capitals. The remaining modes keep
    // the listing's order.
    const auto modes = parseApertiumModes(kListing + "  eng-spa-anmor\n\n  spa-\n  Eng-spa\n");
    std::vector<std::string> names;
    for (const auto& mode : modes) names.push_back(mode.name);
    EXPECT_EQ(names, (std::vector<std::string>{"eng-spa", "es-fr", "fr-es", "rus-ukr", "spa-eng",
                                               "spa-eng_US", "ukr-rus"}));
    // Three-letter codes become two-letter ones, and the part after an underscore is the region; a
    // plain mode has an empty region.
    EXPECT_EQ(modes[5], (ApertiumMode{"spa-eng_US", "es", "en", "US"}));
    EXPECT_EQ(modes[0], (ApertiumMode{"eng-spa", "en", "es", ""}));
}

struct RouteCase {
    const char* listing;
    const char* source;
    const char* target;
    std::vector<std::string> route;
};

TEST(ApertiumModes, ChoosesDirectPlainVariantOrPivotRoute) {
    const RouteCase cases[] = {
        {kListing.c_str(), "en-US", "es", {"eng-spa"}},
        {kListing.c_str(), "en", "es-MX", {"eng-spa"}},        // a plain mode serves every region
        {kListing.c_str(), "es", "en-US", {"spa-eng"}},        // the plain mode is preferred
        {"spa-eng_US\n", "es", "en-US", {"spa-eng_US"}},       // the variant of the target's region
        {"spa-eng_US\n", "es", "en-GB", {}},                   // a variant of another region does not serve
        {"spa-eng_US\n", "es", "en", {}},                      // nor a target without a region
        {kListing.c_str(), "fr", "en", {"fr-es", "spa-eng"}},  // one pivot through Spanish
        {kListing.c_str(), "en-US", "fr", {"eng-spa", "es-fr"}},
        {kListing.c_str(), "ru", "uk", {"rus-ukr"}},
        {kListing.c_str(), "en", "de", {}},
        {kListing.c_str(), "en", "ru", {}},
        {kListing.c_str(), "en", "en-GB", {}},  // no translation into the same language
        {"", "en", "es", {}},
    };
    // At most one pivot is tried: en to ru finds nothing even though eng-spa and rus-ukr both
    // exist, and en to de finds nothing with no German mode at all.
    for (const auto& c : cases) {
        EXPECT_EQ(apertiumRoute(parseApertiumModes(c.listing), c.source, c.target), c.route)
            << c.source << " → " << c.target << " with " << c.listing;
    }
}

TEST(ApertiumModes, ReadsAModeFileAsArgumentVectorsWithoutAShell) {
    using Stages = std::vector<std::vector<std::string>>;
    struct Case {
        const char* what;
        std::string file;
        std::optional<Stages> stages;
    };
    // The second argument stands in for $1 (so "lt-proc $1" becomes "lt-proc -n"), while $2 is
    // dropped. Single and double quotes and backslash escapes are read as a shell would, a final
    // newline is allowed, and any other shell feature makes the whole file unreadable, giving no
    // stages.
    const Case cases[] = {
        {"an installed mode",
         "lt-proc '/usr/share/a b/x.bin' | apertium-tagger -g $2 '/p.prob' | lt-proc $1 '/g.bin'\n",
         Stages{{"lt-proc", "/usr/share/a b/x.bin"},
                {"apertium-tagger", "-g", "/p.prob"},
                {"lt-proc", "-n", "/g.bin"}}},
        {"quotes and escapes as a shell reads them", "p \"a\\\"b\" c\\ d ''|q",
         Stages{{"p", "a\"b", "c d", ""}, {"q"}}},
        {"a redirection", "lt-proc x > /tmp/out", std::nullopt},
        {"a command substitution", "lt-proc $(rm -rf ~)", std::nullopt},
        {"backquotes", "lt-proc `id`", std::nullopt},
        {"a variable", "lt-proc $HOME/x", std::nullopt},
        {"a variable in double quotes", "lt-proc \"$HOME\"", std::nullopt},
        {"a sequence", "lt-proc x; rm y", std::nullopt},
        {"a background job", "lt-proc x & rm y", std::nullopt},
        {"a glob", "lt-proc /usr/*.bin", std::nullopt},
        {"two lines", "lt-proc x\nrm y", std::nullopt},
        {"an empty stage", "lt-proc x || rm y", std::nullopt},
        {"a trailing pipe", "lt-proc x |", std::nullopt},
        {"an unclosed quote", "lt-proc 'x", std::nullopt},
        {"nothing", "\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseApertiumModeStages(c.file, "-n"), c.stages) << c.what;
}

TEST(ApertiumModes, TakesTheFirstStageAsTheAnalyserOnlyWhenItIsOne) {
    using Stages = std::vector<std::vector<std::string>>;
    const std::vector<std::string> analyser{"lt-proc", "/usr/share/apertium/a/spa-eng.automorf.bin"};
    struct Case {
        const char* what;
        Stages stages;
        std::optional<std::vector<std::string>> stage;
    };
    // The first stage is taken only if its program is lt-proc, by name or full path, and it reads
    // a ".automorf.bin" file. A generator, a -b lookup of that same file, another program first, a
    // program whose name merely ends in lt-proc, a stage without a file or no stages at all give
    // nothing.
    const Case cases[] = {
        {"an installed mode", Stages{analyser, {"apertium-tagger", "-g", "/p.prob"}}, analyser},
        {"the dictionary's case", Stages{{"/usr/bin/lt-proc", "-w", "/a/x.automorf.bin"}},
         std::vector<std::string>{"/usr/bin/lt-proc", "-w", "/a/x.automorf.bin"}},
        {"a generator", Stages{{"lt-proc", "-g", "/a/x.autogen.bin"}}, std::nullopt},
        {"a bilingual lookup of an analyser's file", Stages{{"lt-proc", "-b", "/a/x.automorf.bin"}},
         std::nullopt},
        {"another program first", Stages{{"apertium-deshtml"}, analyser}, std::nullopt},
        {"a program merely named so", Stages{{"not-lt-proc", "/a/x.automorf.bin"}}, std::nullopt},
        {"no file", Stages{{"lt-proc"}}, std::nullopt},
        {"no stage", Stages{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(apertiumAnalyserStage(c.stages), c.stage) << c.what;
}

TEST(ApertiumModes, EscapesTheStreamFormatsCharacters) {
    // Text without stream-format characters, accented letters and inverted marks included, passes
    // through unchanged.
    EXPECT_EQ(apertiumEscaped("¿Qué hora es?"), "¿Qué hora es?");
    EXPECT_EQ(apertiumEscaped("a^b$c/d\\e[f]g{h}i<j>k@l"), "a\\^b\\$c\\/d\\\\e\\[f\\]g\\{h\\}i\\<j\\>k\\@l");
}

TEST(ApertiumModes, CountsTheWordsAnAnalyserKnows) {
    struct Case {
        const char* what;
        std::string analysis;
        AnalysedWords words;
    };
    // The counts pair known words with unknown ones, which are the units whose analysis starts
    // with "*". Punctuation and numbers count as neither, and a multiword such as "al" counts
    // once. A title-case unknown counts only at the start of a sentence: in the names case,
    // Ribeira and Orense count, Viseu does not, and y, comen and duerme are known, giving {3, 2}.
    // Escaped ^, $ and / neither start nor end a unit.
    const Case cases[] = {
        {"a Spanish sentence",
         "^¿/¿<lquest>$^Has/Haber<vbhaver><pri><p2><sg>$ ^terminado/terminar<vblex><pp><m><sg>$ "
         "^ya/ya<adv>$^?/?<sent>$",
         {3, 0}},
        {"a Portuguese one read by a Spanish analyser",
         "^A/A<pr>$ ^minha/*minha$ ^avó/*avó$ ^mora/morar<vblex><pri><p3><sg>$ ^numa/*numa$ "
         "^casa/casa<n><f><sg>$^./.<sent>$",
         {3, 3}},
        {"names in title case are no words, except where a sentence begins",
         "^Ribeira/*Ribeira$ ^y/y<cnjcoo>$ ^Viseu/*Viseu$ ^comen/comer<vblex><pri><p3><pl>$^./.<sent>$ "
         "^Orense/*Orense$ ^duerme/dormir<vblex><pri><p3><sg>$",
         {3, 2}},
        {"a word in capitals is one", "^OBRIGADO/*OBRIGADO$ ^a/a<pr>$ ^todos/todo<prn><tn><m><pl>$", {2, 1}},
        {"numbers and punctuation are none", "^2024/2024<num>$^,/,<cm>$ ^x/*x$ ^8/*8$", {0, 1}},
        {"escaped characters inside and between units",
         "^a\\/b/*a\\/b$ \\^^y/y<cnjcoo>$ ^c\\$d/*c\\$d$",
         {1, 2}},
        {"a multiword", "^al/a<pr>+el<det><def><m><sg>$ ^mare/*mare$", {1, 1}},
        {"nothing", "", {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(countAnalysedWords(c.analysis), c.words) << c.what;
}

}  // namespace
}  // namespace corvane
