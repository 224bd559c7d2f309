#include "app/app_delegate.h"

#include <algorithm>

#include "app/quit_notice.h"
#include "base/log.h"
#include "menu/menu_identifiers.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// A build that cannot open a product page never asks for a rating.
class NoReviewRequester : public ReviewRequester {
  public:
    bool canRequestReview() const override { return false; }
    void requestReview() override {}
};

ReviewRequester& reviewRequesterOf(const AppPorts& ports) {
    static NoReviewRequester none;
    return ports.reviewRequester ? *ports.reviewRequester : none;
}

}  // namespace

AppDelegate::AppDelegate(AppPorts ports)
    : ports_(ports),
      store_(SnippetStore::makeDefault(ports.paths, ports.loop.now())),
      smartPluginRegistry_(SmartPluginRegistry::shared()),
      appServices_(AppServices::make(currentDistributionChannel(ports.bundle),
                                     AppServices::Ports{ports.defaults, ports.workspace, ports.selfUpdater})),
      achievementStore_(makeAchievementStore(ports)),
      achievementCelebrationPresenter_(
          ports.loop, &ports.application,
          // A celebration must not take a paste's keystroke: it shows once the paste road is idle.
          AchievementCelebrationPresenter::PasteGate{
              .isPasteInFlight = [this] { return pasteRoad_.pasteEngine().isPasteInFlight(); },
              .whenPasteSettled =
                  [this](std::function<void()> settled) {
                      pasteRoad_.pasteEngine().whenPasteSettled(std::move(settled));
                  }}),
      flags_(makeFeatureFlags(ports)),
      system_(makeSystemIntegration(ports)),
      links_{
          .system = system_,
          .capture = capture_,
          .pasteRoad = pasteRoad_,
          .menus = &menus_,
          .translationLanguagesDidChange =
              [this] {
                  if (const auto& controller = settings_.settingsWindowController())
                      controller->availableTranslationLanguagesDidChange();
              },
      },
      capture_(ports_, smartPluginRegistry_, store_->dataFolder(), achievementStore_, flags_,
               captureCallbacks(links_)),
      pasteRoad_(ports_, capture_, achievementStore_, pasteRoadCallbacks(ports_, links_)),
      menus_(ports_,
             MenusAssembly::Peers{*store_, smartPluginRegistry_, flags_, achievementStore_, system_, capture_,
                                  pasteRoad_},
             MenusAssembly::Callbacks{
                 .updateStatusItemIcon = [this] { statusItemIcon_.updateStatusItemIcon(); },
                 .scheduleReviewPromptIfNeeded =
                     [this](double delay) { reviewPrompt_.scheduleReviewPromptIfNeeded(delay); },
                 .actionTarget = [this] { return actionTarget(); },
             }),
      statusItemIcon_(ports.statusItem, supportPreferences_, ports.assets),
      settings_(
          ports.loop, [this] { pasteRoad_.translation().refreshTranslationAvailability(); },
          ports.makeSettingsWindowController
              ? ports.makeSettingsWindowController
              : SettingsOpener::MakeController(
                    [] { return std::make_shared<PlaceholderSettingsWindowController>(); })),
      achievementUnlocks_(
          ports.notifications, ports.loop, achievementStore_,
          [this](const CorvaneAchievementDefinition& definition, std::int64_t value, Date at) {
              achievementCelebrationPresenter_.enqueue(definition, value, at);
          }),
      reviewPrompt_(
          ReviewPrompt::Ports{ports.loop, ports.defaults, ports.alerts, ports.application,
                              reviewRequesterOf(ports)},
          ReviewPrompt::Sources{
              .clipUsageCounts =
                  [this] {
                      std::vector<std::int64_t> counts;
                      for (const auto& entry : capture_.history().recentClipboard())
                          counts.push_back(entry.usageCount);
                      return counts;
                  },
              .rootSnippets = [this]() -> const std::vector<Snippet>& { return store_->rootSnippets(); },
              .groups = [this]() -> const std::vector<SnippetGroup>& { return store_->groups(); },
              // The alert must not take a paste's keystroke: it waits until the paste road is idle.
              .isPasteInFlight = [this] { return pasteRoad_.pasteEngine().isPasteInFlight(); },
              .whenPasteSettled =
                  [this](std::function<void()> settled) {
                      pasteRoad_.pasteEngine().whenPasteSettled(std::move(settled));
                  },
              .whenPasteTaken =
                  [this](std::function<void()> taken) {
                      pasteRoad_.pasteEngine().whenPasteTaken(std::move(taken));
                  },
          }),
      settingsBridge_(std::make_shared<AppSettingsBridge>(
          AppSettingsBridge::Parts{.defaults = ports_.defaults,
                                   .loginItem = ports_.loginItem,
                                   .flags = flags_,
                                   .capture = capture_,
                                   .pasteRoad = pasteRoad_,
                                   .menus = menus_,
                                   .statusItemIcon = statusItemIcon_,
                                   .applyStatusItemModeSwitch = [this] { applyStatusItemModeSwitch(); }})) {}

AppDelegate::~AppDelegate() {
    if (achievementUnlockedObserver_) ports_.notifications.removeObserver(*achievementUnlockedObserver_);
}

void AppDelegate::applicationDidFinishLaunching() {
    step("isAnotherInstanceRunning");
    if (auto other = system_.otherInstance()) {
        stoppedAtInstanceCheck_ = true;
        logLine(logAreas::app,
                "another instance is running (pid " + std::to_string(other->processIdentifier) + ")");
        ports_.application.terminate();
        return;
    }
    step("setActivationPolicy");
    ports_.application.setActivationPolicy(ActivationPolicy::accessory);
    step("checkAccessibilityWithPrompt");
    system_.checkAccessibilityWithPrompt();
    step("observeAchievementUnlocks");
    achievementUnlockedObserver_ = achievementUnlocks_.observeAchievementUnlocks();
    step("setToolTip");
    ports_.statusItem.setToolTip(texts::appTooltip());
    step("updateStatusItemIcon");
    statusItemIcon_.updateStatusItemIcon();
    step("setMenuDelegate");
    menus_.menu()->setDelegate(std::static_pointer_cast<MenuDelegate>(shared_from_this()));
    menus_.statusMenu().setResponders(std::static_pointer_cast<MenuActionTarget>(shared_from_this()),
                                      std::static_pointer_cast<MenuDelegate>(shared_from_this()));
    menus_.customMenu().setDefaultReceiver(std::static_pointer_cast<MenuActionTarget>(shared_from_this()));
    step("loadClipboardHistory");
    // Read off the main thread: the tray icon, the hot keys and the menu are up before a history of
    // pictures is, and its rows join the menu when it is loaded.
    capture_.history().startLoadingClipboardHistory();
    // Pictures a quit kept as they were read are checked once their clips are in place.
    capture_.history().whenLoaded([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->capture_.checkPicturesKeptUnchecked();
    });
    step("startClipboardTimer");
    capture_.pasteboardMonitor().startClipboardTimer();
    step("learnClipboardText");
    menus_.learnClipboardText();
    step("screenshotMonitoring");
    capture_.applyScreenshotMonitoring();
    step("startFocusTracking");
    pasteRoad_.focusTracker().startFocusTracking();
    step("loadKeyboardLayoutMaps");
    pasteRoad_.keyboardLayouts().loadKeyboardLayoutMaps();
    step("refreshTranslationAvailability");
    if (flags_.isTranslationEnabled()) pasteRoad_.translation().refreshTranslationAvailability();
    step("registerHotKeys");
    pasteRoad_.hotKeys().registerHotKeys();
    step("rebuildMenu");
    rebuildMenu();
    step("configurePopover");
    menus_.customMenu().configurePopover();
    step("applyStatusItemMode");
    applyStatusItemModeSwitch();
    step("scheduleCustomMenuRefresh");
    menus_.customMenu().scheduleCustomMenuRefresh(false, false, 0);
    step("startUpdateProvider");
    appServices_.updateProvider->start();
    step("promptLaunchAtLoginIfNeeded");
    system_.promptLaunchAtLoginIfNeeded();
    step("scheduleReviewPromptIfNeeded");
    // The clips' uses count towards the question: it is weighed once the history is loaded.
    capture_.history().whenLoaded([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        // Said either way, so that whoever watches the launch knows whether a question is coming.
        logLine(logAreas::review, self->reviewPrompt_.isDue()
                                      ? "the review question is due; it is asked shortly"
                                      : "the review question is not due");
        self->reviewPrompt_.scheduleReviewPromptIfNeeded(2.0);
    });
    step("showFeedbackIfAsked");
    const auto args = ports_.application.arguments();
    if (std::find(args.begin(), args.end(), "--show-feedback") != args.end())
        settings_.openSettings(SettingsSelection::of(SettingsPageKind::feedback));
}

void AppDelegate::applicationWillTerminate() {
    const double handledAt = ports_.loop.uptime();
    // The quit began when it was asked (a signal's arrival): the loop may have been busy until now.
    const double askedAt = handledAt - ports_.application.secondsSinceQuitWasAsked();
    step("finishClipboardCaptures");
    // A read waiting for an owner that never finishes sending would hold the quit until its deadline:
    // so would stopping the clipboard's watch below, which waits for the look at the content that a
    // copy chord started (up to a read's 2 s), were the reads not ended first. What was read already is
    // recorded before the history is written, a picture still being checked too.
    capture_.pasteboardMonitor().finishBeforeQuit();
    const double copiesSeconds = ports_.loop.uptime() - handledAt;
    step("stopTimers");
    capture_.pasteboardMonitor().stopClipboardTimer();
    pasteRoad_.focusTracker().stopFocusTracking();
    step("stopScreenshotMonitoring");
    capture_.stopScreenshotMonitoring();
    step("cancelTranslationTasks");
    pasteRoad_.translation().cancelTasks();
    step("cancelImageOCR");
    // A recognition can take seconds; the quit must not wait for it, nor store what it finds.
    capture_.imageOCR().cancelImageOCR();
    step("removeAchievementObserver");
    if (achievementUnlockedObserver_) {
        ports_.notifications.removeObserver(*achievementUnlockedObserver_);
        achievementUnlockedObserver_.reset();
    }
    step("persistHistoryNow");
    // A copy that quit at the instance check loaded nothing and must not replace the running copy's file.
    if (capture_.history().hasLoaded()) {
        const auto waited = capture_.history().persistPendingChanges();
        // The bound is the copies': a load still under way and the write come on top of it.
        if (auto notice = quitOverrunNotice(ports_.loop.uptime() - askedAt, PasteboardMonitor::kQuitWait,
                                            handledAt - askedAt, copiesSeconds, waited))
            logLine(logAreas::app, *notice);
    }
    step("removeMenuShortcutMonitor");
    menus_.openMenu().removeMenuShortcutMonitor();
    step("removeModifierFlagsMonitors");
    menus_.openMenu().removeModifierFlagsMonitors();
    step("unregisterHotKeys");
    pasteRoad_.hotKeys().unregisterHotKeys();
}

void AppDelegate::applyStatusItemModeSwitch() {
    menus_.customMenu().closeCustomMenu();
    // Without panel windows (a desktop that cannot show them) the native menu stays.
    if (menus_.isCustomMenuUsable()) {
        ports_.statusItem.setMenu(nullptr);
        ports_.statusItem.setLeftMouseUpAction([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->menus_.customMenu().toggleCustomMenu();
        });
        // The panel is the left click's; a right click opens the status menu in its native form.
        ports_.statusItem.setRightClickMenu(menus_.menu());
        return;
    }
    ports_.statusItem.setLeftMouseUpAction(nullptr);
    ports_.statusItem.setRightClickMenu(nullptr);
    ports_.statusItem.setMenu(menus_.menu());
}

const std::shared_ptr<SettingsRootController>& AppDelegate::settingsRootController() {
    if (!settingsRootController_) {
        settingsRootController_ = SettingsRootController::make(
            std::weak_ptr<SettingsWindowControllerDelegate>(settingsBridge_), store_,
            appServices_.updateProvider,
            SettingsRootController::Ports{ports_.defaults, ports_.alerts, ports_.application,
                                          supportPreferences_},
            [this] { achievementStore_.recordSnippetCreated(); });
    }
    return settingsRootController_;
}

void AppDelegate::performMenuAction(MenuAction action, const MenuItem& sender) {
    if (ClipActions::handlesAction(action)) {
        menus_.clipActions().performMenuAction(action, sender);
        return;
    }
    if (menus_.menuActions().perform(action, sender)) return;
    switch (action) {
        case MenuAction::togglePinRecentSnippet:
        case MenuAction::pinRecentSnippetForHour:
        case MenuAction::pinRecentSnippetForDay:
            pinFromMenu(action, sender);
            return;
        case MenuAction::openGeneralSettings:
            settings_.openGeneralSettings();
            return;
        case MenuAction::openAchievementsSettings:
            settings_.openAchievementsSettings();
            return;
        case MenuAction::pasteTranslatedClipboard:
            pasteRoad_.translateHotKey().pasteTranslatedClipboard(sender.representedString());
            return;
        case MenuAction::pasteTranslatedClipboardFromButton:
            pasteRoad_.translateHotKey().pasteTranslatedClipboardFromButton(sender.toolTip().value_or(""));
            return;
        case MenuAction::terminate:
            ports_.application.terminate();
            return;
        default:
            return;
    }
}

void AppDelegate::pinFromMenu(MenuAction action, const MenuItem& sender) {
    auto object = sender.representedString();
    if (!object) return;
    auto target = parsePinIdentifier(*object);
    if (!target) return;
    if (action == MenuAction::togglePinRecentSnippet) {
        capture_.clipPins().togglePin(target->clip, target->kind);
    } else {
        capture_.clipPins().pinForDuration(
            target->clip, target->kind,
            action == MenuAction::pinRecentSnippetForHour ? ClipPins::kPinHour : ClipPins::kPinDay);
    }
    rebuildMenu();
}

}  // namespace corvane
