// The corvane executable: the desktop ports wired together, the application delegate on top, and the
// event loop until quit. The single-instance lock is taken first: a copy that finds it held elsewhere
// (or cannot lock at all) quits before it reads or writes anything.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "achievements/achievement_badge_saving.h"
#include "achievements/views/qt_achievement_celebration_windows.h"
#include "app/app_delegate.h"
#include "app/app_ports_builder.h"
#include "app/desktop_core_ports.h"
#include "app/file_replace_question.h"
#include "app/settings_page_registry.h"
#include "base/files.h"
#include "base/log.h"
#include "capture/pasteboard_io.h"
#include "clips/image_limits.h"
#include "custommenu/views/custom_menu_view.h"
#include "editors/image_edit_before_paste.h"
#include "editors/text_edit_before_paste.h"
#include "editors/views/qt_editor_views.h"
#include "paste/hot_key_shortcuts.h"
#include "paste/views/qt_append_copy_hud.h"
#include "paste/views/qt_translate_panel.h"
#include "platform/bundle.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/ewmh_workspace.h"
#include "platform/desktop/exec_terminal.h"
#include "platform/desktop/file_user_defaults.h"
#include "platform/desktop/inotify_folder_watcher.h"
#include "platform/desktop/instance_lock.h"
#include "platform/desktop/os_release_version.h"
#include "platform/desktop/process_memory.h"
#include "platform/desktop/product_page_review_requester.h"
#include "platform/desktop/product_page_self_updater.h"
#include "platform/desktop/qt_alerts.h"
#include "platform/desktop/qt_application.h"
#include "platform/desktop/qt_asset_catalog.h"
#include "platform/desktop/qt_event_monitors.h"
#include "platform/desktop/qt_file_dialogs.h"
#include "platform/desktop/qt_html_converter.h"
#include "platform/desktop/qt_log_messages.h"
#include "platform/desktop/qt_main_loop.h"
#include "platform/desktop/qt_menu_item_views.h"
#include "platform/desktop/qt_menu_presenter.h"
#include "platform/desktop/qt_panel_windows.h"
#include "platform/desktop/qt_screens.h"
#include "platform/desktop/qt_status_item.h"
#include "platform/desktop/tesseract_text_recognizer.h"
#include "platform/desktop/thread_serial_queue.h"
#include "platform/desktop/x11_accessibility.h"
#include "platform/desktop/x11_compositor.h"
#include "platform/desktop/x11_display_loss.h"
#include "platform/desktop/x11_hot_keys.h"
#include "platform/desktop/x11_key_names.h"
#include "platform/desktop/x11_pasteboard.h"
#include "platform/desktop/x11_window_hints.h"
#include "platform/desktop/xdg_autostart_login_item.h"
#include "platform/desktop/xdg_paths.h"
#include "platform/desktop/xkb_keyboard_input_sources.h"
#include "platform/desktop/xtest_key_events.h"
#include "platform/locale_preferences.h"
#include "platform/loop_notification_center.h"
#include "services/distribution_configuration.h"
#include "settings/hot_key_grab_pause.h"
#include "settings/settings_window_controller.h"
#include "settings/views/qt_settings_window.h"
#include "snippets/data_folder.h"
#include "texts/catalogue.h"
#include "viewkit/caret_blink_timeout.h"
#include "viewkit/qt_modal_panel.h"
#include "viewkit/symbol_icons.h"

namespace {

// How long after the launch the work that only spares the first menu opening its cost is done.
constexpr double kIdleWarmUpSeconds = 0.5;

// "com.example.App" -> "example.com": the organisation's domain read back from the bundle identifier.
QString organizationDomain(const std::string& bundleIdentifier) {
    QStringList parts = QString::fromStdString(bundleIdentifier).split('.');
    if (parts.size() > 1) parts.removeLast();
    std::reverse(parts.begin(), parts.end());
    return parts.join('.');
}

}  // namespace

namespace corvane {
namespace {

// The desktop ports the application core runs on, each under the name of its field in AppPorts
// (appPortsFrom, which requires every optional port here: one misnamed does not compile), with what they
// are made from, in the order they are made: each comes after what it uses, and goes before it. Those
// every core runs on are made as the desktop tests make them (DesktopCorePorts); the rest are the
// executable's own.
struct DesktopPorts : DesktopCorePorts {
    DesktopPorts(QtApplication& application, QtMainLoop& loop, TesseractTextRecognizer& textRecognizer)
        : DesktopCorePorts(application, loop), textRecognizer(textRecognizer) {}

    X11HotKeys hotKeys;
    XkbKeyboardInputSources keyboardInputSources;
    ProductPageReviewRequester reviewRequester{workspace, productPage};
    TesseractTextRecognizer& textRecognizer;
    QtModalPanels modalPanels;
    QtEditorViews editorViews{physicalKeyCodeOfX11Keycode};
    // After the loop and the views it posts to, so it is joined before they go.
    ThreadSerialQueue imageRenderQueue{"image editor render"};
    ImageEditBeforePaste imageEditBeforePaste{
        {application, modalPanels, eventMonitors, loop, editorViews, defaults, alerts, imageRenderQueue}};
    TextEditBeforePaste editBeforePaste{
        {application, modalPanels, eventMonitors, loop, editorViews, &imageEditBeforePaste}};
    QtScreens screens;
    ApertiumTranslator translator;
    // The languages the installed pairs translate from are preferred where the detector needs the
    // fingerprints' second opinion; their analysers tell close relatives apart.
    CompactLanguageRecognizer languageRecognizer{
        "/usr/share/libexttextcat/", [this] { return translator.sourceLanguages(); },
        [this](const std::string& source, const std::string& target, const std::string& text,
               const std::atomic<bool>& cancelled) {
            return translator.analysedWords(source, target, text, cancelled);
        }};
    QtMenuItemViewFactory menuItemViews;
    QtHtmlConverter htmlConverter;
    QtPanelWindows panelWindows{&screens};
    QtCustomMenuContentFactory customMenuContent{notifications, &panelWindows, &screens, &loop};
    std::function<std::unique_ptr<TranslatePanel>()> makeTranslatePanel = [] {
        return std::make_unique<QtTranslatePanel>(isCompositorRunning());
    };
    std::function<std::unique_ptr<AppendCopyHud>()> makeAppendCopyHud = [] {
        return std::make_unique<QtAppendCopyHud>(isCompositorRunning());
    };
    // Set once the delegate whose settings it shows exists.
    std::function<std::shared_ptr<SettingsController>()> makeSettingsWindowController;
};

// The loop as the snippet import's queue sees it. A merge still running when the process ends is left
// to it (the queue waits only a moment), so what it hands over then must neither reach a loop that is
// gone nor be taken apart on its thread: once closed, a posted block is let go with the process.
class ImportResultLoop final : public MainLoop {
  public:
    void open(MainLoop& loop) {
        std::lock_guard lock(mutex_);
        loop_ = &loop;
    }
    void close() {
        std::lock_guard lock(mutex_);
        loop_ = nullptr;
    }
    void post(std::function<void()> block) override {
        std::lock_guard lock(mutex_);
        if (loop_ == nullptr) {
            static_cast<void>(new std::function<void()>(std::move(block)));
            return;
        }
        loop_->post(std::move(block));
    }
    // Only posting is offered to the queue's blocks.
    WorkItemPtr postAfter(double, std::function<void()>) override { return nullptr; }
    RepeatingTimerPtr scheduleRepeating(double, std::function<void()>) override { return nullptr; }
    Date now() const override { return Date::systemNow(); }
    double uptime() const override { return 0; }

  private:
    std::mutex mutex_;
    MainLoop* loop_ = nullptr;
};

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    using namespace corvane;
    returnLargeBlocksWhenFreed();
    // Before any thread writes: a history grown past `ulimit -f` must fail its write, not end the process.
    failWritesPastTheFileSizeLimit();
    // Text recognition may still run on its background thread when the application quits (starting its
    // engine cannot be interrupted, and the thread yields to the desktop), and so may the conversion of a
    // copied picture to PNG that the quit stopped waiting for (a decode cannot be interrupted either).
    // The recognizer then stays alive, and the process ends here without static destructors, which those
    // threads may still use; everything of ours was shut down and saved in order before.
    struct RecognitionLeftRunning {
        std::unique_ptr<TesseractTextRecognizer> recognizer = std::make_unique<TesseractTextRecognizer>();
        ~RecognitionLeftRunning() {
            if (ThreadSerialQueue::abandonedWorkers() == 0 && conversionsLeftRunning() == 0) return;
            static_cast<void>(recognizer.release());
            std::fflush(nullptr);
            std::_Exit(0);
        }
    } recognition;
    // Qt's own lines, and the libpng warnings it passes on, in the log's format.
    routeQtMessagesToLog();
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Corvane");
    // An open menu's focused search field must not wake the process twice a second while nothing happens.
    CaretBlinkTimeout caretBlinkTimeout;
    QApplication::setOrganizationDomain(organizationDomain(kBundleIdentifier));
    // Before any thread reads a picture: the reader's limit is one setting for the whole process.
    ImageLimits::allowImageReading();
    // First, so that a SIGTERM or SIGINT from now on takes the orderly way out.
    QtApplication application(qt);

    // Held for the life of the process. A copy that finds it held leaves as the launch's own instance
    // check would make it, touching no file (an older data folder it found is taken over all the same);
    // one that cannot lock anywhere, or cannot lock its data folder, leaves too, since two copies writing
    // the same history would lose clips. The data folder is settled first, before the lock's file makes
    // it anew.
    InstanceLock instanceLock([] { settleDataFolder(XdgPaths().applicationSupportFolder()); });
    switch (instanceLock.acquire()) {
        case InstanceLock::Outcome::acquired:
            break;
        case InstanceLock::Outcome::heldByAnother: {
            const auto holder = InstanceLock::holderPid();
            logLine(logAreas::app, "another instance is running" +
                                       (holder ? " (pid " + std::to_string(*holder) + ")" : std::string()));
            return 0;
        }
        case InstanceLock::Outcome::unavailable:
            logError(logAreas::app, "no instance lock could be taken; quitting so that only one copy runs");
            return 1;
        case InstanceLock::Outcome::dataFolderUnavailable:
            logError(logAreas::app, instanceLock.failure() +
                                        "; quitting, since another copy may be writing the same history");
            return 1;
    }

    QtMainLoop loop;
    // The feedback page sends through libcurl, trusting the system's certificate store; both outlive
    // every settings page.
    CurlHttpClient httpClient(loop);
    OsReleaseVersion operatingSystemVersion;
    // A private X connection that finds the server gone asks for the orderly way out; Qt's own
    // connection is watched by the application (see QtApplication::leaveAfterDisplayLoss).
    setX11ServerLostHandler([&application] {
        QMetaObject::invokeMethod(
            &application, [&application] { application.terminate(); }, Qt::QueuedConnection);
    });
    struct ServerLostHandlerReset {
        ~ServerLostHandlerReset() { setX11ServerLostHandler(nullptr); }
    } serverLostHandlerReset;
    DesktopPorts desktop(application, loop, *recognition.recognizer);
    desktop.statusItem.setVisible(true);

    // The settings window's pages by kind, filled once the delegate exists (some pages reach its parts);
    // the first window is made when settings are first asked for.
    SettingsPageRegistry settingsPages;
    // While a hot-key row records, Corvane's own global grabs are released; made before the delegate so
    // that it outlives every settings page, and pointed at the delegate once that exists.
    std::function<void()> releaseHotKeyGrabs;
    std::function<void()> restoreHotKeyGrabs;
    HotKeyGrabPause hotKeyGrabPause({
        .release =
            [&] {
                if (releaseHotKeyGrabs) releaseHotKeyGrabs();
            },
        .restore =
            [&] {
                if (restoreHotKeyGrabs) restoreHotKeyGrabs();
            },
    });
    std::shared_ptr<AppDelegate> delegate;
    auto makeSettingsWindowController = [&]() -> std::shared_ptr<SettingsController> {
        return SettingsWindowController::make(
            delegate->settingsRootController(),
            std::make_shared<QtSettingsWindow>(settingsPages, &desktop.assets, &desktop.screens,
                                               typingKeyCodeOfX11Keycode),
            application);
    };
    desktop.makeSettingsWindowController = makeSettingsWindowController;
    delegate = std::make_shared<AppDelegate>(appPortsFrom<OptionalPorts::required>(desktop));
    // Copy in the image editor records the edited image as a clip, through the delegate's poll.
    desktop.imageEditBeforePaste.setCopyEditedImage(
        [&delegate](std::shared_ptr<PendingPasteboardItem> edited) {
            delegate->copyEditedImage(std::move(edited));
        });
    // Achievements: the celebration windows, and what the achievements page takes from the application.
    // Shared text and badges are our own clipboard writes, never recorded as clips.
    // The badge's save dialog has no parent: never the celebration panel, which stays on top.
    QtFileDialogs imageFileDialogs(replaceQuestionThrough(desktop.alerts));
    AchievementShareActions achievementShare{
        .copyText =
            [&delegate](const std::string& text) {
                delegate->copyOwnItems({PasteboardItem{
                    {{PasteboardType::String, SharedBytes(Bytes(text.begin(), text.end()))}}}});
            },
        .copyImage =
            [&delegate](const Bytes& png) {
                delegate->copyOwnItems({PasteboardItem{{{PasteboardType::Png, SharedBytes(png)}}}});
            },
        .saveImage = [&imageFileDialogs, &alerts = desktop.alerts](
                         const std::string& name,
                         const Bytes& png) { saveAchievementBadge(imageFileDialogs, alerts, name, png); }};
    QtAchievementCelebrationWindows celebrationWindows(
        achievementShare, CelebrationWindowHints{.translucent = isCompositorRunning(),
                                                 .keepOnEveryWorkspace = makeWindowSticky});
    delegate->achievementCelebrationPresenter().setWindows(&celebrationWindows);
    SettingsPageDependencies settingsPageDependencies;
    settingsPageDependencies.httpClient = &httpClient;
    settingsPageDependencies.operatingSystemVersion = &operatingSystemVersion;
    {
        std::weak_ptr<AppDelegate> owner = delegate;
        releaseHotKeyGrabs = [owner] {
            if (auto d = owner.lock()) d->pasteRoad().hotKeys().unregisterHotKeys();
            logLine(logAreas::settings, "hot keys released while a shortcut is recorded");
        };
        restoreHotKeyGrabs = [owner] {
            if (auto d = owner.lock()) d->pasteRoad().hotKeys().registerHotKeys();
            logLine(logAreas::settings, "hot keys registered again after recording");
        };
        settingsPageDependencies.eventMonitors = &desktop.eventMonitors;
        settingsPageDependencies.application = &application;
        settingsPageDependencies.mainLoop = &loop;
        settingsPageDependencies.hotKeyGrabPause = &hotKeyGrabPause;
        settingsPageDependencies.hotKeyInUseElsewhere = [owner](std::size_t row) {
            auto d = owner.lock();
            return d && row < configurableHotKeys().size() &&
                   d->pasteRoad().hotKeys().registrationFailed(configurableHotKeys()[row].id);
        };
        settingsPageDependencies.hotKeyChordRefusedElsewhere = [owner](const SnippetShortcut& chord) {
            auto d = owner.lock();
            return d && d->pasteRoad().hotKeys().isRefusedElsewhere(chord);
        };
        settingsPageDependencies.preferredLanguages =
            localePreferencesFromEnvironment([&application](const char* name) {
                return application.environment(name);
            }).preferredLanguages;
    }
    // The snippet page's archive dialogs, and the queue its imports are merged on: declared after the
    // loop, so the queue's running merge is joined before the loop it posts to goes.
    QtFileDialogs snippetFileDialogs(replaceQuestionThrough(desktop.alerts));
    settingsPageDependencies.snippetFileDialogs = &snippetFileDialogs;
    // Never destroyed: a merge left running at the end may still post to it.
    static ImportResultLoop importResultLoop;
    importResultLoop.open(loop);
    ThreadSerialQueue snippetImportQueue{"com.hollowmintstudio.Corvane.snippet-import",
                                         ThreadSerialQueue::Priority::background};
    settingsPageDependencies.snippetImportQueue = &snippetImportQueue;
    settingsPageDependencies.snippetImportLoop = &importResultLoop;
    // The delegate outlives the queue (joined first), so its menus may be read while a merge runs; the
    // hand-over block runs on the loop only while the delegate is there.
    settingsPageDependencies.prepareSnippetLibrary =
        [owner = std::weak_ptr<AppDelegate>(delegate),
         prepare = delegate->menus().snippetTagPreparer()](const StoreData& library) {
            return std::function<void()>([owner, handOver = prepare(library)] {
                if (auto alive = owner.lock()) handOver();
            });
        };
    settingsPageDependencies.achievementStore = &delegate->achievementStore();
    settingsPageDependencies.achievementShare = achievementShare;
    settingsPageDependencies.translucentWindows = isCompositorRunning();
    registerSettingsPages(settingsPages, settingsPageDependencies);
    application.setWillTerminateHandler([&] {
        delegate->applicationWillTerminate();
        // A copy that quit because another one runs leaves that copy's settings file alone.
        if (!delegate->didStopAtInstanceCheck()) desktop.defaults.synchronize();
    });
    loop.post([&] {
        delegate->applicationDidFinishLaunching();
        // One fixed line once the launch is done and the clipboard is watched, so that whoever started
        // this process (a script, the end-to-end tests) knows when copies start to count.
        if (delegate->didStopAtInstanceCheck()) return;
        logLine(logAreas::app, "launched, watching the clipboard");
        // Once the launch's own work is done, the menus' first opening is spared the icon theme's reading
        // and the first encoding of the settings (every opening counts in them).
        loop.postAfter(kIdleWarmUpSeconds, [&defaults = desktop.defaults] {
            resolveSymbolThemeNames();
            defaults.encodeAhead();
        });
    });

    QApplication::exec();
    importResultLoop.close();
    return 0;
}
