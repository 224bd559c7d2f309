// AppPorts built from a port set: each member lands in the field of its name, whether the set owns the
// port, points at it or holds its owner; an optional port the set lacks, or holds as null, stays absent.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_ports_builder.h"
#include "app_fixture.h"
#include "platform/sim/sim_folder_watcher.h"
#include "platform/sim/sim_html_converter.h"
#include "platform/sim/sim_language_recognizer.h"
#include "platform/sim/sim_review_requester.h"
#include "platform/sim/sim_text_recognizer.h"
#include "platform/sim/sim_translator.h"

namespace corvane {
namespace {

using testing::SimApp;

struct NoEditBeforePaste : EditBeforePaste {
    std::optional<EditedText> presentEditBeforePastePanel(const std::string&, bool) override {
        return std::nullopt;
    }
    EditedImage presentImageEditBeforePaste(ByteView) override { return {}; }
};

// The simulated application's set with every optional port it leaves out added but the folder watcher.
struct EveryPortButFolderWatcherSet : SimApp {
    SimTextRecognizer textRecognizer;
    NoEditBeforePaste editBeforePaste;
    SimReviewRequester reviewRequester;
    SimLanguageRecognizer languageRecognizer;
    SimTranslator translator;
    SimHtmlConverter htmlConverter;
    int translatePanelsMade = 0;
    std::function<std::unique_ptr<TranslatePanel>()> makeTranslatePanel = [this] {
        ++translatePanelsMade;
        return nullptr;
    };
    int hudsMade = 0;
    std::function<std::unique_ptr<AppendCopyHud>()> makeAppendCopyHud = [this] {
        ++hudsMade;
        return nullptr;
    };
};

struct EveryPortSet : EveryPortButFolderWatcherSet {
    SimFolderWatcher folderWatcher;
};
// The folder watcher under a name AppPorts does not have.
struct MisnamedPortSet : EveryPortButFolderWatcherSet {
    SimFolderWatcher foldersWatcher;
};

// A set that must hold every optional port builds only when it does, each under its field's name; one
// that may leave them out builds either way.
template <OptionalPorts kOptionalPorts, class PortSet>
concept BuildsAppPorts = requires(PortSet& set) {
    appPortsFrom<kOptionalPorts>(set);
};
static_assert(BuildsAppPorts<OptionalPorts::required, EveryPortSet>);
static_assert(!BuildsAppPorts<OptionalPorts::required, MisnamedPortSet>);
static_assert(!BuildsAppPorts<OptionalPorts::required, SimApp>);
static_assert(BuildsAppPorts<OptionalPorts::mayBeLeftOut, MisnamedPortSet>);
static_assert(BuildsAppPorts<OptionalPorts::mayBeLeftOut, SimApp>);

using Field = std::tuple<const char*, const void*, const void*>;

TEST(AppPortsBuilder, EveryPortGoesToTheFieldOfItsName) {
    EveryPortSet set;
    AppPorts ports = appPortsFrom<OptionalPorts::required>(set);
    const std::vector<Field> fields = {
        {"loop", &ports.loop, &set.loop},
        {"defaults", &ports.defaults, &set.defaults},
        {"notifications", &ports.notifications, &set.notifications},
        {"paths", &ports.paths, &set.paths},
        {"pasteboard", &ports.pasteboard, &set.pasteboard},
        {"workspace", &ports.workspace, &set.workspace},
        {"statusItem", &ports.statusItem, &set.statusItem},
        {"menuPresenter", &ports.menuPresenter, &set.menuPresenter},
        {"alerts", &ports.alerts, &set.alerts},
        {"application", &ports.application, &set.application},
        {"eventMonitors", &ports.eventMonitors, &set.eventMonitors},
        {"bundle", &ports.bundle, &mainBundleInfo()},
        {"accessibility", &ports.accessibility, &set.accessibility},
        {"keyEvents", &ports.keyEvents, &set.keyEvents},
        {"loginItem", &ports.loginItem, &set.loginItem},
        {"terminal", &ports.terminal, &set.terminal},
        {"selfUpdater", &ports.selfUpdater, &set.selfUpdater},
        {"assets", &ports.assets, &set.assets},
        {"folderWatcher", ports.folderWatcher, &set.folderWatcher},
        {"textRecognizer", ports.textRecognizer, &set.textRecognizer},
        {"editBeforePaste", ports.editBeforePaste, &set.editBeforePaste},
        {"reviewRequester", ports.reviewRequester, &set.reviewRequester},
        {"hotKeys", ports.hotKeys, &set.hotKeys},
        {"menuItemViews", ports.menuItemViews, &set.menuItemViews},
        {"screens", ports.screens, &set.screens},
        {"languageRecognizer", ports.languageRecognizer, &set.languageRecognizer},
        {"translator", ports.translator, &set.translator},
        {"keyboardInputSources", ports.keyboardInputSources, &set.keyboardInputSources},
        {"htmlConverter", ports.htmlConverter, &set.htmlConverter},
        {"panelWindows", ports.panelWindows, &set.panelWindows},
        {"customMenuContent", ports.customMenuContent, &set.customMenuContent},
    };
    for (const auto& [name, built, inSet] : fields) EXPECT_EQ(built, inSet) << name;

    // The makers are the set's own.
    ASSERT_TRUE(ports.makeSerialQueue);
    EXPECT_NE(ports.makeSerialQueue("label"), nullptr);
    EXPECT_EQ(set.queues.size(), 1u);
    ASSERT_TRUE(ports.makeSettingsWindowController);
    EXPECT_NE(ports.makeSettingsWindowController(), nullptr);
    EXPECT_EQ(set.settingsWindows.size(), 1u);
    ASSERT_TRUE(ports.makeTranslatePanel);
    ports.makeTranslatePanel();
    EXPECT_EQ(set.translatePanelsMade, 1);
    ASSERT_TRUE(ports.makeAppendCopyHud);
    ports.makeAppendCopyHud();
    EXPECT_EQ(set.hudsMade, 1);
}

// A set that points at its ports, or holds their owners, and brings its own app information; its hot
// keys are switched off by a null pointer.
struct PointingPortSet : SimApp {
    std::unique_ptr<SimUserDefaults> defaults = std::make_unique<SimUserDefaults>();
    SimPasteboard otherPasteboard{7};
    SimPasteboard* pasteboard = &otherPasteboard;
    BundleInfo bundle;
    HotKeys* hotKeys = nullptr;
    std::unique_ptr<SimHtmlConverter> htmlConverter = std::make_unique<SimHtmlConverter>();
};

TEST(AppPortsBuilder, APortHeldByPointerOrOwnerAndAnOptionalPortLeftOut) {
    PointingPortSet pointing;
    const AppPorts ports = appPortsFrom(pointing);
    EXPECT_EQ(&ports.defaults, pointing.defaults.get());
    EXPECT_EQ(&ports.pasteboard, &pointing.otherPasteboard);
    EXPECT_EQ(&ports.bundle, &pointing.bundle);
    EXPECT_EQ(ports.hotKeys, nullptr);
    EXPECT_EQ(ports.htmlConverter, pointing.htmlConverter.get());

    // The simulated application's set has no text recognition, translation, editors, review requester,
    // HTML reader or panels of the translate and append hot keys.
    SimApp sim;
    const AppPorts simPorts = appPortsFrom(sim);
    EXPECT_EQ(simPorts.folderWatcher, nullptr);
    EXPECT_EQ(simPorts.textRecognizer, nullptr);
    EXPECT_EQ(simPorts.editBeforePaste, nullptr);
    EXPECT_EQ(simPorts.reviewRequester, nullptr);
    EXPECT_EQ(simPorts.languageRecognizer, nullptr);
    EXPECT_EQ(simPorts.translator, nullptr);
    EXPECT_EQ(simPorts.htmlConverter, nullptr);
    EXPECT_FALSE(simPorts.makeTranslatePanel);
    EXPECT_FALSE(simPorts.makeAppendCopyHud);
}

}  // namespace
}  // namespace corvane
