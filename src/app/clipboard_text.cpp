#include "app/clipboard_text.h"

#include <utility>

#include "base/text.h"

namespace corvane {
namespace {

std::optional<SharedText> trimmedText(const PasteboardMonitor::ClipboardText& read) {
    if (!read.text) return std::nullopt;
    SharedText text = trimmedShared(*read.text);
    if (text.str().empty()) return std::nullopt;
    return text;
}

}  // namespace

TrimmedClipboardText trimmedClipboardText(PasteboardMonitor& monitor, Pasteboard& pasteboard,
                                          std::function<void(std::optional<SharedText>)> whenRead,
                                          std::optional<std::int64_t>* askedFor) {
    if (auto known = monitor.knownClipboardText()) return {true, trimmedText(*known)};
    if (!whenRead) return {};
    if (askedFor != nullptr) {
        const std::int64_t count = pasteboard.changeCount();
        if (*askedFor == count) return {};
        *askedFor = count;
    }
    monitor.clipboardText([whenRead = std::move(whenRead)](const PasteboardMonitor::ClipboardText& read) {
        whenRead(trimmedText(read));
    });
    return {};
}

}  // namespace corvane
