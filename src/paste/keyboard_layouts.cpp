/*
 * Keeps the keyboard layout maps of the enabled input sources and runs the layout-conversion cycle
 * on a copied selection. The maps are loaded at most once until the sources change.
 * keyboardLayoutVariants memoizes conversions per text, and those cached variants are dropped
 * whenever the sources report a change. cycleKeyboardLayout reads the copied text through a hook,
 * picks the next variant after the one pasted last (remembered in the user defaults), switches to
 * its layout and pastes it.
 */
#include "paste/keyboard_layouts.h"

#include <algorithm>
#include <set>

#include "base/log.h"

namespace corvane {

namespace {

std::vector<std::string> idsOf(const std::vector<KeyboardLayoutMap>& maps) {
    std::vector<std::string> ids;
    for (const auto& map : maps) ids.push_back(map.id);
    return ids;
}

// "us, ru", or "none".
std::string layoutList(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) text += (text.empty() ? "" : ", ") + id;
    return text.empty() ? "none" : text;
}

}  // namespace

KeyboardLayouts::KeyboardLayouts(UserDefaults& defaults, KeyboardInputSources* sources, Hooks hooks)
    : defaults_(defaults), sources_(sources), hooks_(std::move(hooks)) {
    // The handler captures this; the destructor clears it so that a change reported later cannot
    // reach a destroyed object.
    if (sources_ != nullptr) sources_->setSourcesChangedHandler([this] { keyboardInputSourcesChanged(); });
}

KeyboardLayouts::~KeyboardLayouts() {
    if (sources_ != nullptr) sources_->setSourcesChangedHandler(nullptr);
}

void KeyboardLayouts::keyboardInputSourcesChanged() {
    // Cached variants belong to the old layouts, so they go whether or not the maps are reloaded.
    keyboardVariantCache_.clear();
    keyboardVariantCacheOrder_.clear();
    // Maps never loaded stay unloaded, because the next loadKeyboardLayoutMaps reads the new
    // sources anyway.
    if (!didLoadKeyboardLayoutMapsThisLaunch_) return;
    const auto before = idsOf(keyboardLayoutMapsCache_);
    // The flag is reset first because loadKeyboardLayoutMaps returns at once while it is set.
    didLoadKeyboardLayoutMapsThisLaunch_ = false;
    loadKeyboardLayoutMaps();
    const auto after = idsOf(keyboardLayoutMapsCache_);
    // The id lists are compared in order, so the same layouts in a new order are logged as a
    // change.
    if (after == before) {
        logDebug(logAreas::keyboardLayouts,
                 "the keyboard settings changed; the layouts are still " + layoutList(after));
        return;
    }
    logLine(logAreas::keyboardLayouts, "the keyboard layouts changed: " + layoutList(after));
}

void KeyboardLayouts::loadKeyboardLayoutMaps() {
    if (didLoadKeyboardLayoutMapsThisLaunch_) return;
    // The flag is set before the null check, so a run without sources counts as loaded and keeps
    // an empty list.
    didLoadKeyboardLayoutMapsThisLaunch_ = true;
    keyboardLayoutMapsCache_.clear();
    if (sources_ == nullptr) return;
    std::set<std::string> seen;
    for (const auto& source : sources_->enabledKeyboardInputSources()) {
        auto map = makeKeyboardLayoutMap(source);
        if (!map) {
            logDebug(logAreas::keyboardLayouts,
                     "the layout " + source.id + " has no name or no characters for its keys; left out");
            continue;
        }
        // When two sources share an id, only the first is kept; the later map is built and then
        // dropped.
        if (!seen.insert(map->id).second) continue;
        keyboardLayoutMapsCache_.push_back(std::move(*map));
    }
    if (logShows(LogLevel::debug, logAreas::keyboardLayouts))
        logDebug(logAreas::keyboardLayouts,
                 "layouts read: " + layoutList(idsOf(keyboardLayoutMapsCache_)) +
                     (keyboardLayoutMapsCache_.size() < 2 ? " (variants need two or more)" : ""));
}

std::optional<std::string> KeyboardLayouts::currentKeyboardInputSourceID() {
    if (sources_ == nullptr) return std::nullopt;
    return sources_->currentKeyboardInputSourceID();
}

bool KeyboardLayouts::selectKeyboardInputSource(const std::string& id) {
    if (id.empty() || sources_ == nullptr) return false;
    const auto current = currentKeyboardInputSourceID();
    if (current == id) {
        logDebug(logAreas::keyboardLayouts, "the layout " + id + " is already the current one");
        return true;
    }
    logDebug(logAreas::keyboardLayouts,
             "switching the layout from " + current.value_or("an unknown one") + " to " + id);
    // A switch counts only when the source reports the new id as current afterwards, not merely
    // when the selection call succeeds.
    const bool switched = sources_->selectKeyboardInputSource(id) && currentKeyboardInputSourceID() == id;
    if (!switched) logError(logAreas::keyboardLayouts, "the keyboard layout could not be switched to " + id);
    return switched;
}

std::vector<KeyboardLayoutPasteVariant> KeyboardLayouts::buildKeyboardLayoutVariants(
    const std::string& text) {
    // With fewer than two maps, including maps never loaded, the result is empty, and
    // keyboardLayoutVariants caches that empty result too until the sources change.
    if (keyboardLayoutMapsCache_.size() < 2) return {};
    return corvane::buildKeyboardLayoutVariants(text, keyboardLayoutMapsCache_,
                                                currentKeyboardInputSourceID());
}

std::vector<KeyboardLayoutPasteVariant> KeyboardLayouts::keyboardLayoutVariants(const std::string& text) {
    if (const auto hit = keyboardVariantCache_.find(text); hit != keyboardVariantCache_.end())
        return hit->second;
    auto variants = buildKeyboardLayoutVariants(text);
    keyboardVariantCache_[text] = variants;
    // On a miss the text is not yet in the order list, and the erase keeps that list free of
    // duplicates. Hits do not move a text to the back, so eviction drops the oldest insertion
    // rather than the least recently used.
    std::erase(keyboardVariantCacheOrder_, text);
    keyboardVariantCacheOrder_.push_back(text);
    if (keyboardVariantCacheOrder_.size() > kVariantCacheLimit) {
        keyboardVariantCache_.erase(keyboardVariantCacheOrder_.front());
        keyboardVariantCacheOrder_.erase(keyboardVariantCacheOrder_.begin());
    }
    return variants;
}

void KeyboardLayouts::cycleKeyboardLayout(bool selectionArrived) {
    // The copy found nothing selected: whatever the clipboard held before is no selection of the user's.
    if (!selectionArrived) {
        logLine(logAreas::keyboardLayouts, "cycle: the copy brought no selection");
        return;
    }
    if (hooks_.adoptCopiedChange) hooks_.adoptCopiedChange();
    // Without a reader hook, pasteNextVariant gets no text and only logs.
    if (!hooks_.currentPasteboardTrimmedString) return pasteNextVariant(std::nullopt);
    // The read may answer later; the weak liveness token makes an answer that arrives after
    // destruction do nothing.
    hooks_.currentPasteboardTrimmedString([this, alive = liveness_.weak()](std::optional<std::string> text) {
        if (!alive.expired()) pasteNextVariant(text);
    });
}

void KeyboardLayouts::pasteNextVariant(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        logLine(logAreas::keyboardLayouts, "cycle: the selection holds no text");
        return;
    }
    // Layouts set a moment ago, still settling, are this conversion's already.
    if (sources_ != nullptr) sources_->announcePendingChanges();
    const auto variants = keyboardLayoutVariants(*text);
    if (variants.empty()) {
        logLine(logAreas::keyboardLayouts, "cycle: no other layout reads the selection differently");
        return;
    }

    const auto last = defaults_.optionalString(kLastTargetIDKey);
    if (logShows(LogLevel::debug, logAreas::keyboardLayouts)) {
        std::vector<std::string> targets;
        for (const auto& variant : variants) targets.push_back(variant.targetLayoutID);
        logDebug(logAreas::keyboardLayouts, "cycle: the selection reads differently in " +
                                                layoutList(targets) + "; the last one pasted was " +
                                                last.value_or("none"));
    }
    // The rotation starts after the last pasted target. With variants for A then B, a last target
    // of A picks B, B wraps back to A, and a last target missing from this list restarts at the
    // first.
    std::size_t next = 0;
    if (last) {
        const auto found =
            std::find_if(variants.begin(), variants.end(),
                         [&](const KeyboardLayoutPasteVariant& v) { return v.targetLayoutID == *last; });
        if (found != variants.end())
            next = (static_cast<std::size_t>(found - variants.begin()) + 1) % variants.size();
    }
    const KeyboardLayoutPasteVariant& chosen = variants[next];
    // The target is stored before switching and pasting, so the next press moves on even when the
    // switch fails.
    defaults_.set(kLastTargetIDKey, chosen.targetLayoutID);
    selectKeyboardInputSource(chosen.targetLayoutID);
    if (hooks_.pasteText) hooks_.pasteText(chosen.value, false, false);
    if (hooks_.captureClipboard) hooks_.captureClipboard(false);
    logDebug(logAreas::keyboardLayouts, "cycle: pasted the selection as " + chosen.targetLayoutID);
}

}  // namespace corvane
