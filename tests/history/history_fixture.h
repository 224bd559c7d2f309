// A clip history and its pin operations on the simulated loop and defaults, writing into a temporary
// folder.
#pragma once

#include <gtest/gtest.h>

#include "history/clip_history.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_serial_queue.h"
#include "platform/sim/sim_user_defaults.h"
#include "temp_home.h"

namespace corvane::testing {

// Shared fixture: builds a clip history on the simulated loop, defaults and queue, and counts what
// its hooks report.
class HistoryTest : public ::testing::Test {
  protected:
    HistoryTest() {
        history = makeHistory();
        // Built after `history`, because it takes that history's pins and the history itself.
        clipPins = std::make_unique<ClipPins>(loop, history->pins(), *history, [this] { ++pinsCounted; });
    }

    std::unique_ptr<ClipHistory> makeHistory() {
        // Each call makes a fresh history on the same file path, loop, defaults and queue, so a
        // test can reopen a file it wrote. Each hook only records its call in the fixture's
        // fields.
        return std::make_unique<ClipHistory>(
            loop, defaults, SmartPluginRegistry::shared(), home.root() / "data" / "clipboard-history.json",
            &queue,
            ClipHistory::Hooks{
                [this](std::size_t length, const std::optional<std::string>& bundle) {
                    captures.emplace_back(length, bundle);
                },
                [this](const std::string& key, const SharedBytes&) { ocrRequests.push_back(key); },
                [this] { ++menuRefreshes; },
            });
    }

    // Passing std::nullopt for `source` or `bundle` records a copy with no origin.
    void record(const std::string& text, std::optional<std::string> source = std::string("Editor"),
                std::optional<std::string> bundle = std::string("org.example.Editor")) {
        history->recordClipboardEntry(text, {textItem(text)}, std::nullopt, source, bundle);
    }
    void recordImage(const Bytes& png, const std::string& caption = "",
                     const std::vector<ClipboardAutoTag>& extra = {}) {
        // The PNG goes in twice: as the pasteboard item and as the image data, with `caption` as
        // the text.
        history->recordClipboardEntry(caption, {PasteboardItem{{{PasteboardType::Png, png}}}}, png, "Viewer",
                                      std::string("org.example.Viewer"), extra);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& e : history->recentClipboard()) out.push_back(e.text);
        return out;
    }
    const RecentClipboardEntry* find(const std::string& text) const {
        // Returns the first entry whose text matches, or nullptr if none does.
        for (const auto& e : history->recentClipboard())
            if (e.text == text) return &e;
        return nullptr;
    }
    // Lets the debounced write run and finish.
    void settle(double seconds = 0.5) {
        loop.advance(seconds);
        // Runs after the advance: the advance sets off the debounced write, which is then queued,
        // and the drain carries it out.
        queue.drain();
    }

    TempHome home;
    SimMainLoop loop;
    SimUserDefaults defaults;
    // Declared after `loop`, so it is constructed with a loop that already exists.
    SimSerialQueue queue{loop, "history-write"};
    std::unique_ptr<ClipHistory> history;
    std::unique_ptr<ClipPins> clipPins;  // pins on `history` as the constructor made it
    std::vector<std::pair<std::size_t, std::optional<std::string>>> captures;
    int pinsCounted = 0;
    std::vector<std::string> ocrRequests;
    int menuRefreshes = 0;
};

}  // namespace corvane::testing
