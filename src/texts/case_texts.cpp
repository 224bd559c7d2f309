/*
 * Turns the raw identifiers stored for smart folders, achievements, snippet packs, translation
 * languages, hero icon sets and menu bar icons into their localized texts from the catalogue. Each
 * kind has a constant table pairing the raw string with catalogue accessor functions; a lookup
 * scans its table for an exact, case-sensitive match and only then calls the accessor, so the text
 * is read from the catalogue at call time. An unknown identifier gives std::nullopt, not a
 * fallback text, and the caller decides what to show.
 */
#include "texts/case_texts.h"

#include <span>

#include "texts/catalogue.h"

namespace corvane::texts {
namespace {

using Accessor = const std::string& (*)();

// An entry for a kind that has only a display name.
struct NamedCase {
    std::string_view raw;
    Accessor name;
};

// An entry with a title and a second text, which holds descriptions and achievement summaries
// alike.
struct DescribedCase {
    std::string_view raw;
    Accessor title;
    Accessor description;
};

constexpr DescribedCase kSmartFolders[] = {
    {"screenshots", settingsSmartFolderScreenshots, settingsSmartFolderScreenshotsDescription},
    {"images", settingsSmartFolderImages, settingsSmartFolderImagesDescription},
    {"tickets", settingsSmartFolderTickets, settingsSmartFolderTicketsDescription},
    {"pullRequests", settingsSmartFolderPullRequests, settingsSmartFolderPullRequestsDescription},
    {"code", settingsSmartFolderCode, settingsSmartFolderCodeDescription},
    {"terminalCommands", settingsSmartFolderTerminalCommands, settingsSmartFolderTerminalCommandsDescription},
    {"cards", settingsSmartFolderCards, settingsSmartFolderCardsDescription},
    {"colors", settingsSmartFolderColors, settingsSmartFolderColorsDescription},
    {"names", settingsSmartFolderNames, settingsSmartFolderNamesDescription},
    {"emails", settingsSmartFolderEmails, settingsSmartFolderEmailsDescription},
    {"links", settingsSmartFolderLinks, settingsSmartFolderLinksDescription},
    {"phones", settingsSmartFolderPhones, settingsSmartFolderPhonesDescription},
    {"dates", settingsSmartFolderDates, settingsSmartFolderDatesDescription},
    {"addresses", settingsSmartFolderAddresses, settingsSmartFolderAddressesDescription},
    {"uuids", settingsSmartFolderUuids, settingsSmartFolderUuidsDescription},
    {"ibans", settingsSmartFolderIbans, settingsSmartFolderIbansDescription},
    {"ipAddresses", settingsSmartFolderIpAddresses, settingsSmartFolderIpAddressesDescription},
};

// Achievement ids are hyphenated where the other tables use camel case; matching is exact, so an
// id must arrive in this same form.
constexpr DescribedCase kAchievements[] = {
    {"first-serving", achievementFirstServing, achievementFirstServingSummary},
    {"little-stack", achievementLittleStack, achievementLittleStackSummary},
    {"one-line-chef", achievementOneLineChef, achievementOneLineChefSummary},
    {"bookmark", achievementBookmark, achievementBookmarkSummary},
    {"polyglot-starter", achievementPolyglotStarter, achievementPolyglotStarterSummary},
    {"snippet-starter", achievementSnippetStarter, achievementSnippetStarterSummary},
    {"three-day-table", achievementThreeDayTable, achievementThreeDayTableSummary},
    {"first-route", achievementFirstRoute, achievementFirstRouteSummary},
    {"regular", achievementRegular, achievementRegularSummary},
    {"collector", achievementCollector, achievementCollectorSummary},
    {"app-hopper", achievementAppHopper, achievementAppHopperSummary},
    {"smart-sorter", achievementSmartSorter, achievementSmartSorterSummary},
    {"week-together", achievementWeekTogether, achievementWeekTogetherSummary},
    {"fluent", achievementFluent, achievementFluentSummary},
    {"snippet-library", achievementSnippetLibrary, achievementSnippetLibrarySummary},
    {"line-assembler", achievementLineAssembler, achievementLineAssemblerSummary},
    {"paste-legend", achievementPasteLegend, achievementPasteLegendSummary},
    {"million-characters", achievementMillionCharacters, achievementMillionCharactersSummary},
    {"archive-keeper", achievementArchiveKeeper, achievementArchiveKeeperSummary},
    {"master-tailor", achievementMasterTailor, achievementMasterTailorSummary},
    {"old-friend", achievementOldFriend, achievementOldFriendSummary},
    {"pin-constellation", achievementPinConstellation, achievementPinConstellationSummary},
    {"folder-oracle", achievementFolderOracle, achievementFolderOracleSummary},
    {"babel-tower", achievementBabelTower, achievementBabelTowerSummary},
};

constexpr DescribedCase kSnippetPacks[] = {
    {"asciiMoods", snippetPackAsciiMoodsTitle, snippetPackAsciiMoodsDescription},
    {"arrows", snippetPackArrowsTitle, snippetPackArrowsDescription},
    {"statuses", snippetPackStatusesTitle, snippetPackStatusesDescription},
    {"codeReview", snippetPackCodeReviewTitle, snippetPackCodeReviewDescription},
    {"testData", snippetPackTestDataTitle, snippetPackTestDataDescription},
    {"dividers", snippetPackDividersTitle, snippetPackDividersDescription},
};

// Codes are matched exactly, so "EN" or "en-US" finds nothing.
constexpr NamedCase kTranslationLanguages[] = {
    {"en", settingsTranslationLanguageEnglish},  {"es", settingsTranslationLanguageSpanish},
    {"de", settingsTranslationLanguageGerman},   {"fr", settingsTranslationLanguageFrench},
    {"ja", settingsTranslationLanguageJapanese}, {"ru", settingsTranslationLanguageRussian},
};

// "corvane" is also a raw value in kMenuBarIcons; each table is searched on its own, so the two
// never clash.
constexpr NamedCase kHeroIconSets[] = {
    {"classic", settingsIconSetClassic},
    {"corvane", settingsIconSetCorvane},
    {"antico", settingsIconSetAntico},
    {"ascii", settingsIconSetAscii},
};

constexpr NamedCase kMenuBarIcons[] = {
    {"corvane", supportIconCorvane},
    {"system", supportIconSystem},
    {"clipboardText", supportIconClipboardText},
    {"clipboardBadge", supportIconClipboardBadge},
    {"bubble", supportIconBubble},
    {"bolt", supportIconBolt},
};

// Linear scan returning the first entry whose raw value equals the argument, or nullptr; if a raw
// value were listed twice, the earlier entry would win.
template <typename Case>
const Case* findCase(std::span<const Case> cases, std::string_view raw) {
    for (const Case& c : cases) {
        if (c.raw == raw) return &c;
    }
    return nullptr;
}

// `which` picks the column through a pointer to member, so one helper serves titles and
// descriptions; e.g. the "images" entry with &DescribedCase::description calls
// settingsSmartFolderImagesDescription. A null entry returns nullopt before any member is read,
// and the result is a copy of the catalogue string.
std::optional<std::string> textOf(const DescribedCase* found, Accessor DescribedCase::*which) {
    if (found == nullptr) return std::nullopt;
    return (found->*which)();
}

// Named entries have one text, so no member pointer is needed; find and call are done together.
std::optional<std::string> nameOf(std::span<const NamedCase> cases, std::string_view raw) {
    const NamedCase* found = findCase(cases, raw);
    if (found == nullptr) return std::nullopt;
    return found->name();
}

}  // namespace

// The template argument is written out because deduction does not convert the array to
// std::span<const Case>; with DescribedCase given, the array converts.
std::optional<std::string> smartFolderTitle(std::string_view kind) {
    return textOf(findCase<DescribedCase>(kSmartFolders, kind), &DescribedCase::title);
}

std::optional<std::string> smartFolderDescription(std::string_view kind) {
    return textOf(findCase<DescribedCase>(kSmartFolders, kind), &DescribedCase::description);
}

std::optional<std::string> achievementName(std::string_view id) {
    return textOf(findCase<DescribedCase>(kAchievements, id), &DescribedCase::title);
}

std::optional<std::string> achievementSummary(std::string_view id) {
    return textOf(findCase<DescribedCase>(kAchievements, id), &DescribedCase::description);
}

std::optional<std::string> snippetPackTitle(std::string_view pack) {
    return textOf(findCase<DescribedCase>(kSnippetPacks, pack), &DescribedCase::title);
}

std::optional<std::string> snippetPackDescription(std::string_view pack) {
    return textOf(findCase<DescribedCase>(kSnippetPacks, pack), &DescribedCase::description);
}

// nameOf already takes a span of NamedCase, so the array converts with no template argument.
std::optional<std::string> translationLanguageName(std::string_view code) {
    return nameOf(kTranslationLanguages, code);
}

std::optional<std::string> heroIconSetName(std::string_view set) {
    return nameOf(kHeroIconSets, set);
}

std::optional<std::string> menuBarIconName(std::string_view icon) {
    return nameOf(kMenuBarIcons, icon);
}

}  // namespace corvane::texts
