/*
 * Reads the issue-tracker and pull-request base lists from user defaults, where each is a JSON
 * array of URL strings, and writes them back from the settings texts. Nothing is cached, so every
 * getter decodes the stored value again. The tracker list falls back to a single legacy value and
 * then to an environment variable. A base is chosen for a link by comparing hosts, and each save
 * runs the menu callback while per-key memory of dropped entries keeps their log lines from
 * repeating.
 */
#include "smartfolders/tracker_base_urls.h"

#include "base/json_fields.h"
#include "base/log.h"
#include "base/text.h"
#include "smartfolders/data_detector_tags.h"

namespace corvane {

TrackerBaseURLs::TrackerBaseURLs(UserDefaults& defaults, const Application& application,
                                 std::function<void()> rebuildMenu)
    : defaults_(defaults), application_(application), rebuildMenu_(std::move(rebuildMenu)) {}

std::optional<std::vector<Url>> TrackerBaseURLs::storedList(const char* key) const {
    const auto data = defaults_.optionalData(key);
    if (!data) return std::nullopt;
    const auto document = decodeJson(stringFromBytes(*data));
    if (!document || !document->is_array()) return std::nullopt;
    std::vector<Url> bases;
    for (const auto& entry : *document) {
        if (!entry.is_string()) return std::nullopt;
        if (auto url = normalizedBaseURL(entry.get<std::string>())) bases.push_back(std::move(*url));
    }
    return bases;
}

std::vector<Url> TrackerBaseURLs::ticketTrackerBaseURLs() const {
    // An empty or all-invalid stored list falls through to the legacy value, so saving an empty
    // list does not hide that value.
    if (auto stored = storedList(kTicketTrackerBaseURLsKey); stored && !stored->empty()) return *stored;
    auto single = [](const std::string& text) {
        std::vector<Url> bases;
        if (auto url = normalizedBaseURL(text)) bases.push_back(std::move(*url));
        return bases;
    };
    // A present legacy value stops the search even when it does not normalise: the result is then
    // empty and the environment variable is never read.
    if (auto legacy = defaults_.optionalString(kLegacyJiraBaseURLKey)) return single(*legacy);
    if (auto environment = application_.environment(kJiraBaseURLEnvironmentVariable))
        return single(*environment);
    return {};
}

std::vector<Url> TrackerBaseURLs::pullRequestBaseURLs() const {
    // Missing or unreadable data and an empty stored list all give an empty vector.
    return storedList(kPullRequestBaseURLsKey).value_or(std::vector<Url>{});
}

std::optional<Url> preferredBaseURL(const std::vector<Url>& bases, std::optional<std::string_view> text) {
    if (bases.empty()) return std::nullopt;
    if (!text) return bases.front();
    return preferredBaseURLForLink(bases, firstURL(*text));
}

std::optional<Url> preferredBaseURLForLink(const std::vector<Url>& bases, const std::optional<Url>& link) {
    if (bases.empty()) return std::nullopt;
    // A missing link, or a link without a host, selects the first base.
    const auto linkHost = link ? link->host() : std::nullopt;
    if (!linkHost) return bases.front();
    const std::string host = lowercased(*linkHost);
    for (const Url& base : bases) {
        const auto rawBaseHost = base.host();
        if (!rawBaseHost) continue;
        const std::string baseHost = lowercased(*rawBaseHost);
        // Hosts are compared lower-cased, and the leading "." keeps "badexample.com" from matching
        // "example.com". For link host "jira.example.com", a base "example.com" (parent) or
        // "x.jira.example.com" (child) matches. The first match in list order wins.
        if (host == baseHost || host.ends_with("." + baseHost) || baseHost.ends_with("." + host)) return base;
    }
    return bases.front();
}

std::optional<Url> TrackerBaseURLs::preferredTicketTrackerBaseURL(
    std::optional<std::string_view> text) const {
    return preferredBaseURL(ticketTrackerBaseURLs(), text);
}

std::optional<Url> TrackerBaseURLs::preferredPullRequestBaseURL(std::optional<std::string_view> text) const {
    return preferredBaseURL(pullRequestBaseURLs(), text);
}

std::vector<std::string> TrackerBaseURLs::baseURLStrings(const std::vector<Url>& urls) {
    std::vector<std::string> texts;
    texts.reserve(urls.size());
    for (const Url& url : urls) texts.push_back(url.absoluteString());
    return texts;
}

std::vector<std::string> TrackerBaseURLs::ticketTrackerBaseURLStrings() const {
    return baseURLStrings(ticketTrackerBaseURLs());
}

std::vector<std::string> TrackerBaseURLs::pullRequestBaseURLStrings() const {
    return baseURLStrings(pullRequestBaseURLs());
}

// loggedBefore refers to this key's set in leftOut_ and is created empty on the first save.
// leftOut gathers this save's rejects, logging each only once within the save and only if the
// previous save did not log it. For example, saving ["foo"] logs foo, then ["foo","bar"] logs only
// bar, then [] forgets both, and then ["foo"] logs foo again.
void TrackerBaseURLs::saveList(const char* key, const std::vector<std::string>& texts) {
    JsonValue array = JsonValue::array();
    auto& loggedBefore = leftOut_[key];
    std::set<std::string> leftOut;
    for (const std::string& text : texts) {
        // The text is trimmed before it is checked, and what is stored is the normalised absolute
        // string, not the typed text.
        const std::string entry = trimmed(text);
        if (auto url = normalizedBaseURL(entry)) {
            array.push_back(url->absoluteString());
        } else if (!entry.empty()) {
            // An empty row is a row the user has not filled in yet; anything else was meant as a base.
            // Said when it comes, not again at each save of the rows around it.
            if (leftOut.insert(entry).second && !loggedBefore.count(entry))
                logLine(logAreas::trackers,
                        std::string(key) + ": left out \"" + entry + "\": not a base URL with a host");
        }
    }
    loggedBefore = std::move(leftOut);
    try {
        // encodeJson runs before set, so when it throws the previously stored value stays as it
        // was.
        defaults_.set(key, bytesFromString(encodeJson(array)));
    } catch (const JsonEncodeError& error) {
        // Nothing is stored; the menu is rebuilt all the same.
        logError(logAreas::trackers, std::string(key) + " not stored: " + error.what());
    }
    // The callback runs whether or not storing succeeded, and an empty function is skipped.
    if (rebuildMenu_) rebuildMenu_();
}

void TrackerBaseURLs::saveTicketTrackerBaseURLs(const std::vector<std::string>& texts) {
    saveList(kTicketTrackerBaseURLsKey, texts);
}

void TrackerBaseURLs::savePullRequestBaseURLs(const std::vector<std::string>& texts) {
    saveList(kPullRequestBaseURLsKey, texts);
}

}  // namespace corvane
