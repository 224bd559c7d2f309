/*
 * Serves attribute values from a map keyed by process identifier, element handle and attribute,
 * and the trust switch decides whether copies and writes take effect. Prompts, copies and writes
 * are counted or recorded whether trusted or not. readSelectedText reads through
 * copyAttributeValue, so each read counts as a copy and needs trust. A trusted setAttributeValue
 * stores through setAttribute, so a later copy returns what was written.
 */
#include "platform/sim/sim_accessibility.h"

namespace corvane {

bool SimAccessibility::requestTrustWithPrompt() {
    // Counted even when trust is already granted; asking never changes the trust.
    ++promptCount_;
    return trusted_;
}

std::optional<AccessibilityValue> SimAccessibility::copyAttributeValue(const AccessibilityElement& element,
                                                                       AccessibilityAttribute attribute) {
    // Counted before the trust check, so a refused copy still shows in copyCount.
    ++copyCount_;
    if (!trusted_) return std::nullopt;
    auto it = values_.find(Key{{element.processIdentifier, element.handle}, attribute});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool SimAccessibility::setAttributeValue(const AccessibilityElement& element,
                                         AccessibilityAttribute attribute, const AccessibilityValue& value) {
    // Recorded before the trust check, so refused writes appear in attributeWrites too.
    attributeWrites_.push_back({element, attribute, value});
    if (!trusted_) return false;
    setAttribute(element, attribute, value);
    return true;
}

bool SimAccessibility::isDesktopComponent(const RunningApplication& application) {
    return desktopComponents_.count(application.processIdentifier) > 0;
}

SelectedTextSource SimAccessibility::selectedTextSource(const AccessibilityElement& element) {
    const auto found = sources_.find({element.processIdentifier, element.handle});
    // Elements never given a source read as accessibility.
    return found == sources_.end() ? SelectedTextSource::accessibility : found->second;
}

std::optional<SelectedText> SimAccessibility::readSelectedText(const AccessibilityElement& element) {
    const auto value = copyAttributeValue(element, AccessibilityAttribute::selectedText);
    if (!value) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value))
        return SelectedText{*text, selectedTextSource(element)};
    if (const auto* attributed = std::get_if<AttributedText>(&*value))
        return SelectedText{attributed->string, selectedTextSource(element)};
    // Any other kind of value reads as no selection.
    return std::nullopt;
}

void SimAccessibility::setAttribute(const AccessibilityElement& element, AccessibilityAttribute attribute,
                                    AccessibilityValue value) {
    // Replaces any earlier value under the same key.
    values_[Key{{element.processIdentifier, element.handle}, attribute}] = std::move(value);
}

void SimAccessibility::removeAttribute(const AccessibilityElement& element,
                                       AccessibilityAttribute attribute) {
    values_.erase(Key{{element.processIdentifier, element.handle}, attribute});
}

}  // namespace corvane
