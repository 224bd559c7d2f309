/*
 * Builds input sources either from a compiled keymap, one per layout group, or from what the test
 * adds. The current id is kept as a plain field.
 */
#include "platform/sim/sim_keyboard_input_sources.h"

#include <algorithm>

#include "platform/xkb_layout_keys.h"

namespace corvane {

void SimKeyboardInputSources::addCompiledLayouts(const std::string& layouts, const std::string& variants) {
    const XkbKeymapPtr keymap = compileXkbKeymap(layouts, variants);
    if (!keymap) return;
    const auto layoutNames = splitXkbList(layouts);
    const auto variantNames = splitXkbList(variants);
    // Only groups that the keymap has and the list names are used. For example, three names with a
    // keymap of two groups give two sources.
    const std::uint32_t groups = std::min<std::uint32_t>(xkbGroupCount(keymap), layoutNames.size());
    for (std::uint32_t group = 0; group < groups; ++group) {
        // A variant list shorter than the layout list leaves the remaining layouts without a
        // variant.
        const std::string variant = group < variantNames.size() ? variantNames[group] : "";
        auto keys = std::make_shared<XkbLayoutKeys>(keymap, group);
        KeyboardInputSource source{
            xkbSourceID(layoutNames[group], variant), xkbGroupName(keymap, group),
            [keys](std::uint16_t code, bool shift) { return keys->keyText(code, shift); }};
        if (!current_ && sources_.empty()) current_ = source.id;
        sources_.push_back(std::move(source));
    }
}

std::vector<KeyboardInputSource> SimKeyboardInputSources::enabledKeyboardInputSources() {
    ++listCount_;
    return sources_;
}

bool SimKeyboardInputSources::selectKeyboardInputSource(const std::string& id) {
    const bool known = std::any_of(sources_.begin(), sources_.end(),
                                   [&](const KeyboardInputSource& source) { return source.id == id; });
    if (!known) return false;
    selections_.push_back(id);
    // The id is recorded and true is returned even when ignoring leaves current_ as it was.
    if (!selectionIgnored_) current_ = id;
    return true;
}

}  // namespace corvane
