// Entries of achievements, statistics and the feedback page.
#include "texts/catalogue.h"
#include "texts/entry_slot.h"

namespace corvane::texts {

// Each plain accessor is a single call. slot receives the key as a compile-time string argument
// and hands back the kept text by reference, so the function itself holds no state.
const std::string& achievementsTitle() {
    return slot<"achievements.title">();
}
const std::string& achievementsSubtitle() {
    return slot<"achievements.subtitle">();
}
// Tier keys nest a third word under "achievements.tier.". Joining the words gives
// achievementsTierQuick, achievementsTierMedium and achievementsTierLegendary.
const std::string& achievementsTierQuick() {
    return slot<"achievements.tier.quick">();
}
const std::string& achievementsTierMedium() {
    return slot<"achievements.tier.medium">();
}
const std::string& achievementsTierLegendary() {
    return slot<"achievements.tier.legendary">();
}

// From here the prefix is the singular "achievement.", unlike the plural page keys above. The two
// are different keys, so mixing them up makes the lookup miss, and the key itself shows instead.
const std::string& achievementUnlockedTitle() {
    return slot<"achievement.unlocked.title">();
}
// filled forwards the date text to "achievement.unlocked.date.format" and returns a new string.
// The date is already text, so no date handling happens here.
std::string achievementUnlockedDateFormat(const std::string& formattedDate) {
    return filled<"achievement.unlocked.date.format">(formattedDate);
}
const std::string& achievementOpenDetails() {
    return slot<"achievement.openDetails">();
}
const std::string& achievementShare() {
    return slot<"achievement.share">();
}
const std::string& achievementDone() {
    return slot<"achievement.done">();
}
// Every achievement below has two keys: its id, such as "achievement.firstServing", and the same
// key with ".summary" appended. If the table lacks either one, that accessor shows the key itself.
const std::string& achievementFirstServing() {
    return slot<"achievement.firstServing">();
}
const std::string& achievementFirstServingSummary() {
    return slot<"achievement.firstServing.summary">();
}
const std::string& achievementLittleStack() {
    return slot<"achievement.littleStack">();
}
const std::string& achievementLittleStackSummary() {
    return slot<"achievement.littleStack.summary">();
}
const std::string& achievementOneLineChef() {
    return slot<"achievement.oneLineChef">();
}
const std::string& achievementOneLineChefSummary() {
    return slot<"achievement.oneLineChef.summary">();
}
const std::string& achievementBookmark() {
    return slot<"achievement.bookmark">();
}
const std::string& achievementBookmarkSummary() {
    return slot<"achievement.bookmark.summary">();
}
const std::string& achievementPolyglotStarter() {
    return slot<"achievement.polyglotStarter">();
}
const std::string& achievementPolyglotStarterSummary() {
    return slot<"achievement.polyglotStarter.summary">();
}
const std::string& achievementSnippetStarter() {
    return slot<"achievement.snippetStarter">();
}
const std::string& achievementSnippetStarterSummary() {
    return slot<"achievement.snippetStarter.summary">();
}
const std::string& achievementThreeDayTable() {
    return slot<"achievement.threeDayTable">();
}
const std::string& achievementThreeDayTableSummary() {
    return slot<"achievement.threeDayTable.summary">();
}
const std::string& achievementFirstRoute() {
    return slot<"achievement.firstRoute">();
}
const std::string& achievementFirstRouteSummary() {
    return slot<"achievement.firstRoute.summary">();
}
const std::string& achievementRegular() {
    return slot<"achievement.regular">();
}
const std::string& achievementRegularSummary() {
    return slot<"achievement.regular.summary">();
}
const std::string& achievementCollector() {
    return slot<"achievement.collector">();
}
const std::string& achievementCollectorSummary() {
    return slot<"achievement.collector.summary">();
}
const std::string& achievementAppHopper() {
    return slot<"achievement.appHopper">();
}
const std::string& achievementAppHopperSummary() {
    return slot<"achievement.appHopper.summary">();
}
const std::string& achievementSmartSorter() {
    return slot<"achievement.smartSorter">();
}
const std::string& achievementSmartSorterSummary() {
    return slot<"achievement.smartSorter.summary">();
}
const std::string& achievementWeekTogether() {
    return slot<"achievement.weekTogether">();
}
const std::string& achievementWeekTogetherSummary() {
    return slot<"achievement.weekTogether.summary">();
}
const std::string& achievementFluent() {
    return slot<"achievement.fluent">();
}
const std::string& achievementFluentSummary() {
    return slot<"achievement.fluent.summary">();
}
const std::string& achievementSnippetLibrary() {
    return slot<"achievement.snippetLibrary">();
}
const std::string& achievementSnippetLibrarySummary() {
    return slot<"achievement.snippetLibrary.summary">();
}
const std::string& achievementLineAssembler() {
    return slot<"achievement.lineAssembler">();
}
const std::string& achievementLineAssemblerSummary() {
    return slot<"achievement.lineAssembler.summary">();
}
const std::string& achievementPasteLegend() {
    return slot<"achievement.pasteLegend">();
}
const std::string& achievementPasteLegendSummary() {
    return slot<"achievement.pasteLegend.summary">();
}
// The name rule only capitalises, so "achievement.millionCharacters.summary" becomes
// achievementMillionCharactersSummary, with the word millionCharacters left unchanged inside it.
const std::string& achievementMillionCharacters() {
    return slot<"achievement.millionCharacters">();
}
const std::string& achievementMillionCharactersSummary() {
    return slot<"achievement.millionCharacters.summary">();
}
const std::string& achievementArchiveKeeper() {
    return slot<"achievement.archiveKeeper">();
}
const std::string& achievementArchiveKeeperSummary() {
    return slot<"achievement.archiveKeeper.summary">();
}
const std::string& achievementMasterTailor() {
    return slot<"achievement.masterTailor">();
}
const std::string& achievementMasterTailorSummary() {
    return slot<"achievement.masterTailor.summary">();
}
const std::string& achievementOldFriend() {
    return slot<"achievement.oldFriend">();
}
const std::string& achievementOldFriendSummary() {
    return slot<"achievement.oldFriend.summary">();
}
const std::string& achievementPinConstellation() {
    return slot<"achievement.pinConstellation">();
}
const std::string& achievementPinConstellationSummary() {
    return slot<"achievement.pinConstellation.summary">();
}
const std::string& achievementFolderOracle() {
    return slot<"achievement.folderOracle">();
}
const std::string& achievementFolderOracleSummary() {
    return slot<"achievement.folderOracle.summary">();
}
// babelTower is the last pair, just as "babel-tower" closes the ids listed for achievementName in
// case_texts.h.
const std::string& achievementBabelTower() {
    return slot<"achievement.babelTower">();
}
const std::string& achievementBabelTowerSummary() {
    return slot<"achievement.babelTower.summary">();
}

// The statistics labels take no arguments, so any figure shown beside them is not filled by these
// entries.
const std::string& statisticsTitle() {
    return slot<"statistics.title">();
}
const std::string& statisticsClips() {
    return slot<"statistics.clips">();
}
const std::string& statisticsPastes() {
    return slot<"statistics.pastes">();
}
const std::string& statisticsCharacters() {
    return slot<"statistics.characters">();
}
const std::string& statisticsAppendCopies() {
    return slot<"statistics.appendCopies">();
}
const std::string& statisticsActiveDays() {
    return slot<"statistics.activeDays">();
}
const std::string& statisticsSourceApps() {
    return slot<"statistics.sourceApps">();
}

const std::string& feedbackTitle() {
    return slot<"feedback.title">();
}
const std::string& feedbackDescription() {
    return slot<"feedback.description">();
}
const std::string& feedbackMessageType() {
    return slot<"feedback.messageType">();
}
// The kind and prompt entries come in parallel pairs, one for feedback and one for a feature
// request, under "feedback.kind." and "feedback.prompt.".
const std::string& feedbackKindFeedback() {
    return slot<"feedback.kind.feedback">();
}
const std::string& feedbackKindFeatureRequest() {
    return slot<"feedback.kind.featureRequest">();
}
const std::string& feedbackPromptFeedback() {
    return slot<"feedback.prompt.feedback">();
}
const std::string& feedbackPromptFeatureRequest() {
    return slot<"feedback.prompt.featureRequest">();
}
const std::string& feedbackSend() {
    return slot<"feedback.send">();
}
// Send, sending and sent are three separate plain entries, one text for each stage of sending.
const std::string& feedbackSending() {
    return slot<"feedback.sending">();
}
const std::string& feedbackSent() {
    return slot<"feedback.sent">();
}
const std::string& feedbackPrivacy() {
    return slot<"feedback.privacy">();
}
// Both error texts are fixed and take no arguments, so neither can carry details of the failure.
const std::string& feedbackErrorInvalidResponse() {
    return slot<"feedback.error.invalidResponse">();
}
const std::string& feedbackErrorSend() {
    return slot<"feedback.error.send">();
}

}  // namespace corvane::texts
