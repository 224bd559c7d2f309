// Opening a clip's submenu in the custom panel, offscreen: from the pointer entering the clip's row in
// the root column to the painted bubble. The entry runs the row's lazy provider (the status menu hydrates
// the clip's action submenu, the mirror turns it into nodes and reads the clip's rich preview), then the
// presenter builds the submenu column, the bubble and its panel window and shows it; the panel's content
// is then drawn. Before each opening the pointer moves onto a row without a submenu, which closes the
// bubble, so every opening starts afresh on the reused panel.
//
// Two clips: 100 KB of plain text, and 200 KB of HTML (paragraphs, bold and italic spans, links, lists,
// a remote picture) with its plain text. Each case runs 200 openings and reports the median and 90th
// percentile of the whole opening, the mean split into its parts, and how much resident memory grew over
// the 200 openings (after a few warm-up openings that make the panel and fill the caches) and how many
// widgets were left over. The reading of the same HTML is also timed on its own, stage by stage.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

#include "custommenu/custom_menu_controller.h"
#include "custommenu/views/custom_menu_view.h"
#include "custommenu/views/immediate_menu_hover_view.h"
#include "custommenu/views/paste_option_strip.h"
#include "custommenu/views/preview_card_row.h"
#include "menu/clip_images.h"
#include "menu/status_menu_builder.h"
#include "platform/desktop/qt_html_converter.h"
#include "platform/desktop/qt_panel_windows.h"
#include "platform/desktop/qt_screens.h"
#include "platform/loop_notification_center.h"
#include "platform/pasteboard.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_menu_item_views.h"
#include "platform/sim/sim_menu_presenter.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"
#include "richtext/preview_restyle.h"
#include "viewkit/resourceless_text_document.h"

#include "menu_bench_builder.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident set size in KiB.
double residentKiB() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// About `bytes` of plain text in lines of prose, code and numbers, as copied from an editor or a log.
std::string plainText(std::size_t bytes) {
    const char* lines[] = {
        "The quick brown fox jumps over the lazy dog while the build runs its 1,284 tests.",
        "    for (const auto& entry : history) total += entry.text.size();",
        "2026-12-15 02:46:05 INFO  request handled in 12.4 ms (status 200, 3.1 KB)",
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.",
        "",
    };
    std::string out;
    out.reserve(bytes + 128);
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        out += lines[i % 5];
        out += '\n';
    }
    return out;
}

// About `bytes` of HTML as a browser puts it on the clipboard from an article, and its plain text.
std::pair<std::string, std::string> htmlAndText(std::size_t bytes) {
    std::string html =
        "<html><head><meta charset=\"utf-8\"><style>p{margin:0 0 8px}</style></head><body>"
        "<div class=\"article\">";
    std::string text;
    for (int section = 0; html.size() < bytes; ++section) {
        const std::string n = std::to_string(section);
        html += "<h2>Section " + n + ": release notes</h2>";
        text += "Section " + n + ": release notes\n";
        if (section % 4 == 0) {
            html += "<p><img src=\"https://images.example.com/figures/figure-" + n + ".png\" alt=\"Figure " +
                    n + "\" width=\"640\" height=\"360\"></p>";
            text += "Figure " + n + "\n";
        }
        for (int p = 0; p < 3; ++p) {
            html +=
                "<p>This release makes <b>opening large documents</b> faster and fixes <i>several "
                "crashes</i> reported in <a href=\"https://tracker.example.com/issues/" +
                n + std::to_string(p) +
                "\">the tracker</a>. Thanks to everyone who sent <b><i>detailed reports</i></b>, "
                "logs and screenshots; see the <a href=\"https://docs.example.com/changes#s" +
                n + "\">full list of changes</a> for details.</p>";
            text +=
                "This release makes opening large documents faster and fixes several crashes "
                "reported in the tracker. Thanks to everyone who sent detailed reports, logs and "
                "screenshots; see the full list of changes for details.\n";
        }
        html += "<ul>";
        for (int item = 0; item < 4; ++item) {
            html += "<li><span style=\"color:#3366cc\">Item " + std::to_string(item) +
                    "</span>: improved <code>parse_document()</code> and <em>lower memory use</em></li>";
            text += "• Item " + std::to_string(item) + ": improved parse_document() and lower memory use\n";
        }
        html += "</ul>";
    }
    html += "</div></body></html>";
    return {html, text};
}

// Times the rich preview's HTML reading inside the provider.
class TimedHtmlConverter : public HtmlConverter {
  public:
    std::optional<RichText> convertHtml(std::string_view html) override {
        const auto start = Clock::now();
        auto result = converter_.convertHtml(html);
        milliseconds += millisecondsSince(start);
        ++reads;
        return result;
    }
    double milliseconds = 0;
    int reads = 0;

  private:
    QtHtmlConverter converter_;
};

// The status menu over a short history whose first clip is the one under test, mirrored into the custom
// panel's nodes, and the root panel with its first column shown.
struct Fixture {
    SimMainLoop loop;
    SimUserDefaults defaults;
    SimEventMonitors monitors;
    SimMenuPresenter presenter;
    SimMenuItemViewFactory views;
    SimWorkspace workspace;
    ClipImages images{workspace};
    MenuPtr menu = Menu::make();
    std::unique_ptr<StatusMenuBuilder> builder;
    bench::MenuContent content;

    TimedHtmlConverter html;
    RichTextReader reader{html};
    LoopNotificationCenter center{loop};
    std::unique_ptr<CustomMenuController> controller;

    QtScreens screens;
    QtPanelWindows windows{&screens};
    QtCustomMenuContentFactory factory{center, &windows, &screens, &loop};
    std::unique_ptr<PanelWindow> rootWindow;
    std::unique_ptr<CustomMenuContent> rootContent;

    double hydrateMilliseconds = 0;
    double providerMilliseconds = 0;

    explicit Fixture(RecentClipboardEntry clip) {
        clip.id = Uuid::random();
        clip.copiedAt = Date::systemNow();
        clip.sourceAppName = "Browser";
        content.history.push_back(std::move(clip));
        for (int i = 0; i < 12; ++i) {
            RecentClipboardEntry e;
            e.id = Uuid::random();
            e.copiedAt = Date::systemNow();
            e.sourceAppName = "Editor";
            e.text = "git log --oneline --graph --decorate " + std::to_string(i);
            content.history.push_back(std::move(e));
        }
        for (const auto& e : content.history) {
            const auto tags = bench::tagsOf(e.text);
            for (auto kind : kAllSmartFolderKinds)
                if (SmartPluginRegistry::shared().folderMatches(kind, tags))
                    content.folders[kind].push_back(e);
        }

        builder = std::make_unique<StatusMenuBuilder>(
            menu, SmartPluginRegistry::shared(),
            StatusMenuBuilder::Ports{loop, defaults, monitors, presenter, &views},
            bench::menuSources(content),
            bench::menuRowHooks(
                images, [](const RecentClipboardEntry& e) { return storageKeyFor(e.text, e.imagePNGData); }),
            StatusMenuBuilder::Hooks{});
        controller = std::make_unique<CustomMenuController>(
            loop, center, bench::mirrorHooks(builder),
            MenuMirror::Sources{
                // Like the history, a copy of the clip.
                .recentEntry = [this](const Uuid& id) -> std::optional<RecentClipboardEntry> {
                    for (const auto& e : content.history)
                        if (e.id == id) return e;
                    return std::nullopt;
                },
                .hydrateActionSubmenu =
                    [this](const MenuItem& item, Menu& m) {
                        const auto start = Clock::now();
                        auto hydrated = builder->hydrateActionSubmenu(item, m);
                        hydrateMilliseconds += millisecondsSince(start);
                        return hydrated;
                    },
                .openMenuHintText = nullptr,
                .reader = &reader,
                .defaultReceiver = {},
                .previewPicture =
                    [this](const RecentClipboardEntry& e) { return images.previewPicture(e); }});
        controller->refreshCustomMenuCache(false, false);

        // The root nodes as the panel gets them, each lazy provider timed as a whole.
        std::vector<CustomMenuNode> nodes = controller->cachedCustomMenuNodes();
        for (auto& node : nodes) {
            if (!node.childrenProvider) continue;
            node.childrenProvider = [this, provider = node.childrenProvider] {
                const auto start = Clock::now();
                auto children = provider();
                providerMilliseconds += millisecondsSince(start);
                return children;
            };
        }
        const auto allScreens = screens.screens();
        const std::optional<Screen> screen =
            allScreens.empty() ? std::nullopt : std::optional<Screen>(allScreens.front());
        const double height = customMenuPanelHeight(
            nodes, screen ? screen->visibleFrame.height - 8 : kCustomMenuHeightWithoutScreen);
        rootWindow = windows.makePanelWindow();
        rootContent =
            factory.makeRootContent(*rootWindow, CustomMenuRootArgs{.nodes = nodes,
                                                                    .menuHeight = height,
                                                                    .onReload = [nodes] { return nodes; },
                                                                    .onReloadHeight = {},
                                                                    .onPerform = [](CustomMenuCommandPtr) {},
                                                                    .onClose = [] {}});
        // At the left of the screen, so that the bubble opens on the right of the row.
        const ScreenRect visible = screen ? screen->visibleFrame : ScreenRect{0, 0, 1280, 800};
        rootWindow->setFrame({visible.x + 4, visible.maxY() - height - 4, kCustomMenuWidth, height});
        rootWindow->show(true);
        QApplication::processEvents();
    }

    // The views go first, while the windows, the controller and the status menu they use are still
    // here; the toolkit deletes them only when asked to.
    ~Fixture() {
        rootContent.reset();
        rootWindow.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CustomMenuView* rootView() const {
        return static_cast<CustomMenuView*>(static_cast<QtPanelWindow*>(rootWindow.get())->contentWidget());
    }
    CustomMenuColumnModel& rootModel() const { return rootView()->column()->model(); }
    CustomSubmenuPresenter& presenter_() const { return rootModel().submenuPresenter(); }

    // The row of the clip under test (the first clip row), and a created row without a submenu.
    ImmediateMenuHoverView* clipRow() const {
        for (const auto& node : rootModel().nodes())
            if (node.childrenProvider) return rootView()->column()->standardRow(node.id);
        return nullptr;
    }
    ImmediateMenuHoverView* plainRow() const {
        for (const auto& node : rootModel().nodes())
            if (!node.hasSubmenu() && !node.isSeparator && node.isEnabled)
                if (auto* row = rootView()->column()->standardRow(node.id)) return row;
        return nullptr;
    }
};

// The pointer entering `row`, at its left edge: a move straight down the column, which aims at no
// bubble, so the switch happens at once.
void enter(ImmediateMenuHoverView* row) {
    const QPointF local(6, row->height() / 2.0);
    QEnterEvent event(local, local, row->mapToGlobal(local));
    QApplication::sendEvent(row, &event);
}

void leave(ImmediateMenuHoverView* row) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(row, &event);
}

// Closes the bubble the way the pointer does and lets the toolkit delete the old content; untimed.
void closeBubble(ImmediateMenuHoverView* clipRow, ImmediateMenuHoverView* plainRow) {
    leave(clipRow);
    enter(plainRow);
    leave(plainRow);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One opening, timed from the entry to the drawn panel; false when no bubble showed.
bool openOnce(Fixture& f, ImmediateMenuHoverView* clipRow, double& total, double& paint) {
    const auto start = Clock::now();
    enter(clipRow);
    auto* panel = static_cast<QtPanelWindow*>(f.presenter_().panel());
    if (!panel || !panel->isVisible()) return false;
    // Layout and other work the opening posted, then the drawing of the whole bubble.
    QCoreApplication::sendPostedEvents();
    const auto paintStart = Clock::now();
    QPixmap painted = panel->grab();
    benchmark::DoNotOptimize(painted);
    paint = millisecondsSince(paintStart);
    total = millisecondsSince(start);
    return !painted.isNull();
}

// Whether the bubble shows what a clip's submenu holds: the preview card (with its rich text when the
// clip has markup) and the strip of paste options.
bool showsClipSubmenu(const Fixture& f, bool rich) {
    auto* panel = static_cast<QtPanelWindow*>(f.presenter_().panel());
    auto* card = panel ? panel->findChild<PreviewCardRow*>() : nullptr;
    return card && panel->findChild<PasteOptionStripRow*>() && (card->richText() != nullptr) == rich;
}

// The first opening of an image clip's bubble: the bubble with the card's frame, then the picture
// decoded on a worker while the main thread goes on handling events. Reports the opening, the time until
// the picture is there, the longest the main thread was busy in between, and the drawing with it.
bool timeFirstPicture(benchmark::State& state, Fixture& f, ImmediateMenuHoverView* clipRow) {
    double total = 0, paint = 0;
    const auto start = Clock::now();
    if (!openOnce(f, clipRow, total, paint)) return false;
    auto* panel = static_cast<QtPanelWindow*>(f.presenter_().panel());
    auto* card = panel->findChild<PreviewCardRow*>();
    if (!card || !card->picture()) return false;
    double longestStall = 0;
    auto last = Clock::now();
    while (!card->picture()->isFinished()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto now = Clock::now();
        longestStall = std::max(longestStall, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (millisecondsSince(start) > 60000) return false;
    }
    const double ready = millisecondsSince(start);
    const auto paintStart = Clock::now();
    QPixmap painted = panel->grab();
    benchmark::DoNotOptimize(painted);
    state.counters["first_open_ms"] = total;
    state.counters["first_paint_ms"] = paint;
    state.counters["picture_ready_ms"] = ready;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["picture_paint_ms"] = millisecondsSince(paintStart);
    state.counters["picture_px"] = card->image().width();
    return !card->image().isNull();
}

void runOpenings(benchmark::State& state, RecentClipboardEntry clip, bool rich) {
    const bool image = clip.imagePNGData.has_value();
    Fixture f(std::move(clip));
    auto* clipRow = f.clipRow();
    auto* plainRow = f.plainRow();
    if (!clipRow || !plainRow) {
        state.SkipWithError("the root column shows no clip row or no row without a submenu");
        return;
    }
    if (image) {
        if (!timeFirstPicture(state, f, clipRow)) {
            state.SkipWithError("the image clip's card showed no picture");
            return;
        }
        closeBubble(clipRow, plainRow);
    }
    double total = 0, paint = 0;
    // Warm-up: the panel is made at the first opening, fonts and caches fill.
    for (int i = 0; i < 5; ++i) {
        if (!openOnce(f, clipRow, total, paint) || !showsClipSubmenu(f, rich)) {
            state.SkipWithError("hovering the clip row showed no bubble with the clip's preview and options");
            return;
        }
        closeBubble(clipRow, plainRow);
        if (f.presenter_().activeNodeID()) {
            state.SkipWithError("hovering a row without a submenu left the bubble open");
            return;
        }
    }
    f.hydrateMilliseconds = f.providerMilliseconds = f.html.milliseconds = 0;
    f.html.reads = 0;
    const double residentBefore = residentKiB();
    const auto widgetsBefore = QApplication::allWidgets().size();

    std::vector<double> totals;
    double paints = 0;
    for (auto _ : state) {
        if (!openOnce(f, clipRow, total, paint)) {
            state.SkipWithError("hovering the clip row showed no bubble");
            return;
        }
        state.SetIterationTime(total / 1000.0);
        totals.push_back(total);
        paints += paint;
        closeBubble(clipRow, plainRow);
    }
    const double residentAfter = residentKiB();
    const auto widgetsAfter = QApplication::allWidgets().size();

    std::sort(totals.begin(), totals.end());
    const auto n = static_cast<double>(totals.size());
    state.counters["median_ms"] = totals[totals.size() / 2];
    state.counters["p90_ms"] = totals[std::min(totals.size() - 1, totals.size() * 9 / 10)];
    // The mean split: the provider (the status menu's hydration, the HTML reading, the rest of the
    // mirror) and the views (column, bubble, panel window, showing), and the drawing of the bubble.
    const double mean = std::accumulate(totals.begin(), totals.end(), 0.0) / n;
    state.counters["provider_ms"] = f.providerMilliseconds / n;
    state.counters["hydrate_ms"] = f.hydrateMilliseconds / n;
    state.counters["html_ms"] = f.html.milliseconds / n;
    state.counters["html_reads"] = f.html.reads / n;
    state.counters["views_ms"] = mean - f.providerMilliseconds / n - paints / n;
    state.counters["paint_ms"] = paints / n;
    state.counters["rss_growth_KiB"] = residentAfter - residentBefore;
    state.counters["widget_growth"] = static_cast<double>(widgetsAfter - widgetsBefore);
}

void BM_OpenSubmenu_PlainText100KB(benchmark::State& state) {
    RecentClipboardEntry clip;
    clip.text = plainText(100 * 1024);
    const std::string& text = clip.text;
    clip.payloadItems = {PasteboardItem{{{PasteboardType::String, Bytes(text.begin(), text.end())}}}};
    runOpenings(state, std::move(clip), false);
}
BENCHMARK(BM_OpenSubmenu_PlainText100KB)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenSubmenu_Html200KB(benchmark::State& state) {
    auto [html, text] = htmlAndText(200 * 1024);
    RecentClipboardEntry clip;
    clip.text = text;
    clip.payloadItems = {PasteboardItem{{{PasteboardType::Html, Bytes(html.begin(), html.end())},
                                         {PasteboardType::String, Bytes(text.begin(), text.end())}}}};
    runOpenings(state, std::move(clip), true);
}
BENCHMARK(BM_OpenSubmenu_Html200KB)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 7000 × 4500 screenshot-like picture (31.5 megapixels, bands of gradients and text-like strokes):
// the first opening decodes it at the card's size on a worker, the later ones draw the kept picture.
void BM_OpenSubmenu_Image7000x4500(benchmark::State& state) {
    QImage picture(7000, 4500, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = ((x / 7 + y / 11) % 13 == 0) ? qRgb(20, 20, 20)
                                                   : qRgb(x * 255 / 7000, y * 255 / 4500, (x + y) % 256);
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    RecentClipboardEntry clip;
    clip.imagePNGData = SharedBytes(Bytes(encoded.begin(), encoded.end()));
    clip.payloadItems = {PasteboardItem{{{PasteboardType::Png, *clip.imagePNGData}}}};
    state.counters["png_MB"] = double(encoded.size()) / 1e6;
    runOpenings(state, std::move(clip), false);
}
BENCHMARK(BM_OpenSubmenu_Image7000x4500)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reading of the same 200 KB of HTML on its own, stage by stage: the toolkit's import into a
// document that loads no resource, the converter as a whole (import plus reading the document back into
// rich text), and the restyling for the preview.
void BM_HtmlPreviewStages(benchmark::State& state) {
    const std::string html = htmlAndText(200 * 1024).first;
    const QString markup = QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
    QtHtmlConverter converter;
    double import = 0, convert = 0, restyle = 0;
    std::size_t runs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            ResourcelessTextDocument document;
            document.setHtml(markup);
            benchmark::DoNotOptimize(document.blockCount());
        }
        import += millisecondsSince(start);
        start = Clock::now();
        const auto text = converter.convertHtml(html);
        convert += millisecondsSince(start);
        if (!text) {
            state.SkipWithError("the HTML did not convert");
            return;
        }
        start = Clock::now();
        auto restyled = restylePreviewText(*text);
        benchmark::DoNotOptimize(restyled);
        restyle += millisecondsSince(start);
        ++runs;
        state.counters["text_chars"] = static_cast<double>(text->text.size());
    }
    const auto n = static_cast<double>(runs);
    state.counters["import_ms"] = import / n;
    state.counters["convert_ms"] = convert / n;
    state.counters["readback_ms"] = (convert - import) / n;
    state.counters["restyle_ms"] = restyle / n;
}
BENCHMARK(BM_HtmlPreviewStages)->Unit(benchmark::kMillisecond);

// The offscreen platform notes every raise and window mask it cannot do, at every opening.
const bool kQuietPlatformNotes = [] {
    static QtMessageHandler previous = nullptr;
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.startsWith(QLatin1String("This plugin does not support"))) return;
            if (previous)
                previous(type, context, text);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        });
    return true;
}();

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"
