// One entry done in a base-address field of the smart-folder page: the page sends the whole trimmed list
// and the settings root stores it and runs the common tail (screenshot watcher check, status menu
// rebuild, status item mode), on a whole application core with a full history of 200 clips (50 of them
// 1 MB PNG pictures), a library of 2,000 snippets in 50 groups and all 17 smart folders on. Also a 1 MB
// text pasted into the field, which is sent once like any other edit.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../tests/support/sim_app_ports.h"
#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "base/files.h"
#include "platform/sim/sim_hot_keys.h"
#include "platform/sim/sim_menu_item_views.h"
#include "platform/sim/sim_screens.h"
#include "settings/smart_folders_settings_page_view.h"
#include "snippets/store_data.h"

#include "menu_bench_data.h"

namespace corvane {
namespace {

using bench::noisePng;

// The library written where the application will read it: 50 groups of 40 snippets.
void writeSnippetLibrary(const std::filesystem::path& file) {
    StoreData data;
    for (int g = 0; g < 50; ++g) {
        SnippetGroup group = SnippetGroup::make("Group " + std::to_string(g));
        for (int i = 0; i < 40; ++i) {
            const std::string text =
                i % 10 == 0   ? "docker compose up -d service" + std::to_string(i)
                : i % 10 == 1 ? R"({"key": )" + std::to_string(i) + "}"
                              : "Kind regards, team " + std::to_string(g) + "." + std::to_string(i);
            Snippet snippet = Snippet::make("Snippet " + std::to_string(i), text);
            snippet.usageCount = i % 7;
            group.snippets.push_back(std::move(snippet));
        }
        data.groups.push_back(std::move(group));
    }
    writeFileAtomically(file, encodeStoreData(data));
}

// Made before the ports, which keep their files in it.
struct LaunchedAppHome {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("corvane-bench-settings-" + std::to_string(::getpid()));
};

struct LaunchedApp : LaunchedAppHome, testing::SimAppPorts<> {
    SimScreens screens{std::vector<Screen>{{{0, 0, 1440, 900}, {0, 0, 1440, 875}}}};
    SimHotKeys hotKeys;
    SimMenuItemViewFactory menuItemViews;
    std::shared_ptr<AppDelegate> app;
    std::unique_ptr<SmartFoldersSettingsPageView> page;

    LaunchedApp() : SimAppPorts(home) {
        std::filesystem::remove_all(home);
        const auto dataFolder = paths.applicationSupportFolder() / "CorvaneMenuBar";
        std::filesystem::create_directories(dataFolder);
        writeSnippetLibrary(dataFolder / "snippets.json");
        defaults.set("clipboardHistoryLimit", 50);

        app = std::make_shared<AppDelegate>(appPortsFrom(*this));
        app->applicationDidFinishLaunching();

        const char* texts[] = {"https://corvane.example/docs/getting-started?ref=menu",
                               "#ff8800",
                               "git log --oneline --graph --decorate",
                               "Call me at +1 555 0100 tomorrow",
                               "jane.doe@example.com",
                               "192.168.10.24",
                               "DE89 3704 0044 0532 0130 00",
                               "PROJ-1234 needs a review"};
        // Recorded as copies are, oldest first.
        ClipHistory& history = app->history();
        if (history.isLoading()) history.finishLoadingNow();
        for (int i = 0; i < 200; ++i) {
            std::optional<SharedBytes> picture;
            std::string text;
            if (i % 4 == 0)
                picture = SharedBytes(noisePng(static_cast<unsigned>(i)));
            else
                text = std::string(texts[i % 8]) + " " + std::to_string(i);
            history.recordClipboardEntry(SharedText(std::move(text)), {}, std::move(picture), "Editor",
                                         std::nullopt);
            const Uuid id = history.recentClipboard().front().id;
            for (int use = 0; use < i % 5; ++use) history.incrementUsage(id);
        }
        app->rebuildMenu();

        page = std::make_unique<SmartFoldersSettingsPageView>(
            SmartFoldersSettingsPageView::fromRoot(app->settingsRootController()->makeRootView(),
                                                   AppThemePreset::system, HeroIconSetOption::classic));
        page->pageAppeared();
        page->appendEmptyEntry(BaseAddressList::ticketTracker);
    }

    ~LaunchedApp() {
        page.reset();
        app->applicationWillTerminate();
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
};

LaunchedApp& launched() {
    static LaunchedApp* instance = new LaunchedApp;
    return *instance;
}

// An entry done (Return, or the field losing the keyboard) in turn with each of two addresses, so that
// each sends the list. The keystrokes before it send nothing.
void BM_BaseAddressEntryDone(benchmark::State& state) {
    LaunchedApp& a = launched();
    const std::string addresses[] = {" jira.example.com ", "tracker.example.org"};
    std::size_t turn = 0;
    for (auto _ : state) {
        a.page->setEntryText(BaseAddressList::ticketTracker, 0, addresses[turn++ % 2]);
        a.page->entryDone(BaseAddressList::ticketTracker);
    }
    state.counters["menuRows"] = static_cast<double>(a.app->menu()->numberOfItems());
    state.counters["clips"] = static_cast<double>(a.app->history().recentClipboard().size());
}
BENCHMARK(BM_BaseAddressEntryDone)->Unit(benchmark::kMillisecond);

// A 1 MB text pasted into the field: sent once, dropped by the receiver (it is no address).
void BM_BaseAddressMegabytePaste(benchmark::State& state) {
    LaunchedApp& a = launched();
    const std::string pasted = "https://" + std::string(1 << 20, 'a') + ".example.com";
    for (auto _ : state) {
        a.page->setEntryText(BaseAddressList::ticketTracker, 0, pasted);
        a.page->entryDone(BaseAddressList::ticketTracker);
        state.PauseTiming();
        a.page->setEntryText(BaseAddressList::ticketTracker, 0, "");
        a.page->entryDone(BaseAddressList::ticketTracker);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BaseAddressMegabytePaste)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
