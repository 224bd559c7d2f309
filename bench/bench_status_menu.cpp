// A whole rebuild of the status menu over a full history of 200 clips (50 of them 1 MB PNG screenshots),
// a library of 2,000 snippets in 50 groups and all 17 smart folders on (and the same with one more clip
// of 100 MB of text): in the plain form that every opening builds, and in the option-mode form with every
// action submenu; and one keystroke of menu search over the same data. Cold: a new menu builder and no
// thumbnail yet; warm: the same builder again, as at every later opening.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <random>
#include <unordered_map>

#include "base/text.h"
#include "menu/clip_images.h"
#include "menu/menu_tags.h"
#include "menu/open_status_menu.h"
#include "menu/status_menu_builder.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_menu_item_views.h"
#include "platform/sim/sim_menu_presenter.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

#include "menu_bench_builder.h"

namespace corvane {
namespace {

using bench::noisePng;
using bench::tagsOf;

using Data = bench::MenuContent;

const Data& data() {
    static const Data d = [] {
        Data out;
        const char* texts[] = {"https://corvane.example/docs/getting-started?ref=menu",
                               "#ff8800",
                               "git log --oneline --graph --decorate",
                               "Call me at +1 555 0100 tomorrow",
                               "jane.doe@example.com",
                               "192.168.10.24",
                               "DE89 3704 0044 0532 0130 00",
                               "let total = items.reduce(0) { $0 + $1 }"};
        for (int i = 0; i < 200; ++i) {
            RecentClipboardEntry e;
            e.id = Uuid::random();
            e.copiedAt = Date::systemNow();
            e.sourceAppName = "Editor";
            e.usageCount = i % 5;
            if (i % 4 == 0) {
                e.imagePNGData = noisePng(static_cast<unsigned>(i));
                out.folders[SmartFolderKind::images].push_back(e);
                out.folders[SmartFolderKind::screenshots].push_back(e);
            } else {
                e.text = std::string(texts[i % 8]) + " " + std::to_string(i);
                const auto tags = tagsOf(e.text);
                for (auto kind : kAllSmartFolderKinds)
                    if (SmartPluginRegistry::shared().folderMatches(kind, tags))
                        out.folders[kind].push_back(e);
            }
            out.history.push_back(std::move(e));
        }
        for (int g = 0; g < 50; ++g) {
            SnippetGroup group = SnippetGroup::make("Group " + std::to_string(g));
            for (int i = 0; i < 40; ++i) {
                std::string text = i % 10 == 0 ? "docker compose up -d service" + std::to_string(i)
                                   : i % 10 == 1
                                       ? R"({"key": )" + std::to_string(i) + "}"
                                       : "Kind regards, team " + std::to_string(g) + "." + std::to_string(i);
                Snippet s = Snippet::make("Snippet " + std::to_string(i), text);
                s.usageCount = i % 7;
                group.snippets.push_back(std::move(s));
            }
            out.groups.push_back(std::move(group));
        }
        return out;
    }();
    return d;
}

// The same data with a 100 MB text first in the history: lines of words, as a big log or dump copied.
const Data& dataWithAHugeClip() {
    static const Data d = [] {
        Data out = data();
        std::string text;
        text.reserve(100u << 20);
        for (int line = 0; text.size() < (100u << 20); ++line)
            text += "2026-12-15 10:41:" + std::to_string(line % 60) + " worker " + std::to_string(line % 7) +
                    " handled request " + std::to_string(line) + " in 12 ms from 192.168.1." +
                    std::to_string(line % 250) + "\n";
        RecentClipboardEntry e;
        e.id = Uuid::random();
        e.copiedAt = Date::systemNow();
        e.sourceAppName = "Terminal";
        e.text = std::move(text);
        out.history.insert(out.history.begin(), std::move(e));
        return out;
    }();
    return d;
}

struct Bench {
    SimMainLoop loop;
    SimUserDefaults defaults;
    SimEventMonitors monitors;
    SimMenuPresenter presenter;
    SimMenuItemViewFactory views;
    SimWorkspace workspace;
    ClipImages images{workspace};
    MenuPtr menu = Menu::make();
    std::unique_ptr<StatusMenuBuilder> builder;
    std::unordered_map<Uuid, std::string> storageKeys;

    explicit Bench(bool optionMode, const Data& d = data(),
                   std::optional<SharedText> translation = std::nullopt) {
        defaults.set("clipboardHistoryLimit", 50);
        builder = std::make_unique<StatusMenuBuilder>(
            menu, SmartPluginRegistry::shared(),
            StatusMenuBuilder::Ports{loop, defaults, monitors, presenter, &views},
            bench::menuSources(d, std::move(translation)),
            bench::menuRowHooks(images, bench::keptStorageKeys(storageKeys)), StatusMenuBuilder::Hooks{});
        builder->setOptionModeActiveInOpenMenu(optionMode);
    }
};

void BM_RebuildCold(benchmark::State& state) {
    data();
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<Bench>(state.range(0) != 0);
        state.ResumeTiming();
        bench->builder->rebuildMenu();
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildCold)->ArgName("optionMode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RebuildWarm(benchmark::State& state) {
    Bench bench(state.range(0) != 0);
    bench.builder->rebuildMenu();
    for (auto _ : state) bench.builder->rebuildMenu();
    state.counters["rows"] = static_cast<double>(bench.menu->numberOfItems());
}
BENCHMARK(BM_RebuildWarm)->ArgName("optionMode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A warm rebuild (compare BM_RebuildWarm) with a 100 MB text clip first in the history, which a row
// shows only the head and tail of; with the clip also as the translation (a text already in the target
// language is its own translation). The big clip is new to the builder at every rebuild, as after its
// capture.
void BM_RebuildWithAHugeClip(benchmark::State& state) {
    Data d = dataWithAHugeClip();  // shares every text and picture
    const bool translated = state.range(0) != 0;
    const std::optional<SharedText> translation =
        translated ? std::optional<SharedText>(d.history.front().text) : std::nullopt;
    Bench bench(false, d, translation);
    bench.builder->rebuildMenu();
    for (auto _ : state) {
        state.PauseTiming();
        d.history.front().id = Uuid::random();
        state.ResumeTiming();
        bench.builder->rebuildMenu();
    }
    state.counters["clipMB"] = static_cast<double>(d.history.front().text.size()) / (1 << 20);
}
BENCHMARK(BM_RebuildWithAHugeClip)->ArgName("asTranslation")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The open menu over the same data: what pressing Alt costs (placeholders on every row plus the one
// highlighted row filled), pressing or releasing Ctrl (the title and tool-tip walk) and any other
// modifier key, building one clip's action submenu, and one warm-up batch.
struct OpenBench {
    Bench bench{false};
    OpenStatusMenu open{
        OpenStatusMenu::Ports{bench.loop, bench.monitors, bench.presenter, *bench.builder},
        OpenStatusMenu::Hooks{
            .recordMenuOpen = nullptr,
            .checkPasteboard = nullptr,
            .expireTimedPins = nullptr,
            .recentEntry = [](const Uuid& id) -> std::optional<RecentClipboardEntry> {
                for (const auto& e : data().history)
                    if (e.id == id) return e;
                return std::nullopt;
            },
            .rootSnippets = []() -> const std::vector<Snippet>& { return data().rootSnippets; },
            .groups = []() -> const std::vector<SnippetGroup>& { return data().groups; },
            .performMenuShortcut = nullptr,
            .focusMenuSearchField = nullptr}};

    OpenBench() {
        bench.builder->rebuildMenu();
        bench.builder->setRootMenuIsOpen(true);
    }
    MenuItemPtr firstClipRow() const {
        for (const auto& item : bench.menu->items())
            if (item->tag() == entryItemTag && item->action() == MenuAction::pasteRecentSnippet) return item;
        return nullptr;
    }
};

void BM_OptionPress(benchmark::State& state) {
    OpenBench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.bench.builder->setOptionModeActiveInOpenMenu(false);
        b.open.removeEntrySubmenus(*b.bench.menu);
        b.open.emptyAdvancedMenuItemCache();
        b.bench.menu->setHighlightedItem(b.firstClipRow());
        b.bench.builder->setOptionModeActiveInOpenMenu(true);
        state.ResumeTiming();
        b.open.applyOptionModeChange(true, 0);
    }
}
BENCHMARK(BM_OptionPress)->Unit(benchmark::kMillisecond);

// Ctrl pressed or released while the menu is open: every entry row is retitled.
void BM_ControlChange(benchmark::State& state) {
    OpenBench b;
    bool held = false;
    for (auto _ : state) {
        held = !held;
        b.bench.monitors.setModifierFlags(held ? ModifierFlag::Control : 0);
        b.open.updateOptionMode();
    }
}
BENCHMARK(BM_ControlChange)->Unit(benchmark::kMillisecond);

// A flags-changed event that changes neither Alt nor Ctrl (Shift pressed): nothing to redo.
void BM_OtherModifierChange(benchmark::State& state) {
    OpenBench b;
    bool held = false;
    for (auto _ : state) {
        held = !held;
        b.bench.monitors.setModifierFlags(held ? ModifierFlag::Shift : 0);
        b.open.updateOptionMode();
    }
}
BENCHMARK(BM_OtherModifierChange)->Unit(benchmark::kMicrosecond);

void BM_HydrateClipSubmenu(benchmark::State& state) {
    OpenBench b;
    const auto row = b.firstClipRow();
    for (auto _ : state) {
        b.open.emptyAdvancedMenuItemCache();
        benchmark::DoNotOptimize(b.open.hydrateActionSubmenu(*row, *b.bench.menu));
    }
}
BENCHMARK(BM_HydrateClipSubmenu)->Unit(benchmark::kMicrosecond);

void BM_WarmUpBatch(benchmark::State& state) {
    OpenBench b;
    // Exactly one batch of rows, so that no follow-up batch is queued.
    auto list = std::make_shared<OpenStatusMenu::WarmUpList>();
    b.open.collectWarmUpItems(b.bench.menu, *list, OpenStatusMenu::kWarmUpBatchSize);
    for (auto _ : state) {
        state.PauseTiming();
        b.open.emptyAdvancedMenuItemCache();
        state.ResumeTiming();
        b.open.warmUpBatch(b.open.warmupGeneration(), std::make_shared<std::size_t>(0),
                           OpenStatusMenu::kWarmUpBatchSize, list);
    }
}
BENCHMARK(BM_WarmUpBatch)->Unit(benchmark::kMillisecond);

// One keystroke in the open menu with search on: the query changes and refreshMenuSearch replaces every
// row below the search row (the result list, the filtered sections, the footer), then brings option
// mode up to date. Queries of 1, 3 and 10 characters; in the plain form and in option mode (Alt held,
// rows with their action submenus). Warm: the menu was opened and searched before.
void BM_SearchKeystroke(benchmark::State& state) {
    static const char* const queries[] = {"e", "doc", "docker com"};
    const std::string query = queries[state.range(0)];
    const bool optionMode = state.range(1) != 0;
    OpenBench b;
    b.bench.monitors.setModifierFlags(optionMode ? ModifierFlag::Option : 0);
    b.bench.builder->setOptionModeActiveInOpenMenu(optionMode);
    b.bench.builder->rebuildMenu();
    b.bench.builder->setMenuSearchQuery(query);
    b.open.refreshMenuSearch();
    for (auto _ : state) {
        // Each iteration is a new query as far as the menu knows: the rows below the field are rebuilt.
        b.bench.builder->setMenuSearchQuery(query);
        b.open.refreshMenuSearch();
    }
    state.counters["rows"] = static_cast<double>(b.bench.menu->numberOfItems());
    state.SetLabel("\"" + query + "\"");
}
BENCHMARK(BM_SearchKeystroke)
    ->ArgNames({"queryIndex", "optionMode"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
