// The clipboard's plain text as the menus and the hot keys show it: trimmed, from the capture's read of
// the present change, never asked of its owner on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/shared_text.h"
#include "capture/pasteboard_monitor.h"
#include "platform/pasteboard.h"

namespace corvane {

struct TrimmedClipboardText {
    bool known = false;              // the capture has read the present change, and kept its text
    std::optional<SharedText> text;  // trimmed; nothing for content with no text or only white space
};

// What the capture knows now of the clipboard's text. When it does not know it yet (or let it go after
// the read, as it does with a long text found at launch) and `whenRead` is given, the text is read on the
// capture queue (a read the capture shares) and `whenRead` gets it, trimmed, on the main loop once the
// read has ended; with `askedFor`, which keeps the change count asked for last, a change is asked for once
// however often the caller looks. `whenRead` is not called when the text is known now.
TrimmedClipboardText trimmedClipboardText(PasteboardMonitor& monitor, Pasteboard& pasteboard,
                                          std::function<void(std::optional<SharedText>)> whenRead = {},
                                          std::optional<std::int64_t>* askedFor = nullptr);

// Whether the clipboard holds text that is not only white space, as the rows that save it need to know,
// without a byte of the text itself: nothing while the capture does not know. Asked for as
// trimmedClipboardText asks, but `whenRead` gets the read as it came (with why there is no text).
std::optional<bool> clipboardHoldsText(
    PasteboardMonitor& monitor, Pasteboard& pasteboard,
    std::function<void(const PasteboardMonitor::ClipboardText&)> whenRead = {},
    std::optional<std::int64_t>* askedFor = nullptr);
// The same of one read.
bool holdsText(const PasteboardMonitor::ClipboardText& read);

// The text to save as a snippet, trimmed: at once when the capture knows it, else read then on the
// capture queue (the clipboard changed to a copy not read yet since the row was shown, or its long text
// was let go at launch). `then` runs on the main loop with the text, or with nothing and why.
void clipboardTextToSave(
    PasteboardMonitor& monitor,
    std::function<void(std::optional<std::string> text, const std::string& whyNot)> then);

// The line the menus log once the text found at launch is known, true to what the read told.
std::string launchClipboardTextLine(const PasteboardMonitor::ClipboardText& read);

}  // namespace corvane
