// Every text the application shows, one accessor per key of the string table.
//
// An accessor is named after its key: the key's words joined, each after the first capitalised
// ("menu.pasteWithEdit.itemFormat" gives menuPasteWithEditItemFormat). The few keys that are the
// English text itself are named for their use instead. The first call of an accessor looks its key
// up (see lookup.h) and keeps the text for the rest of the process; every call is safe from any
// thread. A key the table lacks shows as the key itself.
//
// Format entries take their arguments in the documented order and fill them with the typed
// formatter; a translation whose placeholders do not fit shows the key (see format_entry.h).
#pragma once

#include <cstdint>
#include <string>

namespace corvane::texts {

// The application.
const std::string& appName();
// A plain accessor returns a const reference to the text kept after its first lookup. That text
// stays for the rest of the process, so a caller may hold the reference instead of copying it, and
// later calls do no further lookup.
const std::string& appTooltip();

// Buttons and menu items that do something.
const std::string& actionCancel();
// Generic button labels such as OK, Cancel and Delete are separate keys under "action.", so each
// is translated once and can serve any dialog that needs that word.
const std::string& actionOk();
const std::string& actionDelete();
const std::string& actionPaste();
const std::string& actionCreateGroup();
const std::string& actionCreateSnippet();
const std::string& actionExportGroup();
const std::string& actionImportGroup();
const std::string& actionExportLibrary();
const std::string& actionImportLibrary();
const std::string& actionSettings();
const std::string& actionQuit();
const std::string& actionLaunchAtLogin();
const std::string& actionOpenSettings();
const std::string& actionOpenInBrowser();
const std::string& actionComposeEmail();
const std::string& actionRunInTerminal();
const std::string& actionOpenInTerminal();
const std::string& actionCallNumber();
// Accessors ending in Format return a new std::string by value, because the result depends on the
// arguments and cannot be kept. The single argument here fills the one placeholder of its entry.
std::string actionOpenJiraIssueFormat(const std::string& issueUrl);
std::string actionPasteJiraKeyFormat(const std::string& issueKey);
std::string actionPasteJiraLinkFormat(const std::string& issueUrl);
std::string actionOpenPullRequestFormat(const std::string& pullRequestUrl);
std::string actionPastePullRequestLinkFormat(const std::string& pullRequestUrl);
std::string actionPasteUrlDomainFormat(const std::string& host);
std::string actionPasteUrlLastSegmentFormat(const std::string& lastSegment);
// The two text arguments go in name-then-value order. Given the name page and the value 2, page
// fills the placeholder meant for the name. Both are strings, so swapping them at the call site
// still compiles and shows them the wrong way round.
std::string actionPasteUrlQueryParamFormat(const std::string& name, const std::string& value);
std::string actionPastePhoneNumberFormat(const std::string& phoneNumber);
// The position arrives as a 64-bit integer and the part as text, so the entry's placeholders must
// fit an integer and then a text. For position 2 and part example, both are filled in that order.
std::string actionPasteDotPartFormat(std::int64_t position, const std::string& part);
std::string actionPasteIssueNumberFormat(const std::string& number);
std::string actionPasteCardDigitsFormat(const std::string& digits);
std::string actionPasteCardGroupedFormat(const std::string& groupedNumber);
std::string actionPastePhoneDigitsFormat(const std::string& digits);
std::string actionPastePhoneCountryFormat(const std::string& countryCode);
std::string actionPastePhoneLocalFormat(const std::string& localNumber);
// Both arguments are text, with the layout name first and the converted text second. As with the
// query-parameter entry, a swap at the call site compiles and shows them reversed.
std::string actionPasteKeyboardLayoutFormat(const std::string& layoutName, const std::string& convertedText);
// The pin and unpin labels are fixed texts with no arguments, so any time span they mention is
// part of the translation and not a number passed by the caller.
const std::string& actionPinTop();
const std::string& actionPinForHour();
const std::string& actionPinForDay();
const std::string& actionUnpin();
const std::string& actionRateNow();
const std::string& actionRemindLater();

// The one-time offer to start at login.
const std::string& launchAtLoginPromptTitle();
// Where a key's first word is already joined, as in "launchAtLoginPrompt.message", it is kept
// whole and only the later words are capitalised onto it, giving launchAtLoginPromptMessage.
const std::string& launchAtLoginPromptMessage();
const std::string& launchAtLoginPromptEnable();
const std::string& launchAtLoginPromptNotNow();

// The status menu and the editors shown before a paste.
const std::string& menuClipsHeader();
const std::string& menuPinnedClipsHeader();
const std::string& menuSmartFoldersHeader();
const std::string& menuSnippetsHeader();
const std::string& menuMostUsed();
const std::string& menuNoRecentItems();
const std::string& menuNoMatches();
const std::string& menuNoSavedItems();
const std::string& menuEmpty();
const std::string& menuNoGroups();
const std::string& menuSearchPlaceholder();
const std::string& menuAddClipboard();
const std::string& menuAddClipboardToGroup();
const std::string& menuNewGroup();
const std::string& menuTranslate();
const std::string& menuTranslating();
const std::string& menuNoTranslationYet();
// The count is passed as an integer, not as ready text, so the entry's typed formatter decides how
// it is written. For 37 the caller passes 37, and the entry supplies the surrounding words.
std::string menuMoreClipboardItemsFormat(std::int64_t count);
const std::string& menuRecentSourceUnknown();
const std::string& menuImage();
const std::string& menuPastePlainTextNow();
const std::string& menuPasteWithEditNow();
const std::string& menuPasteKeepClipboardNow();
const std::string& menuPasteWithEditTitle();
const std::string& menuPasteWithEditMessage();
const std::string& menuPasteWithEditCase();
const std::string& menuPasteWithEditCaseOriginal();
const std::string& menuPasteWithEditCaseLower();
const std::string& menuPasteWithEditCaseUpper();
const std::string& menuPasteWithEditTrimCollapse();
const std::string& menuPasteWithEditPlainText();
// This is the header's own naming example: it reads "menu.pasteWithEdit.itemFormat" and fills that
// entry's one placeholder with the title passed in.
std::string menuPasteWithEditItemFormat(const std::string& title);

// The image editor shown before a paste.
const std::string& imageEditorMessage();
const std::string& imageEditorSize();
const std::string& imageEditorSizeOriginal();
const std::string& imageEditorSizeHalf();
const std::string& imageEditorSizeQuarter();
const std::string& imageEditorSize1024();
const std::string& imageEditorSize512();
// Width comes before height and both are integers. An output of 800 by 600 is
// imageEditorOutputFormat(800, 600), and the entry alone decides the separator and any units
// around them.
std::string imageEditorOutputFormat(std::int64_t width, std::int64_t height);
const std::string& imageEditorEffect();
const std::string& imageEditorEffectOriginal();
const std::string& imageEditorEffectVivid();
const std::string& imageEditorEffectWarm();
const std::string& imageEditorEffectMono();
const std::string& imageEditorBackground();
const std::string& imageEditorBackgroundNone();
const std::string& imageEditorBackgroundSunset();
const std::string& imageEditorBackgroundOcean();
const std::string& imageEditorBackgroundGraphite();
const std::string& imageEditorBackgroundAurora();
const std::string& imageEditorBackgroundCandy();
const std::string& imageEditorBackgroundLavender();
const std::string& imageEditorBackgroundMidnight();
const std::string& imageEditorCrop();
const std::string& imageEditorTransform();
const std::string& imageEditorReset();
const std::string& imageEditorCopy();

// The recognised-text section of an image clip.
const std::string& imageOcrHeader();
const std::string& imageOcrPasteAll();
const std::string& imageOcrRecognizing();

// The custom panel's previews.
const std::string& customMenuPastePreviewLabel();
const std::string& customMenuImagePreviewLabel();

// Group and snippet dialogs of the settings window.
const std::string& manageGroupName();
const std::string& manageRenameGroup();
const std::string& manageRenameGroupTitle();
const std::string& manageRenameGroupMessage();
const std::string& alertNewGroupTitle();
const std::string& alertNewGroupMessage();
const std::string& fieldGroupPlaceholder();
const std::string& fieldSnippetTitlePlaceholder();
const std::string& fieldSnippetTextPlaceholder();
const std::string& confirmDeleteGroupTitle();
const std::string& confirmDeleteGroupMessage();
const std::string& confirmDeleteItemTitle();
const std::string& confirmDeleteItemMessage();

// Failure alerts.
const std::string& errorCreateGroupTitle();
const std::string& errorCreateGroupMessage();
const std::string& errorCreateSnippetTitle();
const std::string& errorCreateSnippetMessage();
const std::string& errorLaunchAtLoginTitle();
const std::string& errorLaunchAtLoginMessage();
const std::string& errorPastePermissionTitle();
// The paste-permission message is split into a prefix, a middle part and a suffix. These are three
// plain entries without arguments rather than one format entry, so a caller that shows them
// together has to join them itself.
const std::string& errorPastePermissionMessagePrefix();
const std::string& errorPastePermissionNeedsAccessibility();
const std::string& errorPastePermissionMessageSuffix();

// The review prompt.
const std::string& reviewPromptTitle();
// The total is an integer, for example reviewPromptTotalPastesFormat(1200), and the entry places
// it in its sentence.
std::string reviewPromptTotalPastesFormat(std::int64_t totalPastes);
const std::string& reviewPromptTopHeader();
// The three arguments come in a fixed order: position, title, then usage count. The second item,
// titled notes and used 42 times, is (2, "notes", 42), so the entry's placeholders must fit an
// integer, a text and an integer.
std::string reviewPromptTopItemFormat(std::int64_t position, const std::string& title,
                                      std::int64_t usageCount);
const std::string& reviewPromptNoUsage();

// The about page.
const std::string& aboutDescription();
const std::string& aboutVersionLabel();
const std::string& aboutWhatIsTitle();
const std::string& aboutWhatIsBody();
const std::string& aboutRecipesTitle();
const std::string& aboutRecipeRicottaTitle();
const std::string& aboutRecipeRicottaDetails();
const std::string& aboutRecipeMushroomTitle();
const std::string& aboutRecipeMushroomDetails();
const std::string& aboutRecipePumpkinTitle();
const std::string& aboutRecipePumpkinDetails();

// The settings window.
const std::string& settingsGeneral();
const std::string& settingsClipboard();
const std::string& settingsTranslation();
const std::string& settingsShortcuts();
const std::string& settingsAppearance();
const std::string& settingsPrivacy();
const std::string& settingsSmartFolders();
const std::string& settingsAbout();
const std::string& settingsRootSnippets();
const std::string& settingsGeneralDescription();
const std::string& settingsClipboardDescription();
const std::string& settingsTranslationDescription();
const std::string& settingsShortcutsDescription();
const std::string& settingsAppearanceDescription();
const std::string& settingsPrivacyDescription();
const std::string& settingsSmartFoldersDescription();
const std::string& settingsRootDescription();
// The group's name is given as text and fills the entry's one placeholder. The root has its own
// plain entry, settingsRootDescription, instead of going through this format.
std::string settingsGroupDescriptionFormat(const std::string& groupName);
const std::string& settingsLaunchAtLoginDescription();
const std::string& settingsCustomMenu();
const std::string& settingsCustomMenuDescription();
const std::string& settingsMenuSearch();
const std::string& settingsMenuSearchDescription();
const std::string& settingsMenuSearchResultLimit();
const std::string& settingsMenuSearchResultLimitDescription();
const std::string& settingsSectionCounters();
const std::string& settingsSectionCountersDescription();
const std::string& settingsHints();
const std::string& settingsHintsDescription();
const std::string& settingsClipboardHistoryLimit();
const std::string& settingsClipboardHistoryLimitDescription();
const std::string& settingsSmartSorting();
const std::string& settingsSmartSortingDescription();
const std::string& settingsSensitiveDataMasking();
const std::string& settingsSensitiveDataMaskingDescription();
const std::string& settingsTranslationEnabled();
const std::string& settingsTranslationEnabledDescription();
const std::string& settingsTranslationLanguage();
const std::string& settingsTranslationLanguageDescription();
// The six language labels match, in count and in order, the six codes case_texts.h lists for
// translationLanguageName: en, es, de, fr, ja, ru.
const std::string& settingsTranslationLanguageEnglish();
const std::string& settingsTranslationLanguageSpanish();
const std::string& settingsTranslationLanguageGerman();
const std::string& settingsTranslationLanguageFrench();
const std::string& settingsTranslationLanguageJapanese();
const std::string& settingsTranslationLanguageRussian();
const std::string& settingsHotkeyOpenMenu();
const std::string& settingsHotkeyOpenMenuDescription();
const std::string& settingsHotkeyOpenTranslate();
const std::string& settingsHotkeyOpenTranslateDescription();
const std::string& settingsHotkeyPastePlainText();
const std::string& settingsHotkeyPastePlainTextDescription();
const std::string& settingsHotkeyCycleKeyboardLayout();
const std::string& settingsHotkeyCycleKeyboardLayoutDescription();
const std::string& settingsHotkeyAppendSelection();
const std::string& settingsHotkeyAppendSelectionDescription();
const std::string& settingsHeroIconSet();
const std::string& settingsHeroIconSetDescription();
// The four icon-set labels follow, in the same order, the four raw values case_texts.h lists for
// heroIconSetName: classic, corvane, antico, ascii.
const std::string& settingsIconSetClassic();
const std::string& settingsIconSetCorvane();
const std::string& settingsIconSetAntico();
const std::string& settingsIconSetAscii();
const std::string& settingsMenuBarIcon();
const std::string& settingsMenuBarIconDescription();
// The smart-folder labels run from screenshots to IP addresses, the same first and last raw values
// case_texts.h gives for SmartFolderKind. Each of these seventeen kinds has a title entry and a
// Description entry.
const std::string& settingsSmartFolderScreenshots();
const std::string& settingsSmartFolderScreenshotsDescription();
const std::string& settingsSmartFolderImages();
const std::string& settingsSmartFolderImagesDescription();
const std::string& settingsSmartFolderTickets();
const std::string& settingsSmartFolderTicketsDescription();
const std::string& settingsSmartFolderPullRequests();
const std::string& settingsSmartFolderPullRequestsDescription();
const std::string& settingsSmartFolderCode();
const std::string& settingsSmartFolderCodeDescription();
const std::string& settingsSmartFolderTerminalCommands();
const std::string& settingsSmartFolderTerminalCommandsDescription();
const std::string& settingsSmartFolderCards();
const std::string& settingsSmartFolderCardsDescription();
const std::string& settingsSmartFolderColors();
const std::string& settingsSmartFolderColorsDescription();
const std::string& settingsSmartFolderNames();
const std::string& settingsSmartFolderNamesDescription();
const std::string& settingsSmartFolderEmails();
const std::string& settingsSmartFolderEmailsDescription();
const std::string& settingsSmartFolderLinks();
const std::string& settingsSmartFolderLinksDescription();
const std::string& settingsSmartFolderPhones();
const std::string& settingsSmartFolderPhonesDescription();
const std::string& settingsSmartFolderDates();
const std::string& settingsSmartFolderDatesDescription();
const std::string& settingsSmartFolderAddresses();
const std::string& settingsSmartFolderAddressesDescription();
const std::string& settingsSmartFolderUuids();
const std::string& settingsSmartFolderUuidsDescription();
const std::string& settingsSmartFolderIbans();
const std::string& settingsSmartFolderIbansDescription();
const std::string& settingsSmartFolderIpAddresses();
const std::string& settingsSmartFolderIpAddressesDescription();
// Ticket-tracker bases and pull-request bases each have the same six entries: a title, a
// description, an input placeholder, add and remove labels, and a text for an empty list.
const std::string& settingsTicketTrackerBases();
const std::string& settingsTicketTrackerBasesDescription();
const std::string& settingsTicketTrackerBasePlaceholder();
const std::string& settingsTicketTrackerBasesAdd();
const std::string& settingsTicketTrackerBasesRemove();
const std::string& settingsTicketTrackerBasesEmpty();
const std::string& settingsPullRequestBases();
const std::string& settingsPullRequestBasesDescription();
const std::string& settingsPullRequestBasePlaceholder();
const std::string& settingsPullRequestBasesAdd();
const std::string& settingsPullRequestBasesRemove();
const std::string& settingsPullRequestBasesEmpty();
// The most-used folder sits outside the screenshots-to-IP-addresses run. Besides its title and
// description, it has a threshold setting with a title and a description of its own.
const std::string& settingsSmartFolderMostUsed();
const std::string& settingsSmartFolderMostUsedDescription();
const std::string& settingsSmartFolderMostUsedThreshold();
const std::string& settingsSmartFolderMostUsedThresholdDescription();
const std::string& settingsUpdatesAuto();
const std::string& settingsUpdatesAutoDescription();
const std::string& settingsUpdatesCheckNow();
const std::string& settingsUpdatesCheckNowDescription();
const std::string& settingsUpdatesCheckNowButton();
const std::string& settingsSnippetsDescription();
const std::string& settingsMySnippets();
const std::string& settingsSnippetsGroupsTitle();
const std::string& settingsSnippetsGroupsDescription();
const std::string& settingsSnippetsTransferTitle();
const std::string& settingsSnippetsImportCompleteTitle();
// Snippets come before groups: importing 12 snippets in 3 groups is
// settingsSnippetsImportCompleteFormat(12, 3). Both are integers, so a swapped call still compiles
// and shows the counts reversed.
std::string settingsSnippetsImportCompleteFormat(std::int64_t snippetCount, std::int64_t groupCount);
const std::string& settingsSnippetsTransferErrorTitle();
const std::string& settingsSnippetsTransferErrorMessage();
const std::string& settingsSnippetPacksTitle();
const std::string& settingsSnippetPacksDescription();
const std::string& settingsSnippetPacksSearch();
const std::string& settingsSnippetPacksAll();
const std::string& settingsSnippetPacksEnabled();
const std::string& settingsSnippetPacksNoResults();
const std::string& settingsSnippetTitle();
const std::string& settingsSnippetPreview();
const std::string& settingsSnippetShortcut();
const std::string& settingsAddSnippet();
// The usage count is an integer placed by the entry's formatter. A count of 0 goes through this
// same call, because there is no separate accessor for zero.
std::string settingsUsageFormat(std::int64_t usageCount);
const std::string& settingsRecordShortcut();
const std::string& settingsClearShortcut();
const std::string& settingsPressShortcut();
// The shortcut arrives already rendered as text, so the catalogue only places it and never spells
// keys itself. settingsNoShortcut is the plain entry for having none.
std::string settingsDefaultShortcutFormat(const std::string& shortcut);
const std::string& settingsNoShortcut();

// The achievements page.
const std::string& achievementsTitle();
const std::string& achievementsSubtitle();
const std::string& achievementsTierQuick();
const std::string& achievementsTierMedium();
const std::string& achievementsTierLegendary();

// Achievement detail, celebration and definitions.
const std::string& achievementUnlockedTitle();
// The date comes in already formatted as text, so this entry only places it; the catalogue does no
// date formatting of its own.
std::string achievementUnlockedDateFormat(const std::string& formattedDate);
const std::string& achievementOpenDetails();
const std::string& achievementShare();
const std::string& achievementDone();
// There are twenty-four achievements, each with a name entry and a Summary entry. They run from
// first serving to babel tower, the same first and last ids case_texts.h gives for
// achievementName, though those ids are hyphenated and these names are not.
const std::string& achievementFirstServing();
const std::string& achievementFirstServingSummary();
const std::string& achievementLittleStack();
const std::string& achievementLittleStackSummary();
const std::string& achievementOneLineChef();
const std::string& achievementOneLineChefSummary();
const std::string& achievementBookmark();
const std::string& achievementBookmarkSummary();
const std::string& achievementPolyglotStarter();
const std::string& achievementPolyglotStarterSummary();
const std::string& achievementSnippetStarter();
const std::string& achievementSnippetStarterSummary();
const std::string& achievementThreeDayTable();
const std::string& achievementThreeDayTableSummary();
const std::string& achievementFirstRoute();
const std::string& achievementFirstRouteSummary();
const std::string& achievementRegular();
const std::string& achievementRegularSummary();
const std::string& achievementCollector();
const std::string& achievementCollectorSummary();
const std::string& achievementAppHopper();
const std::string& achievementAppHopperSummary();
const std::string& achievementSmartSorter();
const std::string& achievementSmartSorterSummary();
const std::string& achievementWeekTogether();
const std::string& achievementWeekTogetherSummary();
const std::string& achievementFluent();
const std::string& achievementFluentSummary();
const std::string& achievementSnippetLibrary();
const std::string& achievementSnippetLibrarySummary();
const std::string& achievementLineAssembler();
const std::string& achievementLineAssemblerSummary();
const std::string& achievementPasteLegend();
const std::string& achievementPasteLegendSummary();
const std::string& achievementMillionCharacters();
const std::string& achievementMillionCharactersSummary();
const std::string& achievementArchiveKeeper();
const std::string& achievementArchiveKeeperSummary();
const std::string& achievementMasterTailor();
const std::string& achievementMasterTailorSummary();
const std::string& achievementOldFriend();
const std::string& achievementOldFriendSummary();
const std::string& achievementPinConstellation();
const std::string& achievementPinConstellationSummary();
const std::string& achievementFolderOracle();
const std::string& achievementFolderOracleSummary();
const std::string& achievementBabelTower();
const std::string& achievementBabelTowerSummary();

// The statistics block of the achievements page.
const std::string& statisticsTitle();
const std::string& statisticsClips();
const std::string& statisticsPastes();
const std::string& statisticsCharacters();
const std::string& statisticsAppendCopies();
const std::string& statisticsActiveDays();
const std::string& statisticsSourceApps();

// The feedback page.
const std::string& feedbackTitle();
const std::string& feedbackDescription();
const std::string& feedbackMessageType();
const std::string& feedbackKindFeedback();
const std::string& feedbackKindFeatureRequest();
const std::string& feedbackPromptFeedback();
const std::string& feedbackPromptFeatureRequest();
const std::string& feedbackSend();
const std::string& feedbackSending();
const std::string& feedbackSent();
const std::string& feedbackPrivacy();
const std::string& feedbackErrorInvalidResponse();
const std::string& feedbackErrorSend();

// Built-in snippet packs.
const std::string& snippetPackAsciiMoodsTitle();
const std::string& snippetPackAsciiMoodsDescription();
const std::string& snippetPackArrowsTitle();
const std::string& snippetPackArrowsDescription();
const std::string& snippetPackStatusesTitle();
const std::string& snippetPackStatusesDescription();
const std::string& snippetPackCodeReviewTitle();
const std::string& snippetPackCodeReviewDescription();
const std::string& snippetPackTestDataTitle();
const std::string& snippetPackTestDataDescription();
const std::string& snippetPackDividersTitle();
const std::string& snippetPackDividersDescription();

// The append confirmation.
const std::string& appendCopyHudTitle();

// Menu hints.
const std::string& hintHotkeyOpenMenu();
const std::string& hintHotkeyOpenTranslate();
const std::string& hintHotkeyAppendCopy();
const std::string& hintModifierPlainText();
const std::string& hintModifierKeepClipboard();
const std::string& hintSmartFolders();
const std::string& hintRecentShortcuts();
const std::string& hintMenuSearch();
const std::string& hintDisableHints();

// Tray icon names.
const std::string& supportIconCorvane();
const std::string& supportIconSystem();
const std::string& supportIconClipboardText();
const std::string& supportIconClipboardBadge();
const std::string& supportIconBubble();
const std::string& supportIconBolt();

// Texts whose key is the English text itself; a missing entry shows the literal.
const std::string& lockAspect();
const std::string& widthPlaceholder();
const std::string& heightPlaceholder();
// Even the separator between two sizes is an entry, so a language can change it. It is a plain
// text, not a format.
const std::string& sizeSeparator();
// A bare integer also goes through a format entry: integerFormat(1200) hands 1200 to the entry
// instead of the caller turning it into text.
std::string integerFormat(std::int64_t value);
// Unlocked comes before total, so 5 of 24 is unlockedCountFormat(5, 24). Both are integers, so
// swapping them compiles and shows the counts reversed.
std::string unlockedCountFormat(std::int64_t unlocked, std::int64_t total);
// Unlike unlockedCountFormat, the value and the target are text the caller has already formatted,
// and they are placed as given, value first.
std::string progressFormat(const std::string& value, const std::string& target);
// The character count is an integer that the entry words, for example feedbackLengthFormat(140).
std::string feedbackLengthFormat(std::int64_t characterCount);
// The recognised line is passed as text and fills the entry's one placeholder.
std::string recognizedLinePasteFormat(const std::string& line);

}  // namespace corvane::texts
