// The general pasteboard on X11: the CLIPBOARD selection, read with deadlines and served by a thread of
// our own, with a change count of our own that rises on every owner change and every write we make.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/main_loop.h"
#include "platform/pasteboard.h"

namespace corvane {

class X11ClipboardReader;
class X11SelectionOwner;
class X11ChangeWatcher;

// X11 has a single selection, so the pasteboard holds at most one item, carrying every type the owner
// offers. Writing several items therefore merges them into one: the first item's pairs come first and
// a later item only adds the types not present yet.
class X11Pasteboard : public Pasteboard {
  public:
    struct Timeouts {
        std::chrono::milliseconds perConversion{
            1000};                                // each wait for the owner (TARGETS, a target, a piece)
        std::chrono::milliseconds perRead{2000};  // everything one call of items() or string() waits
    };

    X11Pasteboard();
    explicit X11Pasteboard(Timeouts timeouts);
    // Announces changes: the handler set with setChangeAnnouncementHandler runs on `loop`.
    explicit X11Pasteboard(MainLoop& loop);
    X11Pasteboard(MainLoop& loop, Timeouts timeouts);
    ~X11Pasteboard() override;

    // Whether the X server could be reached; without it the pasteboard is empty and refuses writes.
    bool isConnected() const;

    std::int64_t changeCount() override;
    std::vector<PasteboardItem> items() override;
    std::optional<std::string> string() override;
    bool isConcealed() override;
    std::optional<PasteboardSnapshot> snapshot(std::chrono::milliseconds deadline) override;

    std::int64_t clearContents() override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;
    bool writeString(const std::string& text) override;
    void setChangeAnnouncementHandler(std::function<void()> handler) override;
    // Counted by the selection owner on its serving thread; our own reads are left out.
    std::optional<std::uint64_t> servedDataRequestCount() override;

  private:
    using Pairs = std::vector<std::pair<std::string, SharedBytes>>;

    bool ownedByUs();
    bool publish(Pairs pairs);
    void absorbOwnerChanges(bool roundTrip);
    std::optional<std::vector<std::string>> offeredTargets(std::chrono::steady_clock::time_point deadline);
    std::optional<Bytes> readFirst(const std::vector<std::string>& targets,
                                   std::chrono::steady_clock::time_point deadline);

    Timeouts timeouts_;
    std::mutex mutex_;
    std::unique_ptr<X11ClipboardReader> reader_;
    std::unique_ptr<X11SelectionOwner> owner_;
    MainLoop* loop_ = nullptr;
    // Read and run on the main loop only; the watcher's thread reaches it by posting there.
    std::function<void()> announcementHandler_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    std::unique_ptr<X11ChangeWatcher> watcher_;
    std::int64_t changeCount_ = 0;
    // Owner changes still to come from the server that our own writes caused.
    int pendingOwnClaims_ = 0;
    // What we last wrote, answered from memory while we own the selection.
    Pairs ownPairs_;
};

}  // namespace corvane
