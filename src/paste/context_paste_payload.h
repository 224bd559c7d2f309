// A value that a menu row pastes, and for a text converted into another keyboard layout the layout to
// switch to first. Carried as the row's represented object; never changed once made.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

struct ContextPastePayload {
    ContextPastePayload(std::string value, std::optional<std::string> targetKeyboardLayoutID)
        : value(std::move(value)), targetKeyboardLayoutID(std::move(targetKeyboardLayoutID)) {}

    const std::string value;
    const std::optional<std::string> targetKeyboardLayoutID;  // an input source id
};

using ContextPastePayloadPtr = std::shared_ptr<const ContextPastePayload>;

// The represented object of a row that pastes `value` after selecting the layout.
inline std::any contextPasteObject(std::string value, std::optional<std::string> targetKeyboardLayoutID) {
    return ContextPastePayloadPtr(
        std::make_shared<const ContextPastePayload>(std::move(value), std::move(targetKeyboardLayoutID)));
}

// The payload a represented object carries: the payload itself, or a non-empty text as a payload without
// a layout; none for anything else.
inline std::optional<ContextPastePayloadPtr> contextPastePayload(const std::any& object) {
    if (const auto* payload = std::any_cast<ContextPastePayloadPtr>(&object)) {
        if (*payload) return *payload;
        return std::nullopt;
    }
    if (const auto* text = std::any_cast<std::string>(&object); text && !text->empty())
        return std::make_shared<const ContextPastePayload>(*text, std::nullopt);
    return std::nullopt;
}

}  // namespace corvane
