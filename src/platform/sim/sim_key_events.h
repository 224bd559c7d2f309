// Key events for tests: every posted chord is recorded.
#pragma once

#include <vector>

#include "platform/key_events.h"

namespace corvane {

class SimKeyEvents : public KeyEvents {
  public:
    bool postChord(StandardChord chord) override {
        posted_.push_back(chord);
        return true;
    }
    const std::vector<StandardChord>& posted() const { return posted_; }

  private:
    std::vector<StandardChord> posted_;
};

}  // namespace corvane
