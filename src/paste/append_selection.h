// The append hot key: adds the text selected in the window in front to the end of the clipboard's text,
// so that several selections collect into one clip. The selection is taken in the least intrusive way
// that works: read through Accessibility (in a terminal of the xterm family, its PRIMARY selection), then
// the application's own Copy menu item where the desktop can press it (X11 cannot), then the copy bridge.
// An append that fails leaves the clipboard as it was: the copy roads put back what the application's
// copy replaced, and a refused write is logged as an error, with nothing recorded, counted or confirmed.
// A clipboard that cannot be read when the action begins fails it before anything is copied: joined to
// nothing, what the user had would be lost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/liveness.h"
#include "platform/accessibility.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"

namespace corvane {

class AppendSelection {
  public:
    static constexpr double kCaptureSuppression = 1.2;
    // Looks after the first one: 11 looks over 0.6 s after the Copy menu item, 9 over 0.48 s after the
    // copy bridge.
    static constexpr int kMenuItemLooks = 10;
    static constexpr int kCopyBridgeLooks = 8;
    static constexpr double kLookInterval = 0.06;

    struct Ports {
        MainLoop& loop;
        Pasteboard& pasteboard;
        Workspace& workspace;
        Accessibility& accessibility;
    };
    // Every hook may be empty.
    struct Hooks {
        // The clipboard is never read on the main thread, whose owner may take seconds to answer: these
        // read it elsewhere and hand the answer to the callback on the main loop. The whole content,
        // secret or not (nothing with why not when it could not be read); without it nothing can be read,
        // and every append fails.
        std::function<void(std::function<void(PasteboardContentRead)>)> readClipboardContent;
        // The plain string of the clipboard's present change, as its owner gave it; nothing when it has
        // none (a secret copy has none). Without it the copied selection is never seen.
        std::function<void(std::function<void(std::optional<std::string>)>)> readClipboardText;
        // Asks for the permission when it is missing (the paste road's alert rule).
        std::function<bool()> ensureAccessibilityPermission;
        std::function<void(double seconds)> suppressClipboardCapture;
        // The selected text of the window in front, read without copying, with where it was read from.
        // The application may take long to answer: it is read elsewhere and handed to the callback on
        // the main loop.
        std::function<void(std::function<void(std::optional<SelectedText>)>)> readSelectedText;
        // Copies the selection of the window in front; the completion runs once the copy is done.
        std::function<void(std::function<void(bool arrived)>)> copySelectionFromFrontmostApp;
        // Records what the append wrote, the change `changeCount`, as a new clip at once (adopting that
        // count while the clipboard holds it) and asks for its translation again. What is recorded is
        // the joined text itself, never what the clipboard holds by the time it would be read.
        std::function<void(std::int64_t changeCount, const std::string& joined)> recordAppended;
        // The count is our own write (what the clipboard held put back): the poll adopts it without a clip.
        std::function<void(std::int64_t)> markPasteboardChangeIgnored;
        std::function<void()> recordAppendCopy;
        std::function<void(const std::string& joined)> showAppendCopyHUD;
    };

    // What the clipboard held when the action began: its text as it counts for joining, its change
    // count and every item, to be put back when a copy road was taken (the application's copy replaces
    // the clipboard before the join) and the append fails.
    struct Previous {
        std::string text;
        std::int64_t changeCount = 0;
        std::optional<std::vector<PasteboardItem>> items;
    };

    AppendSelection(Ports ports, Hooks hooks) : ports_(ports), hooks_(std::move(hooks)) {}
    AppendSelection(const AppendSelection&) = delete;
    AppendSelection& operator=(const AppendSelection&) = delete;

    // A call made while an earlier one still reads the clipboard or the selection waits for it to have
    // joined the texts (or taken a copy road); a second call during the looks starts a second action.
    void appendSelectionToClipboard();
    // Appends the pasteboard's text once it changed from the previous count and holds more than blanks;
    // looks again `attemptsLeft` more times. When the looks run out on blank text that the copy put
    // there, what the clipboard held is put back. Only the one change the copy made is the selection:
    // a clipboard that changed more than once since (another program took it back from the copy) fails
    // the append, as nothing tells the selection apart any more.
    void pollForCopiedSelection(const std::shared_ptr<const Previous>& previous, int attemptsLeft);
    // Writes the collapsed previous text and the collapsed selection, joined by one blank, as the
    // clipboard's plain text. An empty selection writes nothing.
    void appendTextToClipboard(const std::string& selection, const Previous& previous);

  private:
    // The rest of the action once what the clipboard held is read, and once the selection is read.
    void appendAfterReading(PasteboardContentRead read);
    void appendAfterSelection(const std::shared_ptr<Previous>& previous,
                              std::optional<std::vector<PasteboardItem>> items,
                              const std::optional<SelectedText>& selection);
    // The turn of the action whose reads are under way ends: the next waiting call starts.
    void passTurn();
    // What the clipboard held, from a read of it: its text as it counts for joining (none for a
    // concealed copy, as a secret is never written into a recorded clip, or a clipboard without text)
    // and every item.
    static Previous previousOf(PasteboardSnapshot snapshot);
    // The look after the copy once the text of the change `count` is read.
    void lookAtCopiedText(const std::shared_ptr<const Previous>& previous, int attemptsLeft, bool changed,
                          const std::optional<std::string>& copied);
    // Puts the previous items back when a copy road was taken and the clipboard changed since the
    // action began: how that write went, or nothing when there was nothing to put back.
    std::optional<PasteboardWriteResult> putBackPrevious(const Previous& previous);

    Ports ports_;
    Hooks hooks_;
    bool turnTaken_ = false;
    int waitingCalls_ = 0;
    Liveness liveness_;
};

}  // namespace corvane
