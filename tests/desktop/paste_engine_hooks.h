// The paste engine's hooks as the desktop tests wire them: the clipboard through `io`, the application and
// field in front as the test last remembered them, and nothing else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/pasteboard_io.h"
#include "paste/paste_engine.h"

namespace corvane::testing {

// `io`, `remembered` and `element` must outlive the engine.
inline PasteEngine::Hooks desktopPasteEngineHooks(PasteboardIO& io,
                                                  const std::optional<RunningApplication>& remembered,
                                                  const std::optional<AccessibilityElement>& element) {
    return PasteEngine::Hooks{.adoptPasteboardChangeCount = nullptr,
                              .beforeOwnWrite = nullptr,
                              .markPasteboardChangeIgnored = nullptr,
                              .readClipboardToKeep = [&io](auto then) { then(io.readContentToKeep()); },
                              .writeClipToPasteboard =
                                  [&io](const std::vector<PasteboardItem>& items, const std::string& text) {
                                      return io.writeClipToPasteboard(items, text);
                                  },
                              .lastFocusedApplication = [&remembered] { return remembered; },
                              .lastFocusedElement = [&element] { return element; },
                              .showPastePermissionAlert = nullptr,
                              .incrementUsage = nullptr,
                              .suspendHotKeys = nullptr};
}

}  // namespace corvane::testing
