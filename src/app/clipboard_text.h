// The clipboard's plain text as the menus and the hot keys show it: trimmed, from the capture's read of
// the present change, never asked of its owner on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/shared_text.h"
#include "capture/pasteboard_monitor.h"
#include "platform/pasteboard.h"

namespace corvane {

struct TrimmedClipboardText {
    bool known = false;              // the capture has read the present change
    std::optional<SharedText> text;  // trimmed; nothing for content with no text or only white space
};

// What the capture knows now of the clipboard's text. When it does not know it yet and `whenRead` is
// given, the text is read on the capture queue (a read the capture shares) and `whenRead` gets it, trimmed,
// on the main loop once the read has ended; with `askedFor`, which keeps the change count asked for last,
// a change is asked for once however often the caller looks. `whenRead` is not called when the text is
// known now.
TrimmedClipboardText trimmedClipboardText(PasteboardMonitor& monitor, Pasteboard& pasteboard,
                                          std::function<void(std::optional<SharedText>)> whenRead = {},
                                          std::optional<std::int64_t>* askedFor = nullptr);

}  // namespace corvane
