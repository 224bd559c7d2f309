// The translation modes an Apertium installation lists ("eng-spa", "spa-eng_US", "fr-es"), the choice
// of the mode, or the two modes through a third language, that translate one language into another, the
// stages of a mode as its mode file describes them, and what its first stage, the source language's
// morphological analyser, knows of a text's words.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct ApertiumMode {
    std::string name;     // as listed: "spa-eng_US"
    std::string source;   // language code of the source: "es"
    std::string target;   // language code of the target: "en"
    std::string variant;  // the target's region for a variant mode: "US"; empty for a plain mode
    bool operator==(const ApertiumMode&) const = default;
};

// The modes of the listing, one per line; lines that are no plain translation between two languages
// (debugging modes, "eco-fr-es") are left out.
std::vector<ApertiumMode> parseApertiumModes(const std::string& listing);

// The modes to run in order: one direct mode, or two through a pivot language when no direct mode
// exists; empty when neither is installed. A plain mode is preferred; a variant mode serves only a
// target of its region.
std::vector<std::string> apertiumRoute(const std::vector<ApertiumMode>& modes, const std::string& source,
                                       const std::string& target);

// The stages of a mode file ("lt-proc 'a.bin' | apertium-tagger -g $2 'b.prob' | …"), each as the
// argument vector of one program: the pipeline the mode stands for, with no shell to run it. `$1` (the
// generator's option) becomes `generatorOption`; `$2` (the tagger's option) is left out. Words in single
// or double quotes and backslash escapes are read as a shell reads them. None for a file that is no plain
// pipeline of programs (a redirection, a variable other than these, a command substitution, a glob, a
// sequence or a background job, an empty stage, several lines), so that nothing of it runs.
std::optional<std::vector<std::vector<std::string>>> parseApertiumModeStages(
    const std::string& modeFile, const std::string& generatorOption);

// The first stage of a mode's stages when it is the source language's morphological analyser on its own
// (`lt-proc` with the pair's ".automorf.bin", as `parseApertiumModeStages` gives it); none otherwise.
std::optional<std::vector<std::string>> apertiumAnalyserStage(
    const std::vector<std::vector<std::string>>& stages);

// The text as plain input for an Apertium stage: the characters its stream format reserves ("^", "$",
// "/", "[", ...) escaped with a backslash.
std::string apertiumEscaped(const std::string& text);

// How many of a text's words an analyser knows.
struct AnalysedWords {
    int known = 0;
    int unknown = 0;
    bool operator==(const AnalysedWords&) const = default;
};

// The words of an analyser's output ("^casa/casa<n><f><sg>$ ^minha/*minha$"): a word it does not know
// has its analysis marked "*". Units with no letter (punctuation, numbers) are not words; an unknown word
// in title case ("Ribeira") that does not begin a sentence is taken for a name, which no dictionary
// holds, and is not counted.
AnalysedWords countAnalysedWords(const std::string& analysis);

}  // namespace corvane
