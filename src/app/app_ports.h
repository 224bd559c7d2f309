// Every port the application core talks to, handed over by the entry point (desktop) or a test (sim).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "custommenu/custom_menu_controller.h"
#include "paste/append_copy_hud.h"
#include "paste/edit_before_paste.h"
#include "paste/translate_panel.h"
#include "platform/accessibility.h"
#include "platform/alerts.h"
#include "platform/application.h"
#include "platform/asset_catalog.h"
#include "platform/bundle.h"
#include "platform/event_monitors.h"
#include "platform/folder_watcher.h"
#include "platform/hot_keys.h"
#include "platform/html_converter.h"
#include "platform/key_events.h"
#include "platform/keyboard_input_sources.h"
#include "platform/language_recognizer.h"
#include "platform/login_item.h"
#include "platform/main_loop.h"
#include "platform/menu.h"
#include "platform/menu_item_views.h"
#include "platform/notification_center.h"
#include "platform/panel_windows.h"
#include "platform/pasteboard.h"
#include "platform/paths.h"
#include "platform/review_requester.h"
#include "platform/screens.h"
#include "platform/self_updater.h"
#include "platform/status_item.h"
#include "platform/terminal.h"
#include "platform/text_recognizer.h"
#include "platform/translator.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "settings/settings_window_controller.h"

namespace corvane {

struct AppPorts {
    MainLoop& loop;
    UserDefaults& defaults;
    NotificationCenter& notifications;
    const Paths& paths;
    Pasteboard& pasteboard;
    Workspace& workspace;
    StatusItem& statusItem;
    MenuPresenter& menuPresenter;
    Alerts& alerts;
    Application& application;
    EventMonitors& eventMonitors;
    const BundleInfo& bundle;
    Accessibility& accessibility;
    KeyEvents& keyEvents;
    LoginItem& loginItem;
    Terminal& terminal;
    SelfUpdater& selfUpdater;
    const AssetCatalog& assets;
    // Makes a serial background queue with the given label.
    std::function<std::unique_ptr<SerialQueue>(const std::string& label)> makeSerialQueue;
    // Screenshot import and image text recognition; each stays off while its port is absent.
    FolderWatcher* folderWatcher = nullptr;
    TextRecognizer* textRecognizer = nullptr;
    // The editors shown before a paste; the stand-ins when absent.
    EditBeforePaste* editBeforePaste = nullptr;
    // Opens the product page when the user chooses to rate; absent, the review prompt is never due.
    ReviewRequester* reviewRequester = nullptr;
    // The desktop-wide hot keys; none are taken while absent.
    HotKeys* hotKeys = nullptr;
    // Custom menu rows (the spinner of a running translation); rows go without them when absent.
    MenuItemViewFactory* menuItemViews = nullptr;
    // Makes a settings window controller; the placeholder one when empty.
    std::function<std::shared_ptr<SettingsController>()> makeSettingsWindowController = {};
    // The screens, for windows placed at the pointer.
    Screens* screens = nullptr;
    // On-device translation of copied text: without a recognizer no language is detected, without a
    // translator every translation fails; the panel of the translate hot key stays hidden without a
    // maker.
    LanguageRecognizer* languageRecognizer = nullptr;
    Translator* translator = nullptr;
    std::function<std::unique_ptr<TranslatePanel>()> makeTranslatePanel = {};
    // The keyboard layouts for converting text typed in the wrong one; no conversions while absent.
    KeyboardInputSources* keyboardInputSources = nullptr;
    // The append confirmation stays hidden without a maker.
    std::function<std::unique_ptr<AppendCopyHud>()> makeAppendCopyHud = {};
    // Reads clip HTML for the custom panel's previews; without it only RTF previews are made.
    HtmlConverter* htmlConverter = nullptr;
    // The custom panel's windows and its root view; without both the status item keeps the native menu.
    PanelWindows* panelWindows = nullptr;
    CustomMenuContentFactory* customMenuContent = nullptr;
};

}  // namespace corvane
