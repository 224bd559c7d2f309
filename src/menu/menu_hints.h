// The hint row at the top of the status menu: one short line teaching a feature, chosen once per
// opening. Until option mode has been tried often enough, every second choice is the keep-clipboard
// hint. The counters live in the user defaults and are read at each use.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/user_defaults.h"

namespace corvane {

class MenuHints {
  public:
    // An index below `count`, uniformly chosen; tests give a seeded source.
    using RandomIndex = std::function<std::size_t(std::size_t count)>;
    static constexpr std::int64_t kOptionModeUseLimit = 50;

    explicit MenuHints(UserDefaults& defaults, RandomIndex random = {});

    bool isHintsEnabled() const;
    // The eight hints of the random choice, in order (the keep-clipboard hint is not among them).
    static std::vector<std::string> hintTexts();
    // The hint for one opening; counts the choice. None while hints are off.
    std::optional<std::string> nextMenuHint();
    // One more start of option mode in the open menu, up to the limit.
    void countOptionModeUse();
    // Appends the disabled hint row to `menu`: the hint of this opening, else a random one (counting
    // nothing). False, and nothing appended, while hints are off.
    bool appendHintRow(Menu& menu);

    // The hint chosen for the current opening; kept through every rebuild while the menu is open.
    const std::optional<std::string>& openMenuHintText() const { return openMenuHintText_; }
    void setOpenMenuHintText(std::optional<std::string> text) { openMenuHintText_ = std::move(text); }

  private:
    std::optional<std::string> randomHint();

    UserDefaults& defaults_;
    RandomIndex random_;
    std::optional<std::string> openMenuHintText_;
};

}  // namespace corvane
