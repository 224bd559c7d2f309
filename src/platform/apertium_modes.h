// The translation modes an Apertium installation lists ("eng-spa", "spa-eng_US", "fr-es") and the choice
// of the mode, or the two modes through a third language, that translate one language into another.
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

}  // namespace corvane
