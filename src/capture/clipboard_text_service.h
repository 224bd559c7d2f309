// The clipboard's text for whoever else wants it (the menus, the hot keys): what the reads of each change
// told of it, who waits for it, and a read of it on the capture queue when no read of the capture's tells
// it. Lives on the main thread; the main thread never asks an owner itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/liveness.h"
#include "capture/capture_read.h"
#include "capture/reads_ahead.h"
#include "platform/main_loop.h"
#include "platform/pasteboard.h"
#include "smartfolders/smart_plugin_registry.h"

namespace corvane {

class ClipboardTextService {
  public:
    // Whoever waits for the clipboard's text is looked after this often: a change that nothing reads any
    // more (a newer copy came first) is read on the capture queue while it is still the clipboard's, and
    // given up with a log line once it is not.
    static constexpr double kTextWaitCheck = 1.0;
    // A launch text longer than this is let go once read.
    static constexpr std::size_t kLaunchTextKept = 64 * 1024;

    struct Callbacks {
        // Whether a read of the capture's will tell the text of the change: a step of it queued, running
        // or due again, or the next step, for a change not adopted yet. Nothing else reads it meanwhile.
        std::function<bool(std::int64_t changeCount)> captureReads;
    };

    // `readsAhead` is the capture queue's: a read made here is kept there as a read made ahead, so that
    // the capture takes it too, and the change found at launch is known from it.
    ClipboardTextService(MainLoop& loop, Pasteboard& pasteboard, SerialQueue& captureQueue,
                         const SmartPluginRegistry& registry, std::shared_ptr<ReadsAhead> readsAhead,
                         Callbacks callbacks);

    // The plain string of the clipboard's present change: `then` runs on the main loop once a read of
    // that change has told it (the capture's, or one on the capture queue that every later asker shares),
    // at once when it is known already. Each asker is answered once.
    void clipboardText(std::function<void(const ClipboardText&)> then);
    // The same, when it is known now; nothing otherwise. The text found at launch, no copy of this
    // session, is kept only while short: a longer one is known as let go, and clipboardText reads it again
    // for whoever needs it.
    std::optional<ClipboardText> knownClipboardText() const;
    // A read of the change told this of its text: whoever waits for it learns it. Without `keep`, a long
    // text is let go once they have it (see ClipboardText::letGo).
    void textKnown(std::int64_t changeCount, ClipboardText text, bool keep = true);
    // Whether a read of the change made for its askers is queued or running.
    bool isReading(std::int64_t changeCount) const { return readsQueued_.count(changeCount) > 0; }

  private:
    // Reads the text of the change on the capture queue, shared with the capture as a read made ahead.
    void readOnQueue(std::int64_t changeCount);
    // Whether a read that tells the text of the change is queued, running or due.
    bool readUnderWay(std::int64_t changeCount) const;
    // Looks after whoever waits for the change's text every kTextWaitCheck (see there).
    void checkWaitersAfter(std::int64_t changeCount);

    MainLoop& loop_;
    Pasteboard& pasteboard_;
    SerialQueue& captureQueue_;
    const SmartPluginRegistry& registry_;
    std::shared_ptr<ReadsAhead> readsAhead_;
    Callbacks callbacks_;
    // The newest change whose text a read told, and who waits for the text of a change.
    std::optional<std::pair<std::int64_t, ClipboardText>> known_;
    std::map<std::int64_t, std::vector<std::function<void(const ClipboardText&)>>> waiters_;
    // The changes whose text is read on the capture queue for its askers.
    std::set<std::int64_t> readsQueued_;
    Liveness liveness_;
};

}  // namespace corvane
