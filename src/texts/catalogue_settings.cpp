// Entries of the settings window, the snippet packs and the tray icons.
#include "texts/catalogue.h"
#include "texts/entry_slot.h"

namespace corvane::texts {

// The about group keys each recipe as about.recipe, then a name, then .title or .details. The
// shared heading uses the plural about.recipes.title instead.
const std::string& aboutDescription() {
    return slot<"about.description">();
}
const std::string& aboutVersionLabel() {
    return slot<"about.versionLabel">();
}
const std::string& aboutWhatIsTitle() {
    return slot<"about.whatIs.title">();
}
const std::string& aboutWhatIsBody() {
    return slot<"about.whatIs.body">();
}
const std::string& aboutRecipesTitle() {
    return slot<"about.recipes.title">();
}
const std::string& aboutRecipeRicottaTitle() {
    return slot<"about.recipe.ricotta.title">();
}
const std::string& aboutRecipeRicottaDetails() {
    return slot<"about.recipe.ricotta.details">();
}
const std::string& aboutRecipeMushroomTitle() {
    return slot<"about.recipe.mushroom.title">();
}
const std::string& aboutRecipeMushroomDetails() {
    return slot<"about.recipe.mushroom.details">();
}
const std::string& aboutRecipePumpkinTitle() {
    return slot<"about.recipe.pumpkin.title">();
}
const std::string& aboutRecipePumpkinDetails() {
    return slot<"about.recipe.pumpkin.details">();
}

// Section titles come first, and their descriptions follow, each keyed by adding .description to
// the title key. The about section has no description entry here.
const std::string& settingsGeneral() {
    return slot<"settings.general">();
}
const std::string& settingsClipboard() {
    return slot<"settings.clipboard">();
}
const std::string& settingsTranslation() {
    return slot<"settings.translation">();
}
const std::string& settingsShortcuts() {
    return slot<"settings.shortcuts">();
}
const std::string& settingsAppearance() {
    return slot<"settings.appearance">();
}
const std::string& settingsPrivacy() {
    return slot<"settings.privacy">();
}
const std::string& settingsSmartFolders() {
    return slot<"settings.smartFolders">();
}
const std::string& settingsAbout() {
    return slot<"settings.about">();
}
const std::string& settingsRootSnippets() {
    return slot<"settings.rootSnippets">();
}
const std::string& settingsGeneralDescription() {
    return slot<"settings.general.description">();
}
const std::string& settingsClipboardDescription() {
    return slot<"settings.clipboard.description">();
}
const std::string& settingsTranslationDescription() {
    return slot<"settings.translation.description">();
}
const std::string& settingsShortcutsDescription() {
    return slot<"settings.shortcuts.description">();
}
const std::string& settingsAppearanceDescription() {
    return slot<"settings.appearance.description">();
}
const std::string& settingsPrivacyDescription() {
    return slot<"settings.privacy.description">();
}
const std::string& settingsSmartFoldersDescription() {
    return slot<"settings.smartFolders.description">();
}
// This key drops the Snippets part of settings.rootSnippets, so it does not extend the title key
// the way the other section descriptions do.
const std::string& settingsRootDescription() {
    return slot<"settings.root.description">();
}
// Group descriptions are built on demand, with the group name as the only value handed to filled.
// The caller gets its own string rather than a reference.
std::string settingsGroupDescriptionFormat(const std::string& groupName) {
    return filled<"settings.group.description.format">(groupName);
}
const std::string& settingsLaunchAtLoginDescription() {
    return slot<"settings.launchAtLogin.description">();
}
// From here on, most options come as a pair: a title key and a description key that adds
// .description to it, such as settings.customMenu and settings.customMenu.description.
const std::string& settingsCustomMenu() {
    return slot<"settings.customMenu">();
}
const std::string& settingsCustomMenuDescription() {
    return slot<"settings.customMenu.description">();
}
const std::string& settingsMenuSearch() {
    return slot<"settings.menuSearch">();
}
const std::string& settingsMenuSearchDescription() {
    return slot<"settings.menuSearch.description">();
}
// The result limit is nested under settings.menuSearch, which ties its key to the search option
// above.
const std::string& settingsMenuSearchResultLimit() {
    return slot<"settings.menuSearch.resultLimit">();
}
const std::string& settingsMenuSearchResultLimitDescription() {
    return slot<"settings.menuSearch.resultLimit.description">();
}
const std::string& settingsSectionCounters() {
    return slot<"settings.sectionCounters">();
}
const std::string& settingsSectionCountersDescription() {
    return slot<"settings.sectionCounters.description">();
}
const std::string& settingsHints() {
    return slot<"settings.hints">();
}
const std::string& settingsHintsDescription() {
    return slot<"settings.hints.description">();
}
const std::string& settingsClipboardHistoryLimit() {
    return slot<"settings.clipboardHistoryLimit">();
}
const std::string& settingsClipboardHistoryLimitDescription() {
    return slot<"settings.clipboardHistoryLimit.description">();
}
const std::string& settingsSmartSorting() {
    return slot<"settings.smartSorting">();
}
const std::string& settingsSmartSortingDescription() {
    return slot<"settings.smartSorting.description">();
}
const std::string& settingsSensitiveDataMasking() {
    return slot<"settings.sensitiveDataMasking">();
}
const std::string& settingsSensitiveDataMaskingDescription() {
    return slot<"settings.sensitiveDataMasking.description">();
}
const std::string& settingsTranslationEnabled() {
    return slot<"settings.translationEnabled">();
}
const std::string& settingsTranslationEnabledDescription() {
    return slot<"settings.translationEnabled.description">();
}
// The language choices extend settings.translationLanguage with a lowercase language name, six in
// all from english to russian. They have no description entries of their own.
const std::string& settingsTranslationLanguage() {
    return slot<"settings.translationLanguage">();
}
const std::string& settingsTranslationLanguageDescription() {
    return slot<"settings.translationLanguage.description">();
}
const std::string& settingsTranslationLanguageEnglish() {
    return slot<"settings.translationLanguage.english">();
}
const std::string& settingsTranslationLanguageSpanish() {
    return slot<"settings.translationLanguage.spanish">();
}
const std::string& settingsTranslationLanguageGerman() {
    return slot<"settings.translationLanguage.german">();
}
const std::string& settingsTranslationLanguageFrench() {
    return slot<"settings.translationLanguage.french">();
}
const std::string& settingsTranslationLanguageJapanese() {
    return slot<"settings.translationLanguage.japanese">();
}
const std::string& settingsTranslationLanguageRussian() {
    return slot<"settings.translationLanguage.russian">();
}
// Each of the five hotkey options has a title and a .description entry. The menu and translate
// hotkeys share names with the hint.hotkey entries of the menu file but use different keys.
const std::string& settingsHotkeyOpenMenu() {
    return slot<"settings.hotkeyOpenMenu">();
}
const std::string& settingsHotkeyOpenMenuDescription() {
    return slot<"settings.hotkeyOpenMenu.description">();
}
const std::string& settingsHotkeyOpenTranslate() {
    return slot<"settings.hotkeyOpenTranslate">();
}
const std::string& settingsHotkeyOpenTranslateDescription() {
    return slot<"settings.hotkeyOpenTranslate.description">();
}
const std::string& settingsHotkeyPastePlainText() {
    return slot<"settings.hotkeyPastePlainText">();
}
const std::string& settingsHotkeyPastePlainTextDescription() {
    return slot<"settings.hotkeyPastePlainText.description">();
}
const std::string& settingsHotkeyCycleKeyboardLayout() {
    return slot<"settings.hotkeyCycleKeyboardLayout">();
}
const std::string& settingsHotkeyCycleKeyboardLayoutDescription() {
    return slot<"settings.hotkeyCycleKeyboardLayout.description">();
}
const std::string& settingsHotkeyAppendSelection() {
    return slot<"settings.hotkeyAppendSelection">();
}
const std::string& settingsHotkeyAppendSelectionDescription() {
    return slot<"settings.hotkeyAppendSelection.description">();
}
// The heading's key is settings.heroIconSet, but its four choices live under settings.iconSet. So
// unlike the language choices, the options do not extend their heading's key.
const std::string& settingsHeroIconSet() {
    return slot<"settings.heroIconSet">();
}
const std::string& settingsHeroIconSetDescription() {
    return slot<"settings.heroIconSet.description">();
}
const std::string& settingsIconSetClassic() {
    return slot<"settings.iconSet.classic">();
}
const std::string& settingsIconSetCorvane() {
    return slot<"settings.iconSet.corvane">();
}
const std::string& settingsIconSetAntico() {
    return slot<"settings.iconSet.antico">();
}
const std::string& settingsIconSetAscii() {
    return slot<"settings.iconSet.ascii">();
}
const std::string& settingsMenuBarIcon() {
    return slot<"settings.menuBarIcon">();
}
const std::string& settingsMenuBarIconDescription() {
    return slot<"settings.menuBarIcon.description">();
}
// Seventeen folder kinds follow, from screenshots to ipAddresses. Each has a title and a
// .description entry under settings.smartFolder.
const std::string& settingsSmartFolderScreenshots() {
    return slot<"settings.smartFolder.screenshots">();
}
const std::string& settingsSmartFolderScreenshotsDescription() {
    return slot<"settings.smartFolder.screenshots.description">();
}
const std::string& settingsSmartFolderImages() {
    return slot<"settings.smartFolder.images">();
}
const std::string& settingsSmartFolderImagesDescription() {
    return slot<"settings.smartFolder.images.description">();
}
const std::string& settingsSmartFolderTickets() {
    return slot<"settings.smartFolder.tickets">();
}
const std::string& settingsSmartFolderTicketsDescription() {
    return slot<"settings.smartFolder.tickets.description">();
}
const std::string& settingsSmartFolderPullRequests() {
    return slot<"settings.smartFolder.pullRequests">();
}
const std::string& settingsSmartFolderPullRequestsDescription() {
    return slot<"settings.smartFolder.pullRequests.description">();
}
const std::string& settingsSmartFolderCode() {
    return slot<"settings.smartFolder.code">();
}
const std::string& settingsSmartFolderCodeDescription() {
    return slot<"settings.smartFolder.code.description">();
}
const std::string& settingsSmartFolderTerminalCommands() {
    return slot<"settings.smartFolder.terminalCommands">();
}
const std::string& settingsSmartFolderTerminalCommandsDescription() {
    return slot<"settings.smartFolder.terminalCommands.description">();
}
const std::string& settingsSmartFolderCards() {
    return slot<"settings.smartFolder.cards">();
}
const std::string& settingsSmartFolderCardsDescription() {
    return slot<"settings.smartFolder.cards.description">();
}
const std::string& settingsSmartFolderColors() {
    return slot<"settings.smartFolder.colors">();
}
const std::string& settingsSmartFolderColorsDescription() {
    return slot<"settings.smartFolder.colors.description">();
}
const std::string& settingsSmartFolderNames() {
    return slot<"settings.smartFolder.names">();
}
const std::string& settingsSmartFolderNamesDescription() {
    return slot<"settings.smartFolder.names.description">();
}
const std::string& settingsSmartFolderEmails() {
    return slot<"settings.smartFolder.emails">();
}
const std::string& settingsSmartFolderEmailsDescription() {
    return slot<"settings.smartFolder.emails.description">();
}
const std::string& settingsSmartFolderLinks() {
    return slot<"settings.smartFolder.links">();
}
const std::string& settingsSmartFolderLinksDescription() {
    return slot<"settings.smartFolder.links.description">();
}
const std::string& settingsSmartFolderPhones() {
    return slot<"settings.smartFolder.phones">();
}
const std::string& settingsSmartFolderPhonesDescription() {
    return slot<"settings.smartFolder.phones.description">();
}
const std::string& settingsSmartFolderDates() {
    return slot<"settings.smartFolder.dates">();
}
const std::string& settingsSmartFolderDatesDescription() {
    return slot<"settings.smartFolder.dates.description">();
}
const std::string& settingsSmartFolderAddresses() {
    return slot<"settings.smartFolder.addresses">();
}
const std::string& settingsSmartFolderAddressesDescription() {
    return slot<"settings.smartFolder.addresses.description">();
}
const std::string& settingsSmartFolderUuids() {
    return slot<"settings.smartFolder.uuids">();
}
const std::string& settingsSmartFolderUuidsDescription() {
    return slot<"settings.smartFolder.uuids.description">();
}
const std::string& settingsSmartFolderIbans() {
    return slot<"settings.smartFolder.ibans">();
}
const std::string& settingsSmartFolderIbansDescription() {
    return slot<"settings.smartFolder.ibans.description">();
}
const std::string& settingsSmartFolderIpAddresses() {
    return slot<"settings.smartFolder.ipAddresses">();
}
const std::string& settingsSmartFolderIpAddressesDescription() {
    return slot<"settings.smartFolder.ipAddresses.description">();
}
// Each base list has six entries: a title, a description, a placeholder, add, remove and empty.
// The placeholder key alone uses the singular settings.ticketTrackerBase.
const std::string& settingsTicketTrackerBases() {
    return slot<"settings.ticketTrackerBases">();
}
const std::string& settingsTicketTrackerBasesDescription() {
    return slot<"settings.ticketTrackerBases.description">();
}
const std::string& settingsTicketTrackerBasePlaceholder() {
    return slot<"settings.ticketTrackerBase.placeholder">();
}
const std::string& settingsTicketTrackerBasesAdd() {
    return slot<"settings.ticketTrackerBases.add">();
}
const std::string& settingsTicketTrackerBasesRemove() {
    return slot<"settings.ticketTrackerBases.remove">();
}
const std::string& settingsTicketTrackerBasesEmpty() {
    return slot<"settings.ticketTrackerBases.empty">();
}
// This set mirrors the ticket tracker set above key for key, with pullRequest in place of
// ticketTracker, including the singular placeholder key.
const std::string& settingsPullRequestBases() {
    return slot<"settings.pullRequestBases">();
}
const std::string& settingsPullRequestBasesDescription() {
    return slot<"settings.pullRequestBases.description">();
}
const std::string& settingsPullRequestBasePlaceholder() {
    return slot<"settings.pullRequestBase.placeholder">();
}
const std::string& settingsPullRequestBasesAdd() {
    return slot<"settings.pullRequestBases.add">();
}
const std::string& settingsPullRequestBasesRemove() {
    return slot<"settings.pullRequestBases.remove">();
}
const std::string& settingsPullRequestBasesEmpty() {
    return slot<"settings.pullRequestBases.empty">();
}
// These keys use the flat names settings.smartFolderMostUsed and
// settings.smartFolderMostUsedThreshold, not the settings.smartFolder prefix. The threshold is a
// separate key, not nested under the option.
const std::string& settingsSmartFolderMostUsed() {
    return slot<"settings.smartFolderMostUsed">();
}
const std::string& settingsSmartFolderMostUsedDescription() {
    return slot<"settings.smartFolderMostUsed.description">();
}
const std::string& settingsSmartFolderMostUsedThreshold() {
    return slot<"settings.smartFolderMostUsedThreshold">();
}
const std::string& settingsSmartFolderMostUsedThresholdDescription() {
    return slot<"settings.smartFolderMostUsedThreshold.description">();
}
// The update entries nest under settings.updates. Check now has three entries, adding .button to
// its title and description.
const std::string& settingsUpdatesAuto() {
    return slot<"settings.updates.auto">();
}
const std::string& settingsUpdatesAutoDescription() {
    return slot<"settings.updates.auto.description">();
}
const std::string& settingsUpdatesCheckNow() {
    return slot<"settings.updates.checkNow">();
}
const std::string& settingsUpdatesCheckNowDescription() {
    return slot<"settings.updates.checkNow.description">();
}
const std::string& settingsUpdatesCheckNowButton() {
    return slot<"settings.updates.checkNow.button">();
}
const std::string& settingsSnippetsDescription() {
    return slot<"settings.snippets.description">();
}
const std::string& settingsMySnippets() {
    return slot<"settings.mySnippets">();
}
const std::string& settingsSnippetsGroupsTitle() {
    return slot<"settings.snippets.groups.title">();
}
const std::string& settingsSnippetsGroupsDescription() {
    return slot<"settings.snippets.groups.description">();
}
const std::string& settingsSnippetsTransferTitle() {
    return slot<"settings.snippets.transfer.title">();
}
const std::string& settingsSnippetsImportCompleteTitle() {
    return slot<"settings.snippets.importComplete.title">();
}
// The snippet count goes to filled before the group count, and both are std::int64_t. A swapped
// call still compiles, so 12 snippets in 3 groups must be passed as 12, then 3.
std::string settingsSnippetsImportCompleteFormat(std::int64_t snippetCount, std::int64_t groupCount) {
    return filled<"settings.snippets.importComplete.format">(snippetCount, groupCount);
}
const std::string& settingsSnippetsTransferErrorTitle() {
    return slot<"settings.snippets.transferError.title">();
}
const std::string& settingsSnippetsTransferErrorMessage() {
    return slot<"settings.snippets.transferError.message">();
}
// The pack browser keys all extend settings.snippetPacks. That plural prefix differs from the
// snippetPack prefix used by the packs themselves below.
const std::string& settingsSnippetPacksTitle() {
    return slot<"settings.snippetPacks.title">();
}
const std::string& settingsSnippetPacksDescription() {
    return slot<"settings.snippetPacks.description">();
}
const std::string& settingsSnippetPacksSearch() {
    return slot<"settings.snippetPacks.search">();
}
const std::string& settingsSnippetPacksAll() {
    return slot<"settings.snippetPacks.all">();
}
const std::string& settingsSnippetPacksEnabled() {
    return slot<"settings.snippetPacks.enabled">();
}
const std::string& settingsSnippetPacksNoResults() {
    return slot<"settings.snippetPacks.noResults">();
}
const std::string& settingsSnippetTitle() {
    return slot<"settings.snippet.title">();
}
const std::string& settingsSnippetPreview() {
    return slot<"settings.snippet.preview">();
}
const std::string& settingsSnippetShortcut() {
    return slot<"settings.snippet.shortcut">();
}
const std::string& settingsAddSnippet() {
    return slot<"settings.addSnippet">();
}
// The count is the sole argument to filled and is passed as std::int64_t. Each call returns a
// fresh string.
std::string settingsUsageFormat(std::int64_t usageCount) {
    return filled<"settings.usageFormat">(usageCount);
}
const std::string& settingsRecordShortcut() {
    return slot<"settings.recordShortcut">();
}
const std::string& settingsClearShortcut() {
    return slot<"settings.clearShortcut">();
}
const std::string& settingsPressShortcut() {
    return slot<"settings.pressShortcut">();
}
// The shortcut text is handed to filled as given, and a new string comes back. settingsNoShortcut
// below returns a reference instead.
std::string settingsDefaultShortcutFormat(const std::string& shortcut) {
    return filled<"settings.defaultShortcutFormat">(shortcut);
}
const std::string& settingsNoShortcut() {
    return slot<"settings.noShortcut">();
}

// Six packs follow, each with a title and a description keyed snippetPack, then a name. These keys
// sit outside the settings prefix.
const std::string& snippetPackAsciiMoodsTitle() {
    return slot<"snippetPack.asciiMoods.title">();
}
const std::string& snippetPackAsciiMoodsDescription() {
    return slot<"snippetPack.asciiMoods.description">();
}
const std::string& snippetPackArrowsTitle() {
    return slot<"snippetPack.arrows.title">();
}
const std::string& snippetPackArrowsDescription() {
    return slot<"snippetPack.arrows.description">();
}
const std::string& snippetPackStatusesTitle() {
    return slot<"snippetPack.statuses.title">();
}
const std::string& snippetPackStatusesDescription() {
    return slot<"snippetPack.statuses.description">();
}
const std::string& snippetPackCodeReviewTitle() {
    return slot<"snippetPack.codeReview.title">();
}
const std::string& snippetPackCodeReviewDescription() {
    return slot<"snippetPack.codeReview.description">();
}
const std::string& snippetPackTestDataTitle() {
    return slot<"snippetPack.testData.title">();
}
const std::string& snippetPackTestDataDescription() {
    return slot<"snippetPack.testData.description">();
}
const std::string& snippetPackDividersTitle() {
    return slot<"snippetPack.dividers.title">();
}
const std::string& snippetPackDividersDescription() {
    return slot<"snippetPack.dividers.description">();
}

const std::string& supportIconCorvane() {
    return slot<"support.icon.corvane">();
}
const std::string& supportIconSystem() {
    return slot<"support.icon.system">();
}
const std::string& supportIconClipboardText() {
    return slot<"support.icon.clipboardText">();
}
const std::string& supportIconClipboardBadge() {
    return slot<"support.icon.clipboardBadge">();
}
const std::string& supportIconBubble() {
    return slot<"support.icon.bubble">();
}
const std::string& supportIconBolt() {
    return slot<"support.icon.bolt">();
}

}  // namespace corvane::texts
