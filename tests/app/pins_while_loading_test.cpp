// What is asked of a clip the menus list while the history file is still being read: a pin given to its
// row and a paste of it. The clip joins the history only once the load ends; neither may be lost on the
// way, and the listing shows the pin at once.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app_fixture.h"
#include "base/files.h"
#include "menu/menu_identifiers.h"

namespace corvane::testing {
namespace {

enum class Step { pin, pinForAnHour, paste, copyAgain };
enum class Pin { none, forGood, timed };

struct LoadingPinCase {
    const char* name;
    // The file holds the same text, pinned for a while and used 3 times, as the history's copy of it.
    bool inFile;
    std::vector<Step> steps;
    // Expected once the load ended, of the newest clip "copy one".
    Pin pin;
    // When a timed pin ends, in seconds after the steps began; none: the file's end.
    std::optional<double> pinnedFor;
    std::int64_t uses;
};

void PrintTo(const LoadingPinCase& c, std::ostream* os) {
    *os << c.name;
}

class PinsWhileLoading : public ::testing::TestWithParam<LoadingPinCase> {
  protected:
    // Every queue but the one the history is read on runs.
    void runAllButTheLoad(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.01); ++i) {
            sim.loop.advance(0.01);
            for (auto* q : sim.queues)
                if (q->label() != CaptureAssembly::kHistoryWriteQueueLabel) q->drain();
            sim.loop.runPending();
        }
    }

    // The clip as the rows list it while the history loads.
    const RecentClipboardEntry* listed() const {
        for (const auto& e : app->history().clipsRecordedDuringLoad())
            if (std::string_view(e.text) == "copy one") return &e;
        return nullptr;
    }

    void pick(MenuAction action, const std::string& identifier) {
        auto row = MenuItem::make("row", action);
        row->setRepresentedObject(identifier);
        app->performMenuAction(action, *row);
    }

    SimApp sim;
    std::shared_ptr<AppDelegate> app;
};

TEST_P(PinsWhileLoading, ThePinAndTheUsesReachTheClipOnceTheHistoryIsLoaded) {
    const auto& c = GetParam();
    std::filesystem::create_directories(sim.dataFolder());
    std::string file = R"({"entries":[)";
    if (c.inFile)
        file +=
            R"({"id":"11111111-0000-4000-8000-000000000003","text":"copy one","autoTags":[],"copiedAt":3,)"
            R"("pinned":true,"pinnedUntil":2000000000,"usageCount":3},)";
    file += R"({"id":"11111111-0000-4000-8000-000000000001","text":"old one","autoTags":[],"copiedAt":2,)"
            R"("pinned":false,"usageCount":0}]})";
    ASSERT_TRUE(writeFileAtomically(sim.historyFile(), file));
    app = sim.launchWithoutHints();
    RunningApplication editor{777, "Text Editor", "org.example.Editor", 31};
    sim.workspace.setFrontmostApplication(editor);
    sim.workspace.setRunningApplications({editor});
    const AccessibilityElement field{777, 31};
    sim.accessibility.setAttribute(sim.accessibility.applicationElement(777),
                                   AccessibilityAttribute::focusedElement, field);
    sim.accessibility.setAttribute(field, AccessibilityAttribute::editable, 1.0);

    sim.pasteboard.simulateCopyString("copy one");
    runAllButTheLoad(0.5);
    ASSERT_TRUE(app->history().isLoading());
    ASSERT_TRUE(listed());
    const Date start = sim.loop.now();
    for (const Step step : c.steps) {
        const Uuid id = listed()->id;
        switch (step) {
            case Step::pin:
                pick(MenuAction::togglePinRecentSnippet, pinIdentifier(std::nullopt, id));
                break;
            case Step::pinForAnHour:
                pick(MenuAction::pinRecentSnippetForHour, pinIdentifier(std::nullopt, id));
                break;
            case Step::paste:
                pick(MenuAction::pasteRecentSnippet, clipIdentifier(id));
                runAllButTheLoad(3.0);
                break;
            case Step::copyAgain:
                sim.pasteboard.simulateCopyString("something else");
                runAllButTheLoad(0.5);
                sim.pasteboard.simulateCopyString("copy one");
                runAllButTheLoad(0.5);
                break;
        }
    }
    ASSERT_TRUE(app->history().isLoading());
    // The rows show the pin asked for at once.
    ASSERT_TRUE(listed());
    if (!c.inFile) {
        EXPECT_EQ(listed()->pinned, c.pin != Pin::none);
    }

    sim.advance(1.0);
    ASSERT_FALSE(app->history().isLoading());
    const auto& history = app->history().recentClipboard();
    const auto clip = std::find_if(history.begin(), history.end(),
                                   [](const auto& e) { return std::string_view(e.text) == "copy one"; });
    ASSERT_NE(clip, history.end());
    EXPECT_EQ(clip->pinned, c.pin != Pin::none);
    EXPECT_EQ(clip->pinnedUntil.has_value(), c.pin == Pin::timed);
    if (c.pinnedFor && clip->pinnedUntil) {
        EXPECT_DOUBLE_EQ(clip->pinnedUntil->secondsSince(start), *c.pinnedFor);
    }
    EXPECT_EQ(clip->usageCount, c.uses);
    // A pin for good is kept with the pinned texts, for the next launch too.
    const auto pinnedTexts = app->capture().history().pins().loadPinnedTexts();
    const bool kept = std::find(pinnedTexts.begin(), pinnedTexts.end(), "copy one") != pinnedTexts.end();
    EXPECT_EQ(kept, c.pin == Pin::forGood);
    // And the file written after the load has them.
    sim.advance(3.0);
    const auto written = readWholeFile(sim.historyFile()).value_or("");
    EXPECT_NE(written.find("\"usageCount\" : " + std::to_string(c.uses)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinsWhileLoading,
    ::testing::Values(
        LoadingPinCase{"PinnedToTheTop", false, {Step::pin}, Pin::forGood, std::nullopt, 0},
        LoadingPinCase{"PinnedThenUnpinnedAgain", false, {Step::pin, Step::pin}, Pin::none, std::nullopt, 0},
        LoadingPinCase{"PinnedForAnHour", false, {Step::pinForAnHour}, Pin::timed, 3600.0, 0},
        // The timed pin's row offers to unpin.
        LoadingPinCase{"PinnedForAnHourThenUnpinned",
                       false,
                       {Step::pinForAnHour, Step::pin},
                       Pin::none,
                       std::nullopt,
                       0},
        // The row showed the clip unpinned: its pin is a pin for good, whatever the file's copy had.
        LoadingPinCase{
            "PinnedToTheTopOverTheFilesPinForAWhile", true, {Step::pin}, Pin::forGood, std::nullopt, 3},
        LoadingPinCase{"PastedTwice", false, {Step::paste, Step::paste}, Pin::none, std::nullopt, 2},
        LoadingPinCase{"PastedOverTheFilesUsesAndPin", true, {Step::paste}, Pin::timed, std::nullopt, 4},
        // Copied again before the load ended: the newer copy takes the clip's place with its pin and uses.
        LoadingPinCase{"PinnedAndPastedThenCopiedAgain",
                       false,
                       {Step::pin, Step::paste, Step::copyAgain},
                       Pin::forGood,
                       std::nullopt,
                       1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::testing
