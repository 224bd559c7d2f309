// A pasteboard item whose data is still being made when it is written (a large picture that takes
// seconds to encode): the pasteboard offers its types at once, and a reader that asks for one of them
// meanwhile is answered once the maker fulfils the item.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace corvane {

class PendingPasteboardItem {
  public:
    // `types`: what the item offers while its data is made, in the order it lists them.
    explicit PendingPasteboardItem(std::vector<std::string> types) : types_(std::move(types)) {}
    PendingPasteboardItem(const PendingPasteboardItem&) = delete;
    PendingPasteboardItem& operator=(const PendingPasteboardItem&) = delete;

    const std::vector<std::string>& types() const { return types_; }

    // Gives the data: the item (holding the types offered), or nothing when it could not be made, and
    // every reader is then refused. Only the first call counts. Any thread; the handlers given to
    // whenFulfilled run on it.
    void fulfil(std::optional<PasteboardItem> item);

    bool isFulfilled() const;
    // The item once fulfilled with one; nothing before, and nothing when it could not be made.
    std::optional<PasteboardItem> item() const;
    // Waits until the item is fulfilled or `deadline` has passed; true when it is fulfilled.
    bool waitUntil(std::chrono::steady_clock::time_point deadline) const;
    // Runs `then` once the item is fulfilled: at once, on the calling thread, when it is already; else on
    // the thread that fulfils it, which `then` must only hand work on to (wake a thread, post to a loop).
    void whenFulfilled(std::function<void()> then);

  private:
    const std::vector<std::string> types_;
    mutable std::mutex mutex_;
    mutable std::condition_variable fulfilledSignal_;
    bool fulfilled_ = false;
    std::optional<PasteboardItem> item_;
    std::vector<std::function<void()>> handlers_;
};

}  // namespace corvane
