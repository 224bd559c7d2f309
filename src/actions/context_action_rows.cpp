/*
 * Builds the context rows of an action submenu from the cached analysis snapshot of a text.
 * appendContextActions walks the snapshot's findings in a fixed order (ticket key, terminal
 * command, pull request, link, phone, dotted parts, card digits), opens a group for each finding
 * that is present, and adds rows through row(), which sets the symbol, the represented object and
 * the target. Titles go through shownValue or shownQueryValue, so masking, whitespace collapsing
 * and shortening change only what is displayed; each paste row's represented object keeps the raw
 * value. Masking is read from the hook on every call.
 */
#include "actions/context_action_rows.h"

#include "actions/link_targets.h"
#include "base/text.h"
#include "menu/menu_images.h"
#include "smartfolders/sensitive_masking.h"
#include "smartfolders/smart_folder_kind.h"
#include "smartfolders/text_analysis.h"
#include "texts/catalogue.h"

namespace corvane {

std::string ContextActionRows::shownValue(const std::string& value) const {
    // Masking runs on the whole value before it is collapsed and shortened, so a secret is
    // recognised while it is still complete; bidiSafe is applied last, to the text the title
    // actually shows.
    const std::string visible = masking() ? maskSensitiveData(value) : value;
    return bidiSafe(truncateMiddle(collapseWhitespace(visible), kTitleLimit, kTitleTail));
}

std::string ContextActionRows::shownQueryValue(const std::string& name, const std::string& value) const {
    if (!masking()) return shownValue(value);
    // The value is masked inside the text "name=value", so that a parameter name such as a token
    // or password name can make the masker hide the value. The prefix is then cut off again.
    const std::string prefix = name + "=";
    std::string masked = maskSensitiveData(prefix + value);
    // If the masked text no longer starts with the prefix, the masker rewrote part of "name="
    // itself and the prefix cannot be cut off cleanly, so the value is masked on its own instead.
    masked = masked.starts_with(prefix) ? masked.substr(prefix.size()) : maskSensitiveData(value);
    return bidiSafe(truncateMiddle(collapseWhitespace(masked), kTitleLimit, kTitleTail));
}

MenuItemPtr ContextActionRows::row(const std::string& title, MenuAction action, const char* symbol,
                                   std::string object) const {
    auto item = MenuItem::make(title, action);
    // A zero modifier mask keeps context rows from showing any shortcut modifiers.
    item->setKeyEquivalentModifierMask(0);
    item->setImage(menuSymbol(symbol));
    item->setRepresentedObject(std::move(object));
    // A target is set only when the hook exists; otherwise the row keeps whatever target
    // MenuItem::make gave it.
    if (hooks_.actionTarget) item->setTarget(hooks_.actionTarget());
    return item;
}

bool ContextActionRows::appendContextActions(const std::string& text, const std::string& representedObject,
                                             Menu& submenu, const ContextActionSelectors& selectors) const {
    const TextAnalysisSnapshot& snapshot = cache_.textAnalysisSnapshot(text);
    // Masking is read once here, so every title in this submenu agrees even if the setting changes
    // while the rows are built.
    const bool masked = masking();
    // A link can carry tokens in its query (a pull-request link may be the clip's own link): masked in
    // titles like any shown value, but never shortened, so the address stays recognisable.
    const auto linkTitle = [&](const Url& url) {
        return masked ? maskSensitiveData(url.absoluteString()) : url.absoluteString();
    };

    bool addedLeadingSeparator = false;
    bool addedGroup = false;
    // Opens the next group. The very first group gets a separator that parts it from the rows
    // already in the submenu, and each later group gets one more. A header is a disabled row
    // titled after the smart folder kind; the dotted-parts group passes nullopt and gets no
    // header.
    const auto openGroup = [&](std::optional<SmartFolderKind> header) {
        if (!addedLeadingSeparator) {
            submenu.addItem(MenuItem::separator());
            addedLeadingSeparator = true;
        }
        if (addedGroup) submenu.addItem(MenuItem::separator());
        if (header) {
            auto item = MenuItem::make(localizedTitle(*header));
            item->setEnabled(false);
            submenu.addItem(item);
        }
        addedGroup = true;
    };
    const auto add = [&](const std::string& title, MenuAction action, const char* symbol,
                         std::string object) {
        submenu.addItem(row(title, action, symbol, std::move(object)));
    };

    if (snapshot.jiraIssueKey) {
        const std::string& key = *snapshot.jiraIssueKey;
        openGroup(SmartFolderKind::tickets);
        // Without a configured ticket base there is no address, so only the paste-key row below is
        // added.
        if (auto url = jiraIssueURLForLink(key, snapshot.url, bases_)) {
            // The open row is offered only for http and https addresses. It carries the owner's
            // identifier rather than the URL, so the action finds the ticket again from the owner.
            // The paste-link row is added for any scheme.
            if (linkOpening(*url) == LinkOpening::openInBrowser)
                add(texts::actionOpenJiraIssueFormat(linkTitle(*url)), selectors.openJiraIssue, "ticket",
                    representedObject);
            add(texts::actionPasteJiraLinkFormat(linkTitle(*url)), MenuAction::pasteContextValue,
                "doc.on.clipboard", url->absoluteString());
        }
        add(texts::actionPasteJiraKeyFormat(key), MenuAction::pasteContextValue, "ticket", key);
    }

    if (snapshot.terminalCommand) {
        openGroup(SmartFolderKind::terminalCommands);
        add(texts::actionRunInTerminal(), MenuAction::runTerminalCommand, "play.fill",
            *snapshot.terminalCommand);
        add(texts::actionOpenInTerminal(), MenuAction::openTerminalCommand, "terminal",
            *snapshot.terminalCommand);
    }

    if (snapshot.pullRequestID) {
        const std::string& number = *snapshot.pullRequestID;
        openGroup(SmartFolderKind::pullRequests);
        // Same pattern as the ticket group: the open row needs an http or https address, the
        // paste-link row needs only an address, and the paste-number row is always added.
        if (auto url = pullRequestURLForLink(number, snapshot.url, bases_)) {
            if (linkOpening(*url) == LinkOpening::openInBrowser)
                add(texts::actionOpenPullRequestFormat(linkTitle(*url)), selectors.openPullRequest,
                    "arrow.up.right.square", representedObject);
            add(texts::actionPastePullRequestLinkFormat(linkTitle(*url)), MenuAction::pasteContextValue,
                "doc.on.clipboard", url->absoluteString());
        }
        add(texts::actionPasteIssueNumberFormat(number), MenuAction::pasteContextValue,
            "arrow.triangle.branch", number);
    }

    if (snapshot.url) {
        // Only web and mail links are handed to the desktop; any other scheme keeps its paste rows.
        const LinkOpening opening = linkOpening(*snapshot.url);
        const bool isMail = opening == LinkOpening::composeEmail;
        openGroup(isMail ? SmartFolderKind::emails : SmartFolderKind::links);
        if (isMail)
            add(texts::actionComposeEmail(), selectors.openURL, "envelope", representedObject);
        else if (opening == LinkOpening::openInBrowser)
            add(texts::actionOpenInBrowser(), selectors.openURL, "link", representedObject);
        // An empty host or last segment would only add a row that pastes nothing, so it is
        // skipped.
        if (snapshot.urlHost && !snapshot.urlHost->empty())
            add(texts::actionPasteUrlDomainFormat(shownValue(*snapshot.urlHost)),
                MenuAction::pasteContextValue, "network", *snapshot.urlHost);
        if (snapshot.urlLastSegment && !snapshot.urlLastSegment->empty())
            add(texts::actionPasteUrlLastSegmentFormat(shownValue(*snapshot.urlLastSegment)),
                MenuAction::pasteContextValue, "doc.on.clipboard", *snapshot.urlLastSegment);
        // The count is compared before it is incremented: with kMaxQueryRows 20, parameters 0 to
        // 19 get rows and the loop stops at the 21st. Each title shows the masked value, but the
        // row pastes the raw parameter.value.
        std::size_t queryRows = 0;
        for (const QueryParameter& parameter : snapshot.urlQueryParameters) {
            if (queryRows++ == kMaxQueryRows) break;
            add(texts::actionPasteUrlQueryParamFormat(shownValue(parameter.name),
                                                      shownQueryValue(parameter.name, parameter.value)),
                MenuAction::pasteContextValue, "slider.horizontal.3", parameter.value);
        }
    }

    if (snapshot.phone) {
        const std::string& phone = *snapshot.phone;
        openGroup(SmartFolderKind::phones);
        add(texts::actionCallNumber(), selectors.callPhoneNumber, "phone.fill", representedObject);
        add(texts::actionPastePhoneNumberFormat(shownValue(phone)), MenuAction::pasteContextValue, "phone",
            phone);
        // The digits, country and local rows depend on a non-empty digit form. The country code is
        // shown as it is, neither masked nor shortened.
        if (snapshot.phoneDigits && !snapshot.phoneDigits->empty()) {
            const std::string& digits = *snapshot.phoneDigits;
            add(texts::actionPastePhoneDigitsFormat(shownValue(digits)), MenuAction::pasteContextValue,
                "number", digits);
            if (snapshot.phoneCountryCode)
                add(texts::actionPastePhoneCountryFormat(*snapshot.phoneCountryCode),
                    MenuAction::pasteContextValue, "flag", *snapshot.phoneCountryCode);
            if (snapshot.phoneLocalNumber && !snapshot.phoneLocalNumber->empty())
                add(texts::actionPastePhoneLocalFormat(shownValue(*snapshot.phoneLocalNumber)),
                    MenuAction::pasteContextValue, "phone.connection", *snapshot.phoneLocalNumber);
        }
    }

    // A single part would only repeat the whole text, so at least two parts are needed.
    if (snapshot.dotParts && snapshot.dotParts->size() >= 2) {
        openGroup(std::nullopt);
        std::int64_t position = 0;
        for (const std::string& part : *snapshot.dotParts) {
            // The position is 1-based in titles. It is checked before the increment, so at most
            // kMaxDotPartRows rows are added: when the position reaches 20, the loop stops.
            if (static_cast<std::size_t>(position) == kMaxDotPartRows) break;
            ++position;
            add(texts::actionPasteDotPartFormat(position, shownValue(part)), MenuAction::pasteContextValue,
                "ellipsis.circle", part);
        }
    }

    if (snapshot.cardDigits) {
        const std::string& digits = *snapshot.cardDigits;
        openGroup(SmartFolderKind::cards);
        add(texts::actionPasteCardDigitsFormat(shownValue(digits)), MenuAction::pasteContextValue,
            "number.square", digits);
        // The grouped row is added only when grouping changes the text, so two rows never paste
        // the same value.
        if (const std::string grouped = groupedByFour(digits); grouped != digits)
            add(texts::actionPasteCardGroupedFormat(shownValue(grouped)), MenuAction::pasteContextValue,
                "creditcard", grouped);
    }

    // The result is true when at least one group was opened, and so whenever any row or separator
    // was added.
    return addedGroup;
}

}  // namespace corvane
