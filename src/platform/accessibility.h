// Accessibility: whether we may read and drive other applications' user interfaces, what we read of
// their elements (the focused element, whether it takes text, its selected text, its parent) and how
// we move the keyboard focus back to one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// A range in UTF-16 code units, as an element's selected text range holds it.
struct AccessibilityTextRange {
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const AccessibilityTextRange&) const = default;
};

// A copied attribute value: a number (Booleans are the numbers 0 and 1), text, attributed text, another
// element or a text range.
using AccessibilityValue =
    std::variant<double, std::string, AttributedText, AccessibilityElement, AccessibilityTextRange>;

// Where an element's selected text is read from: what the application exposes to assistive software,
// or, in a terminal that exposes nothing (the xterm family), the PRIMARY selection it owns.
enum class SelectedTextSource { accessibility, primarySelection };

// A selection as it was read, with where it was read from.
struct SelectedText {
    std::string text;
    SelectedTextSource source = SelectedTextSource::accessibility;
    bool operator==(const SelectedText&) const = default;
};

// What the application reads of an element, and the two it writes to move the keyboard focus.
enum class AccessibilityAttribute {
    focusedElement,     // of an application element: its element with the keyboard focus
    editable,           // a Boolean: the element takes typed text
    role,               // text naming the kind of element, where the desktop names kinds
    selectedTextRange,  // readable on elements that hold editable text
    selectedText,
    parent,
    focused,  // a Boolean: the element has the keyboard focus
};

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
                                                                 AccessibilityAttribute attribute) = 0;
    // Sets the attribute (focusedElement of an application, focused of an element: both ask for the
    // element to take the keyboard focus); false when the element does not take it or the write fails.
    // Without trust every write fails.
    virtual bool setAttributeValue(const AccessibilityElement& element, AccessibilityAttribute attribute,
                                   const AccessibilityValue& value) = 0;
    // Whether the application in front is the desktop's own furniture (a panel, a dock, the desktop
    // background) rather than an application the user works in. Needs no trust.
    virtual bool isDesktopComponent(const RunningApplication& application) = 0;
    // Where copyAttributeValue reads the element's selectedText from.
    virtual SelectedTextSource selectedTextSource(const AccessibilityElement& element) {
        (void)element;
        return SelectedTextSource::accessibility;
    }
    // The element's selected text as copyAttributeValue reads its selectedText (plain or attributed),
    // with where selectedTextSource says it was read from; nothing when it has none or the read fails.
    // Callable from any thread, also while the main thread uses this port: the application may take
    // long to answer (within the read's own bound), so the main thread asks for it on a queue.
    virtual std::optional<SelectedText> readSelectedText(const AccessibilityElement& element) = 0;

    // Presses the plain Copy item of the application's own menu bar. Not available: X11 applications
    // publish no menu tree to walk or press, so on every desktop Corvane runs on the answer is false,
    // given here once, and the caller copies the selection another way.
    bool pressCopyMenuItem(std::int32_t /*processIdentifier*/) const { return false; }
};

}  // namespace corvane
