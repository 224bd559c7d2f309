// How pasteboard type identifiers and X11 selection targets (mostly MIME types) translate into each
// other, and which targets a reader asks for to fill each pasteboard type.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane {

namespace SelectionTarget {
inline constexpr const char* PlainTextUtf8 = "text/plain;charset=utf-8";
inline constexpr const char* Utf8String = "UTF8_STRING";
inline constexpr const char* PlainText = "text/plain";
inline constexpr const char* String = "STRING";
inline constexpr const char* Text = "TEXT";
// Text offered by some programs in these forms alone; read (and turned into UTF-8), never offered.
inline constexpr const char* PlainTextUtf16 = "text/plain;charset=utf-16";
inline constexpr const char* CompoundText = "COMPOUND_TEXT";
// KDE's password managers add this target with the data "secret" to ask clipboard tools not to keep it.
inline constexpr const char* KdePasswordHint = "x-kde-passwordManagerHint";
inline constexpr const char* Concealed = "application/x-nspasteboard-concealed-type";
}  // namespace SelectionTarget

// The target that carries a pasteboard type on X11; unknown types pass through unchanged.
std::string selectionTargetForPasteboardType(const std::string& type);

// The pasteboard type a target fills, or nothing for targets that only serve the selection protocol
// (TARGETS, MULTIPLE, TIMESTAMP, …). Every plain-text target fills the one plain-text type.
std::optional<std::string> pasteboardTypeForSelectionTarget(const std::string& target);

// Whether the target belongs to the selection protocol rather than to the content.
bool isSelectionProtocolTarget(const std::string& target);

// The plain-text targets in the order a reader prefers them; a writer offers all of them, in this order.
// A reader takes the UTF-16 and compound-text forms too, after all of them.
const std::vector<std::string>& plainTextSelectionTargets();

// Whether an answer of type `type` is text in UTF-16, or in the compound-text encoding of X.
bool isUtf16TextType(const std::string& type);
bool isCompoundTextType(const std::string& type);

// Whether an owner's answer of type `type` is data of `target`: the type the target names (MIME types
// compared as such), or for any target but a picture one of the text encodings a reader decodes
// (UTF8_STRING, STRING, COMPOUND_TEXT). An answer of any other type (INTEGER for a text target) is no data
// of the target.
bool answerFitsTarget(const std::string& target, const std::string& type);

// One pasteboard type to read and the offered targets that can give it, the preferred one first.
struct SelectionReadStep {
    std::string pasteboardType;
    std::vector<std::string> targets;

    bool operator==(const SelectionReadStep&) const = default;
};

// Whether the target carries a picture: an "image/…" MIME type, or one of the picture targets toolkits
// add besides (PIXMAP, BITMAP, Qt's own image type).
bool isImageSelectionTarget(const std::string& target);

// The offered targets with every picture target but one left out, the order kept: "image/png" when it
// is offered, else the first offered picture target whose MIME type is in `decodableImageTypes` (compared
// ignoring case); none when neither is offered. Owners offer one picture under many encodings, each the
// size of the picture, so reading one is enough.
std::vector<std::string> targetsWithOneImage(const std::vector<std::string>& offeredTargets,
                                             const std::vector<std::string>& decodableImageTypes);

// The targets a reader looks for in an owner's list however long it is: those of every pasteboard type
// of its own (plain text in each spelling a reader takes, the pictures in `decodableImageTypes`, the
// secrecy markers); any other target only passes its data through.
std::vector<std::string> soughtSelectionTargets(const std::vector<std::string>& decodableImageTypes);

// What to convert, in the order the owner offered the targets: one step per pasteboard type (the first
// target mapping to a type fixes its position), protocol targets left out.
std::vector<SelectionReadStep> selectionReadPlan(const std::vector<std::string>& offeredTargets);

}  // namespace corvane
