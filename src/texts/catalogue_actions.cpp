// Entries of buttons, alerts and dialogs.
#include "texts/catalogue.h"
#include "texts/entry_slot.h"

namespace corvane::texts {

// The application's name and tooltip are entries like any other. Even the name resolves through
// the table and shows "app.name" if that entry is missing.
const std::string& appName() {
    return slot<"app.name">();
}
const std::string& appTooltip() {
    return slot<"app.tooltip">();
}

// Each plain action label maps one key to one accessor. The words after "action." are capitalised
// and joined, so "action.openInBrowser" becomes actionOpenInBrowser.
const std::string& actionCancel() {
    return slot<"action.cancel">();
}
const std::string& actionOk() {
    return slot<"action.ok">();
}
const std::string& actionDelete() {
    return slot<"action.delete">();
}
const std::string& actionPaste() {
    return slot<"action.paste">();
}
const std::string& actionCreateGroup() {
    return slot<"action.createGroup">();
}
const std::string& actionCreateSnippet() {
    return slot<"action.createSnippet">();
}
const std::string& actionExportGroup() {
    return slot<"action.exportGroup">();
}
const std::string& actionImportGroup() {
    return slot<"action.importGroup">();
}
const std::string& actionExportLibrary() {
    return slot<"action.exportLibrary">();
}
const std::string& actionImportLibrary() {
    return slot<"action.importLibrary">();
}
const std::string& actionSettings() {
    return slot<"action.settings">();
}
const std::string& actionQuit() {
    return slot<"action.quit">();
}
const std::string& actionLaunchAtLogin() {
    return slot<"action.launchAtLogin">();
}
const std::string& actionOpenSettings() {
    return slot<"action.openSettings">();
}
const std::string& actionOpenInBrowser() {
    return slot<"action.openInBrowser">();
}
const std::string& actionComposeEmail() {
    return slot<"action.composeEmail">();
}
const std::string& actionRunInTerminal() {
    return slot<"action.runInTerminal">();
}
const std::string& actionOpenInTerminal() {
    return slot<"action.openInTerminal">();
}
const std::string& actionCallNumber() {
    return slot<"action.callNumber">();
}
// filled passes its arguments to the entry's typed formatter and returns a fresh string. With one
// argument, the URL fills the entry's only placeholder.
std::string actionOpenJiraIssueFormat(const std::string& issueUrl) {
    return filled<"action.openJiraIssue.format">(issueUrl);
}
std::string actionPasteJiraKeyFormat(const std::string& issueKey) {
    return filled<"action.pasteJiraKey.format">(issueKey);
}
std::string actionPasteJiraLinkFormat(const std::string& issueUrl) {
    return filled<"action.pasteJiraLink.format">(issueUrl);
}
std::string actionOpenPullRequestFormat(const std::string& pullRequestUrl) {
    return filled<"action.openPullRequest.format">(pullRequestUrl);
}
std::string actionPastePullRequestLinkFormat(const std::string& pullRequestUrl) {
    return filled<"action.pastePullRequestLink.format">(pullRequestUrl);
}
std::string actionPasteUrlDomainFormat(const std::string& host) {
    return filled<"action.pasteUrlDomain.format">(host);
}
std::string actionPasteUrlLastSegmentFormat(const std::string& lastSegment) {
    return filled<"action.pasteUrlLastSegment.format">(lastSegment);
}
// The name and then the value are forwarded in the order the caller gave them. Both are strings,
// so a swapped call compiles and shows them reversed.
std::string actionPasteUrlQueryParamFormat(const std::string& name, const std::string& value) {
    return filled<"action.pasteUrlQueryParam.format">(name, value);
}
std::string actionPastePhoneNumberFormat(const std::string& phoneNumber) {
    return filled<"action.pastePhoneNumber.format">(phoneNumber);
}
// The integer position goes first and the text part second, mirroring the declaration; the third
// part of a value is (3, part).
std::string actionPasteDotPartFormat(std::int64_t position, const std::string& part) {
    return filled<"action.pasteDotPart.format">(position, part);
}
std::string actionPasteIssueNumberFormat(const std::string& number) {
    return filled<"action.pasteIssueNumber.format">(number);
}
std::string actionPasteCardDigitsFormat(const std::string& digits) {
    return filled<"action.pasteCardDigits.format">(digits);
}
std::string actionPasteCardGroupedFormat(const std::string& groupedNumber) {
    return filled<"action.pasteCardGrouped.format">(groupedNumber);
}
std::string actionPastePhoneDigitsFormat(const std::string& digits) {
    return filled<"action.pastePhoneDigits.format">(digits);
}
std::string actionPastePhoneCountryFormat(const std::string& countryCode) {
    return filled<"action.pastePhoneCountry.format">(countryCode);
}
std::string actionPastePhoneLocalFormat(const std::string& localNumber) {
    return filled<"action.pastePhoneLocal.format">(localNumber);
}
// The layout name and then the converted text, both strings, are forwarded unchanged in that
// order.
std::string actionPasteKeyboardLayoutFormat(const std::string& layoutName, const std::string& convertedText) {
    return filled<"action.pasteKeyboardLayout.format">(layoutName, convertedText);
}
// The pin labels take no duration argument, so any time span they show is part of the entry text.
const std::string& actionPinTop() {
    return slot<"action.pinTop">();
}
const std::string& actionPinForHour() {
    return slot<"action.pinForHour">();
}
const std::string& actionPinForDay() {
    return slot<"action.pinForDay">();
}
const std::string& actionUnpin() {
    return slot<"action.unpin">();
}
const std::string& actionRateNow() {
    return slot<"action.rateNow">();
}
const std::string& actionRemindLater() {
    return slot<"action.remindLater">();
}

// The four prompt texts share the "launchAtLoginPrompt." prefix, whose first word stays whole in
// the accessor names.
const std::string& launchAtLoginPromptTitle() {
    return slot<"launchAtLoginPrompt.title">();
}
const std::string& launchAtLoginPromptMessage() {
    return slot<"launchAtLoginPrompt.message">();
}
const std::string& launchAtLoginPromptEnable() {
    return slot<"launchAtLoginPrompt.enable">();
}
const std::string& launchAtLoginPromptNotNow() {
    return slot<"launchAtLoginPrompt.notNow">();
}

const std::string& manageGroupName() {
    return slot<"manage.groupName">();
}
const std::string& manageRenameGroup() {
    return slot<"manage.renameGroup">();
}
const std::string& manageRenameGroupTitle() {
    return slot<"manage.renameGroup.title">();
}
const std::string& manageRenameGroupMessage() {
    return slot<"manage.renameGroup.message">();
}
const std::string& alertNewGroupTitle() {
    return slot<"alert.newGroup.title">();
}
const std::string& alertNewGroupMessage() {
    return slot<"alert.newGroup.message">();
}
const std::string& fieldGroupPlaceholder() {
    return slot<"field.groupPlaceholder">();
}
const std::string& fieldSnippetTitlePlaceholder() {
    return slot<"field.snippetTitlePlaceholder">();
}
const std::string& fieldSnippetTextPlaceholder() {
    return slot<"field.snippetTextPlaceholder">();
}
const std::string& confirmDeleteGroupTitle() {
    return slot<"confirm.deleteGroup.title">();
}
const std::string& confirmDeleteGroupMessage() {
    return slot<"confirm.deleteGroup.message">();
}
const std::string& confirmDeleteItemTitle() {
    return slot<"confirm.deleteItem.title">();
}
const std::string& confirmDeleteItemMessage() {
    return slot<"confirm.deleteItem.message">();
}

// Each failure alert has a title key and a message key, and both are plain entries without
// arguments.
const std::string& errorCreateGroupTitle() {
    return slot<"error.createGroup.title">();
}
const std::string& errorCreateGroupMessage() {
    return slot<"error.createGroup.message">();
}
const std::string& errorCreateSnippetTitle() {
    return slot<"error.createSnippet.title">();
}
const std::string& errorCreateSnippetMessage() {
    return slot<"error.createSnippet.message">();
}
const std::string& errorLaunchAtLoginTitle() {
    return slot<"error.launchAtLogin.title">();
}
const std::string& errorLaunchAtLoginMessage() {
    return slot<"error.launchAtLogin.message">();
}
const std::string& errorPastePermissionTitle() {
    return slot<"error.pastePermission.title">();
}
// The paste-permission message is three plain entries with no arguments: the prefix, the
// accessibility part and the suffix. Joining them is left to the caller.
const std::string& errorPastePermissionMessagePrefix() {
    return slot<"error.pastePermission.messagePrefix">();
}
const std::string& errorPastePermissionNeedsAccessibility() {
    return slot<"error.pastePermission.needsAccessibility">();
}
const std::string& errorPastePermissionMessageSuffix() {
    return slot<"error.pastePermission.messageSuffix">();
}

const std::string& reviewPromptTitle() {
    return slot<"review.prompt.title">();
}
// The total is an integer handed to the entry as it is, for example 1200, so the entry's formatter
// writes the number.
std::string reviewPromptTotalPastesFormat(std::int64_t totalPastes) {
    return filled<"review.prompt.totalPastes.format">(totalPastes);
}
const std::string& reviewPromptTopHeader() {
    return slot<"review.prompt.topHeader">();
}
// Position, title and usage count reach the entry in the declared order. The second row, titled
// notes and used 42 times, is (2, "notes", 42).
std::string reviewPromptTopItemFormat(std::int64_t position, const std::string& title,
                                      std::int64_t usageCount) {
    return filled<"review.prompt.topItem.format">(position, title, usageCount);
}
const std::string& reviewPromptNoUsage() {
    return slot<"review.prompt.noUsage">();
}

}  // namespace corvane::texts
