// The custom panel's node cache over a full history of 200 clips (50 of them 1 MB PNG images, 50 with
// HTML and RTF payloads, every tenth pinned), all 17 smart folders on and 2,000 snippets in 50 groups:
// one build of the mirror (it follows every capture), and the filtering of that cache at each
// keystroke of an eight-letter query.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <random>
#include <unordered_map>

#include "base/text.h"
#include "custommenu/custom_menu_controller.h"
#include "menu/clip_images.h"
#include "menu/status_menu_builder.h"
#include "platform/loop_notification_center.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_html_converter.h"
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

// The content is built once, on the first call, by a lambda that initializes a function-local
// static. Every Bench and every benchmark in the file then reads the same history, folders and
// snippet groups, and the PNGs and random ids are made only once.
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
                if (i % 4 == 1) {
                    const std::string rtf = "{\\rtf1\\ansi {\\b " + e.text + "} copied}";
                    const std::string html = "<p><b>" + e.text + "</b> copied</p>";
                    e.payloadItems = {PasteboardItem{{{PasteboardType::Html, Bytes(html.begin(), html.end())},
                                                      {PasteboardType::Rtf, Bytes(rtf.begin(), rtf.end())}}}};
                }
                // The pinned clips are i = 3, 13, …, 193, which makes twenty. All of them are odd,
                // so each one is a text clip.
                e.pinned = i % 10 == 3;
                // A text clip goes into every smart folder whose matcher accepts the tags derived
                // from its text. It may land in several folders or in none.
                const auto tags = tagsOf(e.text);
                for (auto kind : kAllSmartFolderKinds)
                    if (SmartPluginRegistry::shared().folderMatches(kind, tags))
                        out.folders[kind].push_back(e);
            }
            // The folder copies were pushed before this move, so they keep their own copies of the
            // entry.
            out.history.push_back(std::move(e));
        }
        // There are 50 groups of 40 snippets. When i % 10 == 0 the snippet is a docker command,
        // when i % 10 == 1 it is a JSON literal, and otherwise it is a sign-off. For example, i =
        // 11 gives {"key": 11}.
        for (int g = 0; g < 50; ++g) {
            SnippetGroup group = SnippetGroup::make("Group " + std::to_string(g));
            for (int i = 0; i < 40; ++i) {
                std::string text = i % 10 == 0 ? "docker compose up -d service" + std::to_string(i)
                                   : i % 10 == 1
                                       ? R"({"key": )" + std::to_string(i) + "}"
                                       : "Kind regards, team " + std::to_string(g) + "." + std::to_string(i);
                Snippet s = Snippet::make("Snippet " + std::to_string(i), text);
                // The usage counts cycle through 0 to 6.
                s.usageCount = i % 7;
                group.snippets.push_back(std::move(s));
            }
            out.groups.push_back(std::move(group));
        }
        return out;
    }();
    return d;
}

// Simulated ports feed a StatusMenuBuilder, and a CustomMenuController mirrors it. Members are
// initialized in declaration order. That is why images, reader and center are declared after
// workspace, html and loop, which they are built from.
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

    SimHtmlConverter html;
    RichTextReader reader{html};
    LoopNotificationCenter center{loop};
    std::unique_ptr<CustomMenuController> controller;

    // The history limit is stored before the builder is constructed. optionMode only sets whether
    // option mode counts as active in the open menu.
    explicit Bench(bool optionMode) {
        defaults.set("clipboardHistoryLimit", 50);
        const auto& d = data();
        builder = std::make_unique<StatusMenuBuilder>(
            menu, SmartPluginRegistry::shared(),
            StatusMenuBuilder::Ports{loop, defaults, monitors, presenter, &views}, bench::menuSources(d),
            bench::menuRowHooks(images, bench::keptStorageKeys(storageKeys)), StatusMenuBuilder::Hooks{});
        builder->setOptionModeActiveInOpenMenu(optionMode);
        // The controller is made after the builder because its hooks and hydrateActionSubmenu
        // reach the builder through `this`. The Bench must therefore stay where it was
        // constructed. recentEntry does a linear search of the 200 history clips and returns a
        // copy, or nullopt for an unknown id.
        controller = std::make_unique<CustomMenuController>(
            loop, center, bench::mirrorHooks(builder),
            MenuMirror::Sources{
                .recentEntry = [&d](const Uuid& id) -> std::optional<RecentClipboardEntry> {
                    for (const auto& e : d.history)
                        if (e.id == id) return e;
                    return std::nullopt;
                },
                .hydrateActionSubmenu = [this](const MenuItem& item,
                                               Menu& m) { return builder->hydrateActionSubmenu(item, m); },
                .openMenuHintText = nullptr,
                .reader = &reader,
                .defaultReceiver = {},
                .previewPicture = nullptr});
    }
};

void BM_BuildCustomMenuNodes(benchmark::State& state) {
    Bench bench(false);
    // The first build happens before the timed loop, so each iteration measures a rebuild over
    // content that is already loaded.
    bench.controller->refreshCustomMenuCache(false, false);
    for (auto _ : state) bench.controller->refreshCustomMenuCache(false, false);
    // This counter reports the node count of the last build.
    state.counters["nodes"] = static_cast<double>(bench.controller->cachedCustomMenuNodes().size());
}
BENCHMARK(BM_BuildCustomMenuNodes)->Unit(benchmark::kMillisecond);

// One call per keystroke of "snippet1", over the cache of a full build.
void BM_FilterPerKeystroke(benchmark::State& state) {
    Bench bench(false);
    bench.controller->refreshCustomMenuCache(false, false);
    const auto& nodes = bench.controller->cachedCustomMenuNodes();
    const std::string query = "snippet1";
    // range(0) chooses how many letters of the query are used. For example, 3 gives "sni" and 8
    // gives the whole "snippet1". DenseRange(1, 8) runs every length from one to eight.
    const auto prefix = query.substr(0, static_cast<std::size_t>(state.range(0)));
    std::size_t kept = 0;
    for (auto _ : state) {
        // Each iteration filters the same cached nodes. Only the size of the last result is kept
        // for the counter.
        auto result = filterCustomMenuNodes(prefix, nodes);
        kept = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_FilterPerKeystroke)->ArgName("letters")->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
