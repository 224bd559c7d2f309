// Accessibility for tests: the trust is a switch, elements and their attribute values are set by the
// test, and every prompt and copy is counted.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/accessibility.h"

namespace corvane {

class SimAccessibility : public Accessibility {
  public:
    bool isProcessTrusted() override { return trusted_; }
    // Counts the prompt; the answer is the trust as it stands (a test grants it with setTrusted).
    bool requestTrustWithPrompt() override;
    AccessibilityElement applicationElement(std::int32_t processIdentifier) override {
        return {processIdentifier, 0};
    }
    // The value set for the element's attribute; nothing without trust or without a value.
    std::optional<AccessibilityValue> copyAttributeValue(const AccessibilityElement& element,
                                                         AccessibilityAttribute attribute) override;
    // Records the write; it succeeds with trust (the value is then what a copy gives).
    bool setAttributeValue(const AccessibilityElement& element, AccessibilityAttribute attribute,
                           const AccessibilityValue& value) override;
    bool isDesktopComponent(const RunningApplication& application) override;
    // Set by the test per element; accessibility otherwise.
    SelectedTextSource selectedTextSource(const AccessibilityElement& element) override;
    // The selectedText value set for the element, with its source; counted as a copy. Read on whatever
    // thread plays the queue that asks (in tests, the test's own).
    std::optional<SelectedText> readSelectedText(const AccessibilityElement& element) override;

    struct AttributeWrite {
        AccessibilityElement element;
        AccessibilityAttribute attribute;
        AccessibilityValue value;
    };
    const std::vector<AttributeWrite>& attributeWrites() const { return attributeWrites_; }

    void setTrusted(bool trusted) { trusted_ = trusted; }
    void setAttribute(const AccessibilityElement& element, AccessibilityAttribute attribute,
                      AccessibilityValue value);
    void removeAttribute(const AccessibilityElement& element, AccessibilityAttribute attribute);
    // Applications (by process) that count as the desktop's panels and docks.
    void addDesktopComponent(std::int32_t processIdentifier) { desktopComponents_.insert(processIdentifier); }
    void setSelectedTextSource(const AccessibilityElement& element, SelectedTextSource source) {
        sources_[{element.processIdentifier, element.handle}] = source;
    }

    int promptCount() const { return promptCount_; }
    int copyCount() const { return copyCount_; }

  private:
    using Key = std::pair<std::pair<std::int32_t, std::uint64_t>, AccessibilityAttribute>;
    bool trusted_ = true;
    int promptCount_ = 0;
    int copyCount_ = 0;
    std::map<Key, AccessibilityValue> values_;
    std::set<std::int32_t> desktopComponents_;
    std::map<std::pair<std::int32_t, std::uint64_t>, SelectedTextSource> sources_;
    std::vector<AttributeWrite> attributeWrites_;
};

}  // namespace corvane
