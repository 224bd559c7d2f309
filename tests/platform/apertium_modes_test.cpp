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
    const auto modes = parseApertiumModes(kListing + "  eng-spa-anmor\n\n  spa-\n  Eng-spa\n");
    std::vector<std::string> names;
    for (const auto& mode : modes) names.push_back(mode.name);
    EXPECT_EQ(names, (std::vector<std::string>{"eng-spa", "es-fr", "fr-es", "rus-ukr", "spa-eng",
                                               "spa-eng_US", "ukr-rus"}));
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

}  // namespace
}  // namespace corvane
