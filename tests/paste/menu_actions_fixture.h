// The menu paste actions over a real snippet store in a temporary folder, with the paste road replaced
// by a recorder that answers every paste with a chosen outcome.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "paste/menu_paste_actions.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_user_defaults.h"

namespace corvane::testing {

// Gives each fixture its own folder under the system temporary directory, named from the process
// id and a counter shared by all instances, so two fixtures never share a folder, even in parallel
// test processes.
class ScratchFolder {
  public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("corvane-menu-actions-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears anything left at that path by an earlier run that got the same process id and
        // counter.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // Uses the error_code overload so a failed removal is ignored rather than thrown from the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Collects the log lines written while it lives.
class LogLines {
  public:
    LogLines() {
        setLogSink([this](LogStream, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { setLogSink(nullptr); }
    std::vector<std::string> lines;
};

// Each call draws a fresh random id, so clips with equal text stay distinct entries for the
// recentEntry lookup.
inline RecentClipboardEntry textClip(const std::string& text) {
    RecentClipboardEntry clip;
    clip.id = Uuid::random();
    clip.text = text;
    return clip;
}

class MenuActionsFixture : public ::testing::Test {
  protected:
    // Members are built in declaration order, not in this list's order: folder and loop exist
    // before store and achievements use them, and actions comes last, so the fields the hooks read
    // are already built when hooks() hands it lambdas capturing this.
    MenuActionsFixture()
        : notifications(loop),
          achievements(defaults, notifications, loop),
          store(folder.path() / "snippets.json", loop.now()),
          actions(MenuPasteActions::Ports{loop, store, achievements, monitors}, hooks()) {}

    // Every paste hook records one line in pastes and, if a handler was passed, calls it at once
    // with the current outcome.
    MenuPasteActions::Hooks hooks() {
        return MenuPasteActions::Hooks{
            .recentEntry = [this](const Uuid& id) -> std::optional<RecentClipboardEntry> {
                for (const auto& clip : history)
                    if (clip.id == id) return clip;
                // An id missing from history, such as that of a clip removed by the test, finds no
                // entry.
                return std::nullopt;
            },
            .pasteEntry =
                [this](const RecentClipboardEntry& clip, bool edit, bool keep, bool plain,
                       PasteEngine::OutcomeHandler done) {
                    // For example, text "hi" with edit and plain set records "entry hi edit
                    // plain".
                    pastes.push_back("entry " + clip.text + flagsText(edit, keep) + (plain ? " plain" : ""));
                    if (done) done(outcome);
                },
            .pasteText =
                [this](const std::string& text, bool edit, bool keep, PasteEngine::OutcomeHandler done) {
                    pastes.push_back("text " + text + flagsText(edit, keep));
                    if (done) done(outcome);
                },
            .incrementUsage = [this](const Uuid& id) { usage.push_back(id); },
            .scheduleReviewPromptIfNeeded = [this](double delay) { reviewDelays.push_back(delay); },
            .rebuildMenu = [this] { ++rebuilds; },
            .clipboardTextToSave =
                [this](MenuPasteActions::Hooks::ClipboardTextThen then) {
                    // With no pasteboard text it passes an empty optional and a reason, otherwise
                    // the text and an empty reason.
                    then(pasteboardText, pasteboardText ? "" : "the clipboard holds no text");
                },
            .visibleRecentClipboard =
                [this] {
                    // Only the first visibleCount clips show; with five clips and visibleCount 3,
                    // the first three.
                    return std::vector<RecentClipboardEntry>(
                        history.begin(), history.begin() + std::min(history.size(), visibleCount));
                },
            .filteredRecentClipboard =
                [this](const std::vector<RecentClipboardEntry>& clips) {
                    std::vector<RecentClipboardEntry> out;
                    // An empty query matches every clip, since find of an empty string returns 0.
                    for (const auto& clip : clips)
                        if (clip.text.find(query) != std::string::npos) out.push_back(clip);
                    return out;
                },
            .smartSortedSnippets = nullptr,  // the store's order is the menu order here
            .filteredSnippets =
                [this](const std::vector<Snippet>& snippets) {
                    std::vector<Snippet> out;
                    // Same rule as the clip filter: an empty query keeps every snippet.
                    for (const auto& snippet : snippets)
                        if (snippet.text.find(query) != std::string::npos) out.push_back(snippet);
                    return out;
                },
            .menuSearchQuery = [this] { return query; },
        };
    }

    // For example, edit without keep gives " edit"; neither flag gives an empty string.
    static std::string flagsText(bool edit, bool keep) {
        return std::string(edit ? " edit" : "") + (keep ? " keep" : "");
    }

    ScratchFolder folder;
    SimMainLoop loop;
    SimUserDefaults defaults;
    LoopNotificationCenter notifications;
    SimEventMonitors monitors;
    CorvaneAchievementStore achievements;
    SnippetStore store;
    std::vector<RecentClipboardEntry> history;
    std::size_t visibleCount = 100;
    std::string query;
    std::optional<std::string> pasteboardText;
    // Every recorded paste answers with this value, so tests set it before acting to drive the
    // failure paths.
    PasteOutcome outcome = PasteOutcome::pasted;
    std::vector<std::string> pastes;
    std::vector<Uuid> usage;
    std::vector<double> reviewDelays;
    int rebuilds = 0;
    MenuPasteActions actions;
};

}  // namespace corvane::testing
