/*
 * Chooses the text of the menu's disabled hint row from the catalogue of hints, leaving out the
 * search hint when search is off. nextMenuHint counts menu opens in the defaults. Until option
 * mode has been used kOptionModeUseLimit times, it shows the keep-clipboard hint on every second
 * open; otherwise it shows a random hint.
 */
#include "menu/menu_hints.h"

#include <random>

#include "menu/menu_images.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {

MenuHints::MenuHints(UserDefaults& defaults, RandomIndex random)
    : defaults_(defaults), random_(std::move(random)) {
    if (!random_) {
        // The engine is seeded once and lives in the mutable lambda, so its state carries over
        // between calls. count must be positive, or count - 1 wraps around; randomHint guarantees
        // this.
        random_ = [engine = std::mt19937(std::random_device{}())](std::size_t count) mutable {
            return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
        };
    }
}

bool MenuHints::isHintsEnabled() const {
    return prefs::hintsEnabled.read(defaults_);
}

std::vector<std::string> MenuHints::hintTexts() {
    return {texts::hintHotkeyOpenMenu(),    texts::hintHotkeyOpenTranslate(), texts::hintHotkeyAppendCopy(),
            texts::hintModifierPlainText(), texts::hintSmartFolders(),        texts::hintRecentShortcuts(),
            texts::hintMenuSearch(),        texts::hintDisableHints()};
}

std::optional<std::string> MenuHints::randomHint() {
    auto texts = hintTexts();
    // A hint must not promise a search the user has turned off.
    if (!prefs::menuSearchEnabled.read(defaults_)) std::erase(texts, texts::hintMenuSearch());
    if (texts.empty()) return std::nullopt;
    // The modulo keeps an injected index in range: 11 with 7 texts picks index 4.
    return texts[random_(texts.size()) % texts.size()];
}

std::optional<std::string> MenuHints::nextMenuHint() {
    if (!isHintsEnabled()) return std::nullopt;
    const auto uses = prefs::altModeUsageCount.read(defaults_);
    // The count is stored before the check, so the first open (count 1) gets a random hint and the
    // second (count 2) gets the keep-clipboard hint.
    const auto opens = prefs::altHintMenuOpenCount.read(defaults_) + 1;
    prefs::altHintMenuOpenCount.write(defaults_, opens);
    if (uses < kOptionModeUseLimit && opens % 2 == 0) return texts::hintModifierKeepClipboard();
    return randomHint();
}

void MenuHints::countOptionModeUse() {
    const auto uses = prefs::altModeUsageCount.read(defaults_);
    // The count stops at the limit; once it is reached, nextMenuHint no longer offers the
    // keep-clipboard hint.
    if (uses < kOptionModeUseLimit) prefs::altModeUsageCount.write(defaults_, uses + 1);
}

bool MenuHints::appendHintRow(Menu& menu) {
    if (!isHintsEnabled()) return false;
    // A stored open-menu hint text is reused when present; otherwise a new random one is drawn.
    auto text = openMenuHintText_ ? openMenuHintText_ : randomHint();
    if (!text) return false;
    auto item = MenuItem::make(*text);
    item->setEnabled(false);
    item->setImage(menuSymbol("lightbulb"));
    menu.addItem(item);
    return true;
}

}  // namespace corvane
