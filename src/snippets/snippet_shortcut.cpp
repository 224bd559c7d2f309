/*
 * Stores one shortcut as "key" plus "modifiersRawValue" in JSON and hashes it so shortcuts can key
 * hashed containers. The hash combines both fields, so shortcuts equal under the defaulted ==
 * always hash alike.
 */
#include "snippets/snippet_shortcut.h"

#include "base/json_fields.h"

namespace corvane {

JsonValue SnippetShortcut::toJson() const {
    return JsonObjectWriter().set("key", key).set("modifiersRawValue", modifiersRawValue).done();
}

// Both fields are required; the reader decides what happens when one is missing.
SnippetShortcut SnippetShortcut::fromJson(const JsonObjectReader& reader) {
    return SnippetShortcut{reader.required<std::string>("key"),
                           reader.required<std::uint64_t>("modifiersRawValue")};
}

}  // namespace corvane

// Mixes the modifiers hash with a fixed constant and shifted copies of the key hash before the
// xor, so the key and the modifiers each affect the result.
std::size_t std::hash<corvane::SnippetShortcut>::operator()(
    const corvane::SnippetShortcut& shortcut) const noexcept {
    const std::size_t keyHash = std::hash<std::string>{}(shortcut.key);
    const std::size_t modifiersHash = std::hash<std::uint64_t>{}(shortcut.modifiersRawValue);
    return keyHash ^ (modifiersHash + 0x9e3779b97f4a7c15ULL + (keyHash << 6) + (keyHash >> 2));
}
