/*
 * Builds the six general settings pages. Each constructor makes its values object from the page's
 * root content (or a shared default), creates rows bound to it, and passes them once to setRows.
 * setRows stacks the rows in one card with dividers, below a hero card. The values' onChange is
 * then set to refreshRows, so after any change every row reads its getter again. The Appearance
 * page also rebuilds its hero card when the hero icon set changes. The Shortcuts page stops every
 * row's recording when it disappears and when it is destroyed.
 */
#include "settings/views/general_settings_page_views.h"

#include <QVBoxLayout>

#include "settings/views/general_setting_rows.h"
#include "settings/views/icon_choice_rows.h"
#include "texts/catalogue.h"
#include "viewkit/settings_page_frame.h"

namespace corvane {
namespace {

// The root content the page was given; a page built without one shows the defaults and stores nothing.
const SettingsRootContent& rootOf(const SettingsPageContext& context) {
    // A function-local static, built on first use and shared by every page that has no root.
    static const SettingsRootContent empty;
    return context.root ? *context.root : empty;
}

}  // namespace

GeneralSettingsPageBase::GeneralSettingsPageBase(const SettingsPageContext& context, SettingsPageKind icon,
                                                 std::string title, std::string subtitle)
    : icon_(icon), title_(std::move(title)), subtitle_(std::move(subtitle)), context_(context) {}

void GeneralSettingsPageBase::setRows(std::vector<SettingsRow*> rows, AppThemePreset theme) {
    rows_ = std::move(rows);
    auto* card = new SettingsRowsContainer(theme);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Dividers go only between neighbours. Three rows give row, divider, row, divider, row, so
        // there are two dividers.
        if (i > 0) card->addRow(makeSettingsRowDivider());
        card->addRow(rows_[i]);
    }
    // The hero is drawn from context_ as it is now, which replaceHero may already have updated
    // before setRows ran.
    hero_ = makeSettingsHeroCard(context_, icon_, title_, subtitle_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new SettingsPageScaffold(hero_, card);
    // Tab goes from the sidebar straight to the first control; the column scrolls to the focused one.
    scaffold->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scaffold);
}

void GeneralSettingsPageBase::replaceHero(const SettingsPageContext& context) {
    context_ = context;
    // Called before setRows, only the context is stored, and setRows later draws the hero from it.
    if (hero_ == nullptr) return;
    QWidget* fresh = makeSettingsHeroCard(context_, icon_, title_, subtitle_);
    QLayout* column = hero_->parentWidget()->layout();
    // replaceWidget gives back the layout item that held the old card, and that item is deleted
    // here. The old widget is not deleted by this call, so it is hidden now and deleted later.
    delete column->replaceWidget(hero_, fresh);
    hero_->deleteLater();
    hero_->hide();
    hero_ = fresh;
}

void GeneralSettingsPageBase::refreshRows() {
    // Rows are refreshed in the order they were laid out.
    for (SettingsRow* row : rows_) row->refresh();
}

// ---- General ----------------------------------------------------------------------------------------

GeneralSettingsPageView::GeneralSettingsPageView(const SettingsPageContext& context)
    : GeneralSettingsPageBase(context, SettingsPageKind::general, texts::settingsGeneral(),
                              texts::settingsGeneralDescription()),
      values_(std::make_unique<GeneralSettingsPageValues>(rootOf(context))) {
    const AppThemePreset theme = context.theme;
    auto& v = *values_;
    setRows(
        {new GeneralSettingRow(texts::actionLaunchAtLogin(), texts::settingsLaunchAtLoginDescription(), theme,
                               v.launchAtLogin()),
         new GeneralSettingRow(texts::settingsCustomMenu(), texts::settingsCustomMenuDescription(), theme,
                               v.standardMenu()),
         new GeneralSettingRow(texts::settingsMenuSearch(), texts::settingsMenuSearchDescription(), theme,
                               v.menuSearch()),
         new GeneralStepperRow(texts::settingsMenuSearchResultLimit(),
                               texts::settingsMenuSearchResultLimitDescription(), theme, v.resultLimit(),
                               GeneralSettingsPageValues::resultLimitMinimum,
                               GeneralSettingsPageValues::resultLimitMaximum),
         new GeneralSettingRow(texts::settingsSectionCounters(), texts::settingsSectionCountersDescription(),
                               theme, v.sectionCounters()),
         new GeneralSettingRow(texts::settingsHints(), texts::settingsHintsDescription(), theme, v.hints())},
        theme);
    // Set after setRows, so refreshRows already has the rows to walk.
    v.onChange = [this] { refreshRows(); };
}

// ---- Clipboard --------------------------------------------------------------------------------------

ClipboardSettingsPageView::ClipboardSettingsPageView(const SettingsPageContext& context)
    : GeneralSettingsPageBase(context, SettingsPageKind::clipboard, texts::settingsClipboard(),
                              texts::settingsClipboardDescription()),
      values_(std::make_unique<ClipboardSettingsPageValues>(rootOf(context))) {
    const AppThemePreset theme = context.theme;
    auto& v = *values_;
    setRows({new GeneralSettingRow(texts::settingsSmartSorting(), texts::settingsSmartSortingDescription(),
                                   theme, v.smartSorting()),
             new GeneralStepperRow(texts::settingsClipboardHistoryLimit(),
                                   texts::settingsClipboardHistoryLimitDescription(), theme, v.historyLimit(),
                                   ClipboardSettingsPageValues::historyLimitMinimum,
                                   ClipboardSettingsPageValues::historyLimitMaximum)},
            theme);
    v.onChange = [this] { refreshRows(); };
}

// ---- Translation ------------------------------------------------------------------------------------

TranslationSettingsPageView::TranslationSettingsPageView(const SettingsPageContext& context,
                                                         std::vector<std::string> preferredLanguages)
    : GeneralSettingsPageBase(context, SettingsPageKind::translation, texts::settingsTranslation(),
                              texts::settingsTranslationDescription()),
      values_(std::make_unique<TranslationSettingsPageValues>(rootOf(context))) {
    const AppThemePreset theme = context.theme;
    auto& v = *values_;
    setRows({new GeneralSettingRow(texts::settingsTranslationEnabled(),
                                   texts::settingsTranslationEnabledDescription(), theme, v.enabled()),
             new GeneralPickerRow(
                 texts::settingsTranslationLanguage(), texts::settingsTranslationLanguageDescription(), theme,
                 v.availableTranslationTargetLanguageCodes, [&v] { return v.isPickerEnabled(); },
                 v.targetLanguage(), std::move(preferredLanguages))},
            theme);
    v.onChange = [this] { refreshRows(); };
}

// ---- Shortcuts --------------------------------------------------------------------------------------

ShortcutsSettingsPageView::ShortcutsSettingsPageView(const SettingsPageContext& context,
                                                     HotKeyRowServices services)
    : GeneralSettingsPageBase(context, SettingsPageKind::shortcuts, texts::settingsShortcuts(),
                              texts::settingsShortcutsDescription()),
      values_(std::make_unique<ShortcutsSettingsPageValues>(rootOf(context))) {
    const AppThemePreset theme = context.theme;
    auto& v = *values_;
    // One title and description per hot key. Row i is bound to v.shortcut(i), clears through
    // v.clear(i) and gets i as its row index.
    const std::string titles[ShortcutsSettingsPageValues::hotKeyCount][2] = {
        {texts::settingsHotkeyOpenMenu(), texts::settingsHotkeyOpenMenuDescription()},
        {texts::settingsHotkeyOpenTranslate(), texts::settingsHotkeyOpenTranslateDescription()},
        {texts::settingsHotkeyPastePlainText(), texts::settingsHotkeyPastePlainTextDescription()},
        {texts::settingsHotkeyCycleKeyboardLayout(), texts::settingsHotkeyCycleKeyboardLayoutDescription()},
        {texts::settingsHotkeyAppendSelection(), texts::settingsHotkeyAppendSelectionDescription()},
    };
    std::vector<SettingsRow*> rows;
    for (std::size_t i = 0; i < ShortcutsSettingsPageValues::hotKeyCount; ++i) {
        auto* row = new GeneralHotKeyRow(
            titles[i][0], titles[i][1], theme, v.shortcut(i), [&v, i] { v.clear(i); }, services, i);
        // Typed pointers are kept as well as the generic row list, so recordings can be stopped
        // without casting.
        hotKeyRows_.push_back(row);
        rows.push_back(row);
    }
    setRows(std::move(rows), theme);
    v.onChange = [this] { refreshRows(); };
}

ShortcutsSettingsPageView::~ShortcutsSettingsPageView() {
    // The rows' recorders go before the values their bindings point into.
    values_->onChange = nullptr;
    // Recordings are stopped here in the destructor body, before values_ is destroyed as a member.
    for (GeneralHotKeyRow* row : hotKeyRows_) row->stopRecording();
}

void ShortcutsSettingsPageView::pageWillDisappear() {
    // Any recording in progress is dropped when the page is hidden.
    for (GeneralHotKeyRow* row : hotKeyRows_) row->stopRecording();
}

// ---- Appearance -------------------------------------------------------------------------------------

namespace {

SettingsRootContent appearanceRoot(const SettingsPageContext& context) {
    SettingsRootContent root = rootOf(context);
    // The page's own view model is used only when the root content does not supply one.
    if (!root.viewModel) root.viewModel = context.viewModel;
    return root;
}

}  // namespace

AppearanceSettingsPageView::AppearanceSettingsPageView(const SettingsPageContext& context)
    : GeneralSettingsPageBase(context, SettingsPageKind::appearance, texts::settingsAppearance(),
                              texts::settingsAppearanceDescription()),
      context_(context),
      values_(std::make_unique<AppearanceSettingsPageValues>(appearanceRoot(context))) {
    auto& v = *values_;
    const SettingsPageContext now = contextNow();
    // Remembers which icon set the hero shows, so onChange can tell when to rebuild it.
    heroIconSetShown_ = now.heroIconSet;
    // hero_ is still null here, so this only stores the current theme and icon set for setRows to
    // draw from.
    GeneralSettingsPageBase::replaceHero(now);
    setRows({new GeneralHeroIconSetRow(texts::settingsHeroIconSet(), texts::settingsHeroIconSetDescription(),
                                       v.heroIconSetChoice()),
             new GeneralMenuIconRow(texts::settingsMenuBarIcon(), texts::settingsMenuBarIconDescription(),
                                    now.theme, v.menuBarIconSet, v.menuBarIconChoice())},
            now.theme);
    v.onChange = [this] {
        const SettingsPageContext fresh = contextNow();
        // The hero is rebuilt only when the icon set differs from the one shown. A change of any
        // other value just refreshes the rows.
        if (fresh.heroIconSet != heroIconSetShown_) {
            heroIconSetShown_ = fresh.heroIconSet;
            replaceHero(fresh);
        }
        refreshRows();
    };
}

SettingsPageContext AppearanceSettingsPageView::contextNow() const {
    SettingsPageContext now = context_;
    // Without a view model, the theme and hero icon set stay as the page was given them.
    if (values_->viewModel) {
        now.theme = values_->theme();
        now.heroIconSet = values_->heroIconSet();
    }
    return now;
}

// ---- Privacy ----------------------------------------------------------------------------------------

PrivacySettingsPageView::PrivacySettingsPageView(const SettingsPageContext& context)
    : GeneralSettingsPageBase(context, SettingsPageKind::privacy, texts::settingsPrivacy(),
                              texts::settingsPrivacyDescription()),
      values_(std::make_unique<PrivacySettingsPageValues>(rootOf(context))) {
    const AppThemePreset theme = context.theme;
    setRows({new GeneralSettingRow(texts::settingsSensitiveDataMasking(),
                                   texts::settingsSensitiveDataMaskingDescription(), theme,
                                   values_->sensitiveDataMasking())},
            theme);
    // The single masking switch redraws whenever the privacy values change.
    values_->onChange = [this] { refreshRows(); };
}

}  // namespace corvane
