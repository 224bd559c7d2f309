// The one road by which anything we paste reaches the window the user is typing in: the write to the
// clipboard (recorded as our own), the paste chord to the remembered window, and, for a paste that keeps
// the user's clipboard, putting the previous content back once the target has fetched the paste. When
// no chord was posted (a window of the xterm family takes none, or key events cannot be posted), the
// clip stays on the clipboard to paste by hand and nothing is put back. Its log lines (area Paste) never
// name clip content, and every paste that gives up (nothing written, or no chord posted) says why in one
// line.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_store.h"
#include "base/liveness.h"
#include "base/shared_bytes.h"
#include "base/shared_text.h"
#include "base/uuid.h"
#include "paste/edit_before_paste.h"
#include "platform/accessibility.h"
#include "platform/key_events.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"

namespace corvane {

// What the road needs of a clip.
struct PasteClip {
    Uuid id;
    SharedText text;
    std::vector<PasteboardItem> payloadItems;
    std::optional<SharedBytes> imagePNGData;  // present exactly for an image clip
};

// What became of a paste: nothing written; written (the clip waits on the clipboard); pasted (written,
// and the paste chord went to a window that takes it).
enum class PasteOutcome { nothingWritten, written, pasted };

class PasteEngine {
  public:
    // Activation road: the chord goes once the remembered window is active, looked at this long after
    // the activation and then at each interval until the deadline.
    static constexpr double kActivationSettleDelay = 0.08;
    static constexpr double kActivationPollInterval = 0.02;
    static constexpr double kActivationDeadline = 0.5;
    // When the remembered window is active but the keyboard focus is elsewhere (a window of ours that
    // held it has gone), the focus is handed back and the chord waits for it, looked at each poll
    // interval, at most this long.
    static constexpr double kKeyboardFocusDeadline = 0.5;
    // Without a remembered window the chord goes to the window in front this long after the write.
    static constexpr double kFallbackKeystrokeDelay = 0.12;
    // Keep-clipboard restore, only after a posted chord: not before this long after the chord, then as
    // soon as the target has fetched the content, at the latest at the deadline.
    static constexpr double kRestoreMinimumDelay = 0.25;
    static constexpr double kRestoreDeadline = 2.0;
    static constexpr double kRestorePollInterval = 0.05;
    // Pastes take turns: the next paste's write waits until the target has fetched what the one before
    // wrote (looked at each restore poll interval after its chord), at most this long after that chord.
    // Written earlier, it would replace the content the first chord is about to paste.
    static constexpr double kNextPasteDeadline = 0.5;

    using OutcomeHandler = std::function<void(PasteOutcome)>;

    struct Ports {
        MainLoop& loop;
        Pasteboard& pasteboard;
        Workspace& workspace;
        Accessibility& accessibility;
        KeyEvents& keyEvents;
        EditBeforePaste& editor;
        CorvaneAchievementStore& achievements;
    };

    // What the owner provides: the pasteboard poll's bookkeeping, the focus note, the alert and the
    // history. Every hook may be empty (then it does nothing and answers nothing).
    struct Hooks {
        // Adopt this change count as seen, so the poll does not capture it.
        std::function<void(std::int64_t)> adoptPasteboardChangeCount;
        // Right before a paste's write: a change the capture has not read yet is read (or taken from
        // the paste's own read of the whole content, when there is one) and recorded, and the present
        // count is adopted; `then` makes the write, at once or once that read has ended, and no later than
        // `waitEnds` when the paste gives one. Without it the present count is adopted and the write
        // follows at once.
        std::function<void(const PasteboardSnapshot* readAlready, std::optional<Date> waitEnds,
                           std::function<void()> then)>
            beforeOwnWrite;
        // The count is our own write: the poll adopts it without a clip.
        std::function<void(std::int64_t)> markPasteboardChangeIgnored;
        // Reads the whole content of the clipboard, secret or not, to put back after a keep-clipboard
        // paste, and hands it to the callback on the main loop (nothing with why not when it could not be
        // read). The read may take as long as the owner does: made off the main thread, the paste goes on
        // when it ends, holding the turn meanwhile. Without it there is nothing to put back.
        using ContentReadHandler = std::function<void(PasteboardContentRead)>;
        std::function<void(ContentReadHandler)> readClipboardToKeep;
        // Replaces the pasteboard's content with a clip; a refusal leaves it as it was. Without this hook
        // nothing can be written and every clip paste is refused.
        std::function<PasteboardWriteResult(const std::vector<PasteboardItem>&, const SharedText&)>
            writeClipToPasteboard;
        // The remembered application (with its window) and its focused element.
        std::function<std::optional<RunningApplication>()> lastFocusedApplication;
        std::function<std::optional<AccessibilityElement>()> lastFocusedElement;
        std::function<void()> showPastePermissionAlert;
        std::function<void(const Uuid&)> incrementUsage;
        // True while a chord is posted: our own hot keys must not catch it.
        std::function<void(bool)> suspendHotKeys;
    };

    PasteEngine(Ports ports, Hooks hooks) : ports_(ports), hooks_(std::move(hooks)) {}
    PasteEngine(const PasteEngine&) = delete;
    PasteEngine& operator=(const PasteEngine&) = delete;

    // Pastes a clip in the mode the flags choose; `done` learns the outcome once it is known. A paste that
    // has waited for the captures already (the newest clip, chosen once the copy the clipboard holds was
    // read or its wait was over) gives the end of that wait as `waitEnds`: its write waits for nothing
    // past it.
    void pasteEntry(const PasteClip& entry, bool withEdit, bool keepClipboard, bool plainText,
                    OutcomeHandler done = {}, std::optional<Date> waitEnds = std::nullopt);
    // Pastes a text as a plain string.
    void pasteText(const SharedText& text, bool withEdit, bool keepClipboard, OutcomeHandler done = {});
    // Pastes an edited image (PNG) the way a clip is pasted; recorded as a rich paste of no characters.
    void pasteEditedImage(const Bytes& pngData, bool keepClipboard, OutcomeHandler done = {});
    // Pastes the copy the clipboard held as the change `changeCount`, read but not recorded yet (its picture
    // still in check), from Corvane's own read of it, `copy`: written as a clip is, so that the window
    // pasted into asks Corvane and never that copy's owner again (an owner that serves one requestor at a
    // time, and answers whatever type is asked with all of its data, is left hanging by a window that
    // asks for text and gives up on a big picture). Nothing waits for a read first: the copy is read. When
    // its turn comes and the clipboard holds another change (a newer copy, a password manager's perhaps),
    // that copy is no longer the clipboard's newest: `otherwise` makes the paste instead (the newest clip
    // recorded), handed `done`.
    using OtherPaste = std::function<void(OutcomeHandler done)>;
    void pasteReadCopy(std::int64_t changeCount, const PasteClip& copy, bool keepClipboard,
                       OtherPaste otherwise, OutcomeHandler done = {});

    // The write road every paste shares, for pastes built elsewhere. A paste asked for while another
    // holds the turn waits (in the order asked) until that one's chord was posted and the target has
    // fetched its content, or nothing was pasted. Then: snapshot when keeping the
    // clipboard (taking over a pending one), secure the change the write replaces, `write`, mark the
    // result as our own, the chord, the restore. The achievement record is made only when the paste
    // happened. A refused write ends the paste there, logged as an error: no chord, nothing counted, and
    // a pending restore of an earlier paste goes on as before. A clipboard that cannot be read to be
    // kept is not an empty one: the paste goes on without giving anything back, and says why. A
    // clipboard that no longer holds the write when the chord is due gets no chord (see below).
    struct PasteRecord {
        std::int64_t characters = 0;
        bool plain = false;
        bool rich = false;
    };
    void runPasteWrite(std::function<PasteboardWriteResult()> write, bool keepClipboard, PasteRecord record,
                       OutcomeHandler done, std::optional<Date> waitEnds = std::nullopt);

    void incrementUsage(const Uuid& id);
    // Whether we may post key events; the first refusal shows the alert, later ones do not until a
    // check has found the permission granted again.
    bool ensureAccessibilityPermission();
    bool hasShownPastePermissionAlert() const { return hasShownPastePermissionAlert_; }
    // Puts a snapshot back unless anyone has written since `expected`; a refused write is logged as an
    // error and leaves the pasted content.
    void restoreClipboardSnapshot(const ClipboardSnapshot& snapshot, std::int64_t expected);
    // Posts the paste chord (key code 9) or the copy chord (8); any other code posts nothing.
    ChordResult postCommandKeyStroke(int keyCode);

    // A window of ours that held the keyboard has gone: the keyboard goes back to the remembered window
    // when the window manager still counts it active (and so would not move the keyboard back itself).
    void returnKeyboardFocus();

    // From a paste's write (or, for one waiting its turn, from when it was asked for) until its chord
    // was posted (or given up) and its restore has run.
    bool isPasteInFlight() const { return inFlight_ > 0 || turnTaken_ || !waitingPastes_.empty(); }
    // Runs `callback` once no paste is in flight (at once when none is).
    void whenPasteSettled(std::function<void()> callback);
    // Runs `callback` once the paste last posted has reached its window: the window has fetched what the
    // chord pasted (the fetch the give-back waits for), or it did not by the give-back's deadline. At once
    // when no posted paste is on its way (or the pasteboard counts no fetches). A paste is made when its
    // window has taken it: what must come after the paste (a window of ours that takes the keyboard) waits
    // for this.
    void whenPasteTaken(std::function<void()> callback);

  private:
    struct Run;
    using RunPtr = std::shared_ptr<Run>;

    struct WaitingPaste {
        std::function<PasteboardWriteResult()> write;
        bool keepClipboard = false;
        PasteRecord record;
        OutcomeHandler done;
        // The end of the wait the paste had already (see pasteEntry).
        std::optional<Date> waitEnds;
        // A read copy's paste: the change it was read as, and the paste made instead once the clipboard
        // moved on.
        std::optional<std::int64_t> chosenChange;
        OtherPaste otherwise;
    };
    // Starts the paste, or queues it while another holds the turn.
    void takeTurn(WaitingPaste paste);

    PasteboardWriteResult writeClip(const std::vector<PasteboardItem>& items, const SharedText& text);
    void startPasteWrite(WaitingPaste paste);
    // The rest of startPasteWrite once what the clipboard held is known (`kept`, when it was read).
    void securePasteWrite(const RunPtr& run, std::function<PasteboardWriteResult()> write, bool keepClipboard,
                          std::optional<PasteboardContentRead> kept, std::optional<Date> waitEnds);
    // The turn passes once the target has fetched what the chord pasted (or at the deadline).
    void passTurnOnceFetched(std::optional<std::uint64_t> servedAtChord, double deadline);
    void passTurn();
    // A chord was posted: its paste is on its way until its window fetches it (or the deadline).
    void noteChordOnItsWay(double now);
    void checkPasteTaken();
    void runSettledCallbacksIfIdle();
    // The rest of runPasteWrite once the change the write replaces is secured.
    void writeAndPaste(const RunPtr& run, const std::function<PasteboardWriteResult()>& write,
                       bool keepClipboard);

    // Once the chord's V key is up (see chord_key_wait.h): the remembered window again, then the chord.
    void pasteIntoFrontmostApp(const RunPtr& run);
    bool refocusLastFocusedApp(const RunPtr& run);
    void waitForActivation(const RunPtr& run, RunningApplication app,
                           std::optional<AccessibilityElement> element, double deadline);
    // The chord once the keyboard focus is in the remembered window (or the deadline has passed).
    void waitForKeyboardFocus(const RunPtr& run, RunningApplication app,
                              std::optional<AccessibilityElement> element, double deadline);
    ChordResult focusElementAndPaste(const std::optional<AccessibilityElement>& element, std::int32_t pid);
    // Right before the chord: whether the clipboard still holds what the paste wrote. Another program
    // may have taken it back (one that reclaims the clipboard whenever it loses it); the chord would
    // paste that program's content. When it does not, the run ends here: no chord, nothing counted,
    // nothing given back, and an error says why.
    bool clipboardStillHoldsPaste(const RunPtr& run);
    // `whyNoChord`, when given, is logged in place of the result's own line (an empty one: logged already).
    void chordFinished(const RunPtr& run, ChordResult result, const char* whyNoChord = nullptr);
    void armRestore(const RunPtr& run, double notBefore, std::optional<std::uint64_t> servedAtChord,
                    double deadline);
    void checkRestore(const RunPtr& run);
    void finishRestore(const RunPtr& run);
    void settleIfDone(const RunPtr& run);

    Ports ports_;
    Hooks hooks_;
    bool hasShownPastePermissionAlert_ = false;
    int inFlight_ = 0;
    // The change count the latest paste's write produced, and the change it replaced.
    std::optional<std::int64_t> lastPasteWritten_;
    std::optional<std::int64_t> lastPasteReplaced_;
    // The one restore that may be pending: a newer paste either takes it over or makes it moot.
    RunPtr pendingRestore_;
    std::vector<std::function<void()>> settledCallbacks_;
    // A paste holds the turn from its write until its content reached its target; the others wait.
    bool turnTaken_ = false;
    // The data requests the pasteboard had served when the latest chord was posted.
    std::optional<std::uint64_t> servedBeforeChord_;
    std::deque<WaitingPaste> waitingPastes_;
    // The latest posted chord's paste while it may not have reached its window, and what waits for it.
    struct PasteOnItsWay {
        std::optional<std::uint64_t> servedBeforeChord;
        double deadline = 0;
        std::vector<std::function<void()>> whenTaken;
        WorkItemPtr poll;
    };
    std::optional<PasteOnItsWay> pasteOnItsWay_;
    Liveness liveness_;
};

}  // namespace corvane
