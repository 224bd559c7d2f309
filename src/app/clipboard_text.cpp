/*
 * Turns the capture's reads of the clipboard into trimmed text, yes/no answers for the menus, and
 * the launch line for the log. Each query first looks at the monitor's known text; when there is
 * none, it may ask the monitor to read and pass the result to a callback. The optional askedFor
 * pointer is kept by the caller across calls and holds the last change count asked for. Text that
 * trims to nothing is treated throughout as no text.
 */
#include "app/clipboard_text.h"

#include <utility>

#include "base/text.h"

namespace corvane {
namespace {

// Returns nothing both for a read with no text and for one whose text trims to empty, so callers
// see the two alike.
std::optional<SharedText> trimmedText(const PasteboardMonitor::ClipboardText& read) {
    if (!read.text) return std::nullopt;
    SharedText text = trimmedShared(*read.text);
    if (text.str().empty()) return std::nullopt;
    return text;
}

// Asks the capture for the text of the present change, once per change for a caller that keeps its ask.
bool askOnce(Pasteboard& pasteboard, std::optional<std::int64_t>* askedFor) {
    // Without a place to keep the ask, every call asks. With askedFor holding 7, a change count of
    // 7 gives false, while 8 is stored and gives true.
    if (askedFor == nullptr) return true;
    const std::int64_t count = pasteboard.changeCount();
    if (*askedFor == count) return false;
    *askedFor = count;
    return true;
}

}  // namespace

TrimmedClipboardText trimmedClipboardText(PasteboardMonitor& monitor, Pasteboard& pasteboard,
                                          std::function<void(std::optional<SharedText>)> whenRead,
                                          std::optional<std::int64_t>* askedFor) {
    // Known text that was let go counts as not known, so it falls through to a fresh read.
    if (auto known = monitor.knownClipboardText(); known && !known->letGo) return {true, trimmedText(*known)};
    // The result is {known false, no text} whether or not a read is started.
    if (!whenRead || !askOnce(pasteboard, askedFor)) return {};
    monitor.clipboardText([whenRead = std::move(whenRead)](const PasteboardMonitor::ClipboardText& read) {
        whenRead(trimmedText(read));
    });
    return {};
}

bool holdsText(const PasteboardMonitor::ClipboardText& read) {
    // A let-go read counts as holding text without looking at it; otherwise the text must exist
    // and not be blank.
    return read.letGo || (read.text && !isBlank(*read.text));
}

std::optional<bool> clipboardHoldsText(PasteboardMonitor& monitor, Pasteboard& pasteboard,
                                       std::function<void(const PasteboardMonitor::ClipboardText&)> whenRead,
                                       std::optional<std::int64_t>* askedFor) {
    // Unlike trimmedClipboardText, a let-go read still answers here through holdsText.
    if (auto known = monitor.knownClipboardText()) return holdsText(*known);
    if (whenRead && askOnce(pasteboard, askedFor)) monitor.clipboardText(std::move(whenRead));
    return std::nullopt;
}

void clipboardTextToSave(
    PasteboardMonitor& monitor,
    std::function<void(std::optional<std::string> text, const std::string& whyNot)> then) {
    // The monitor is asked to read on every call; no known text is consulted here.
    monitor.clipboardText([then = std::move(then)](const PasteboardMonitor::ClipboardText& read) {
        auto text = trimmedText(read);
        if (text) return then(text->str(), {});
        // Text that existed but trimmed to nothing gets its own reason; otherwise the read's
        // whyNot is passed on, possibly empty.
        then(std::nullopt, read.text ? "the clipboard holds nothing but white space" : read.whyNot);
    });
}

std::string launchClipboardTextLine(const PasteboardMonitor::ClipboardText& read) {
    if (holdsText(read)) return "the clipboard's text at launch is known: saving it is offered";
    std::string why = read.text ? "the clipboard holds nothing but white space" : read.whyNot;
    // Keeps the line from ending in a bare colon when the read gave no reason.
    if (why.empty()) why = "the clipboard holds no text";
    return "saving the clipboard is not offered at launch: " + why;
}

}  // namespace corvane
