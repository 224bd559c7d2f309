// The context rows of a clip's or snippet's action submenu: what its text allows (open a ticket, run a
// command, open a pull request, open a link or write an e-mail, call a number) and the pieces of a value
// it offers to paste, grouped by kind under the titles of the matching smart folders.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "actions/text_analysis_cache.h"
#include "menu/clip_menu_rows.h"
#include "platform/menu.h"
#include "smartfolders/tracker_base_urls.h"

namespace corvane {

class ContextActionRows {
  public:
    // Displayed values are shortened to this many characters, keeping this many at the end.
    static constexpr int kTitleLimit = 32;
    static constexpr int kTitleTail = 12;
    // A crafted link or name must not fill a submenu with thousands of rows.
    static constexpr std::size_t kMaxQueryRows = 20;
    static constexpr std::size_t kMaxDotPartRows = 20;

    struct Hooks {
        std::function<bool()> isSensitiveDataMaskingEnabled;
        // The target of the rows (held weakly by them).
        std::function<std::shared_ptr<MenuActionTarget>()> actionTarget;
    };

    ContextActionRows(TextAnalysisCache& cache, const TrackerBaseURLs& bases, Hooks hooks)
        : cache_(cache), bases_(bases), hooks_(std::move(hooks)) {}

    // Appends the groups the text allows to `submenu`: one separator before the first, one between two,
    // nothing at all when none applies (then false). The open, compose and call rows carry
    // `representedObject`, the owner's identifier, and send the owner's actions; every paste row carries
    // its full value, whatever its title shows.
    bool appendContextActions(const std::string& text, const std::string& representedObject, Menu& submenu,
                              const ContextActionSelectors& selectors) const;

    // A value as a title shows it: masked while masking is on, on one line, shortened in the middle.
    std::string shownValue(const std::string& value) const;
    // A query value as shown: masked, while masking is on, as it would be inside its link, so that the
    // value of a token or password parameter does not show.
    std::string shownQueryValue(const std::string& name, const std::string& value) const;

  private:
    bool masking() const {
        return hooks_.isSensitiveDataMaskingEnabled && hooks_.isSensitiveDataMaskingEnabled();
    }
    MenuItemPtr row(const std::string& title, MenuAction action, const char* symbol,
                    std::string object) const;

    TextAnalysisCache& cache_;
    const TrackerBaseURLs& bases_;
    Hooks hooks_;
};

}  // namespace corvane
