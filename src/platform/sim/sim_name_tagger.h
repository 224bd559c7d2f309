// A name tagger for tests: the words it tags as personal names are set by the test, and it counts
// how often it is asked.
#pragma once

#include <set>
#include <string>

#include "platform/name_tagger.h"

namespace corvane {

class SimNameTagger : public NameTagger {
  public:
    // Words are split at white space and punctuation; a word equal to one of `personalNames` is
    // tagged as a personal name.
    void setPersonalNames(std::set<std::string> personalNames) { personalNames_ = std::move(personalNames); }

    void enumerateNameTags(
        std::string_view text,
        const std::function<bool(TextRange, std::optional<NameTag>)>& visit) const override;

    int callCount() const { return callCount_; }

  private:
    std::set<std::string> personalNames_;
    mutable int callCount_ = 0;
};

}  // namespace corvane
