// Accessibility: whether we may read and drive other applications' user interfaces, and the attribute
// values of their elements (the focused element, its role, its selected text, its parent).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/workspace.h"

namespace corvane {

// An element of another application's user interface: the application itself (handle 0) or one of its
// elements. Elements are plain handles; a handle that no longer exists makes every copy fail.
struct AccessibilityElement {
    std::int32_t processIdentifier = 0;
    std::uint64_t handle = 0;

    bool operator==(const AccessibilityElement&) const = default;
};

// Text with attributes; only its plain string matters to us.
struct AttributedText {
    std::string string;
    bool operator==(const AttributedText&) const = default;
};

// A range in UTF-16 code units, as "AXSelectedTextRange" holds it.
struct AccessibilityTextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const AccessibilityTextRange&) const = default;
};

// A copied attribute value: a number (Booleans are the numbers 0 and 1), text, attributed text, another
// element or a text range.
using AccessibilityValue =
    std::variant<double, std::string, AttributedText, AccessibilityElement, AccessibilityTextRange>;

// The attribute names the application reads.
inline constexpr std::string_view kAXFocusedUIElement = "AXFocusedUIElement";
inline constexpr std::string_view kAXEditable = "AXEditable";
inline constexpr std::string_view kAXRole = "AXRole";
inline constexpr std::string_view kAXSelectedTextRange = "AXSelectedTextRange";
inline constexpr std::string_view kAXSelectedText = "AXSelectedText";
inline constexpr std::string_view kAXParent = "AXParent";
inline constexpr std::string_view kAXFocused = "AXFocused";

class Accessibility {
  public:
    virtual ~Accessibility() = default;
    // Whether this process may read other applications' elements and post key events; never asks.
    virtual bool isProcessTrusted() = 0;
    // Asks for trust the way the desktop does (a dialog, where there is one); returns at once with the
    // trust as it stands.
    virtual bool requestTrustWithPrompt() = 0;
    // The application element of a process.
    virtual AccessibilityElement applicationElement(std::int32_t processIdentifier) = 0;
    // The attribute's value; nothing when the copy fails or there is no value. Without trust every copy
    // fails. May block until the other process answers.
    virtual std::optional<AccessibilityValue> copyAttributeValue(const AccessibilityElement& element,
                                                                 std::string_view attribute) = 0;
    // Sets the attribute; false when the element does not take it or the write fails. Without trust
    // every write fails.
    virtual bool setAttributeValue(const AccessibilityElement& element, std::string_view attribute,
                                   const AccessibilityValue& value) = 0;
    // Whether the application in front is the desktop's own furniture (a panel, a dock, the desktop
    // background) rather than an application the user works in. Needs no trust.
    virtual bool isDesktopComponent(const RunningApplication& application) = 0;

    // Presses the plain Copy item of the application's own menu bar. Not available: X11 applications
    // publish no menu tree to walk or press, so on every desktop Corvane runs on the answer is false,
    // given here once, and the caller copies the selection another way.
    bool pressCopyMenuItem(std::int32_t /*processIdentifier*/) const { return false; }
};

}  // namespace corvane
