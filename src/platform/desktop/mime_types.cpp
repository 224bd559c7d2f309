#include "platform/desktop/mime_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <utility>

#include "platform/pasteboard.h"

namespace corvane {
namespace {

// The pairs are the port's; the targets spelt here name the same MIME types.
static_assert(kPasteboardTypeMimeTypes[0].pasteboardType == PasteboardType::String &&
              kPasteboardTypeMimeTypes[0].mimeType == SelectionTarget::PlainTextUtf8);
static_assert(kPasteboardTypeMimeTypes[7].pasteboardType == PasteboardType::Concealed &&
              kPasteboardTypeMimeTypes[7].mimeType == SelectionTarget::Concealed);

// Targets that belong to the selection protocol (requests about the selection, not its content).
constexpr std::array<const char*, 26> kProtocolTargets{
    "TARGETS",
    "MULTIPLE",
    "TIMESTAMP",
    "SAVE_TARGETS",
    "DELETE",
    "INCR",
    "ATOM",
    "ATOM_PAIR",
    "INSERT_SELECTION",
    "INSERT_PROPERTY",
    "LENGTH",
    "LIST_LENGTH",
    "CLIENT_WINDOW",
    "HOST_NAME",
    "IP_ADDRESS",
    "USER",
    "PROCESS",
    "TASK",
    "CLASS",
    "NAME",
    "OWNER_OS",
    "CHARACTER_POSITION",
    "LINE_NUMBER",
    "COLUMN_NUMBER",
    "SPAN",
    "TARGET_SIZES",
};

// "text/plain;charset=UTF-8" and "text/plain; charset=utf-8" name the same target.
std::string normalizedMime(const std::string& target) {
    std::string out;
    out.reserve(target.size());
    for (char c : target)
        if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

bool isPlainTextTarget(const std::string& target) {
    if (normalizedMime(target) == SelectionTarget::PlainTextUtf8) return true;
    if (isUtf16TextType(target) || isCompoundTextType(target)) return true;
    const auto& all = plainTextSelectionTargets();
    return std::find(all.begin() + 1, all.end(), target) != all.end();
}

// Position in the reading preference: UTF8_STRING first, then the UTF-8 MIME type in any spelling, then
// the older types, then the forms that need converting. GTK serves its text/plain types with CR LF line
// breaks (the MIME convention) and UTF8_STRING with the line breaks the text has, so the MIME type is
// read only from owners without it.
std::size_t plainTextPreference(const std::string& target) {
    if (target == SelectionTarget::Utf8String) return 0;
    if (normalizedMime(target) == SelectionTarget::PlainTextUtf8) return 1;
    const auto& all = plainTextSelectionTargets();
    if (isUtf16TextType(target)) return all.size() + 2;
    if (isCompoundTextType(target)) return all.size() + 3;
    return 1 + static_cast<std::size_t>(std::find(all.begin(), all.end(), target) - all.begin());
}

}  // namespace

const std::vector<std::string>& plainTextSelectionTargets() {
    static const std::vector<std::string> targets{SelectionTarget::PlainTextUtf8, SelectionTarget::Utf8String,
                                                  SelectionTarget::PlainText, SelectionTarget::String,
                                                  SelectionTarget::Text};
    return targets;
}

bool isUtf16TextType(const std::string& type) {
    return normalizedMime(type) == SelectionTarget::PlainTextUtf16;
}

bool isCompoundTextType(const std::string& type) {
    return type == SelectionTarget::CompoundText;
}

std::string selectionTargetForPasteboardType(const std::string& type) {
    return mimeTypeForPasteboardType(type);
}

bool isSelectionProtocolTarget(const std::string& target) {
    return std::any_of(kProtocolTargets.begin(), kProtocolTargets.end(),
                       [&](const char* name) { return target == name; });
}

std::optional<std::string> pasteboardTypeForSelectionTarget(const std::string& target) {
    if (target.empty() || isSelectionProtocolTarget(target)) return std::nullopt;
    if (isPlainTextTarget(target)) return std::string(PasteboardType::String);
    for (const auto& pair : kPasteboardTypeMimeTypes)
        if (target == pair.mimeType) return std::string(pair.pasteboardType);
    return target;
}

bool answerFitsTarget(const std::string& target, const std::string& type) {
    if (type == target || normalizedMime(type) == normalizedMime(target)) return true;
    // TEXT lets the owner pick the encoding, and many pick compound text. Toolkits that serve every
    // format as a string (Tk types its text/html as STRING) give the asked-for data as text too: an
    // answer typed as one of the text encodings is what the owner holds for any target but a picture.
    const bool textEncoding =
        type == SelectionTarget::Utf8String || type == SelectionTarget::String || isCompoundTextType(type);
    return textEncoding && !isImageSelectionTarget(target);
}

bool isImageSelectionTarget(const std::string& target) {
    std::string mime = normalizedMime(target);
    return mime.rfind("image/", 0) == 0 || target == "PIXMAP" || target == "BITMAP" ||
           mime == "application/x-qt-image";
}

std::vector<std::string> targetsWithOneImage(const std::vector<std::string>& offeredTargets,
                                             const std::vector<std::string>& decodableImageTypes) {
    auto offered = [&](const std::string& target) {
        return std::find(offeredTargets.begin(), offeredTargets.end(), target) != offeredTargets.end();
    };
    auto decodable = [&](const std::string& target) {
        std::string mime = normalizedMime(target);
        return std::any_of(decodableImageTypes.begin(), decodableImageTypes.end(),
                           [&](const std::string& type) { return normalizedMime(type) == mime; });
    };
    std::string chosen;
    if (offered(selectionTargetForPasteboardType(PasteboardType::Png))) {
        chosen = selectionTargetForPasteboardType(PasteboardType::Png);
    } else {
        for (const auto& target : offeredTargets) {
            if (isImageSelectionTarget(target) && decodable(target)) {
                chosen = target;
                break;
            }
        }
    }
    std::vector<std::string> kept;
    for (const auto& target : offeredTargets)
        if (!isImageSelectionTarget(target) || target == chosen) kept.push_back(target);
    return kept;
}

std::vector<std::string> soughtSelectionTargets(const std::vector<std::string>& decodableImageTypes) {
    std::vector<std::string> targets = plainTextSelectionTargets();
    targets.emplace_back(SelectionTarget::PlainTextUtf16);
    targets.emplace_back(SelectionTarget::CompoundText);
    for (const auto& pair : kPasteboardTypeMimeTypes) targets.emplace_back(pair.mimeType);
    targets.emplace_back(SelectionTarget::KdePasswordHint);
    targets.insert(targets.end(), decodableImageTypes.begin(), decodableImageTypes.end());
    return targets;
}

std::vector<SelectionReadStep> selectionReadPlan(const std::vector<std::string>& offeredTargets) {
    std::vector<SelectionReadStep> plan;
    // Looked up by type, so that a long list costs in proportion to its length.
    std::unordered_map<std::string, std::size_t> stepOfType;
    for (const auto& target : offeredTargets) {
        auto type = pasteboardTypeForSelectionTarget(target);
        if (!type) continue;
        auto [at, added] = stepOfType.try_emplace(*type, plan.size());
        if (added) {
            plan.push_back({*type, {target}});
            continue;
        }
        auto& targets = plan[at->second].targets;
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    }
    for (auto& step : plan) {
        if (step.pasteboardType != PasteboardType::String) continue;
        std::stable_sort(step.targets.begin(), step.targets.end(), [](const auto& a, const auto& b) {
            return plainTextPreference(a) < plainTextPreference(b);
        });
    }
    return plan;
}

}  // namespace corvane
