// The user's issue-tracker and pull-request base URLs: read from user defaults (with fallbacks for the
// tracker list), saved from the settings window, and the base that suits a given link.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/url.h"
#include "platform/application.h"
#include "platform/user_defaults.h"
#include "preferences/preferences.h"

namespace corvane {

class TrackerBaseURLs {
  public:
    static constexpr const char* kTicketTrackerBaseURLsKey = prefs::ticketTrackerBaseURLs.key();
    static constexpr const char* kPullRequestBaseURLsKey = prefs::pullRequestBaseURLs.key();
    static constexpr const char* kLegacyJiraBaseURLKey = prefs::legacyJiraBaseURL.key();
    static constexpr const char* kJiraBaseURLEnvironmentVariable = "CORVANE_JIRA_BASE_URL";

    // `rebuildMenu` runs after every save.
    TrackerBaseURLs(UserDefaults& defaults, const Application& application,
                    std::function<void()> rebuildMenu);

    // The stored tracker list when it holds a valid base; else the "jiraBaseURL" value; else the
    // environment variable; else empty. Nothing is cached: every call reads again.
    std::vector<Url> ticketTrackerBaseURLs() const;
    // The stored pull-request list (no fallback).
    std::vector<Url> pullRequestBaseURLs() const;

    // The base whose host equals the host of the text's first link or is a parent or child domain of
    // it; the first base when none is, or when there is no text or link.
    std::optional<Url> preferredTicketTrackerBaseURL(std::optional<std::string_view> text) const;
    std::optional<Url> preferredPullRequestBaseURL(std::optional<std::string_view> text) const;

    // The effective lists as absolute URL texts, for the settings window.
    std::vector<std::string> ticketTrackerBaseURLStrings() const;
    std::vector<std::string> pullRequestBaseURLStrings() const;
    static std::vector<std::string> baseURLStrings(const std::vector<Url>& urls);

    // Normalises the entries, drops those that are no base URL, stores the rest as a JSON array in
    // their order, then rebuilds the menu. An entry dropped is logged once: a later save of the same
    // list that still holds it says nothing more of it.
    void saveTicketTrackerBaseURLs(const std::vector<std::string>& texts);
    void savePullRequestBaseURLs(const std::vector<std::string>& texts);

  private:
    std::optional<std::vector<Url>> storedList(const char* key) const;
    void saveList(const char* key, const std::vector<std::string>& texts);

    UserDefaults& defaults_;
    const Application& application_;
    std::function<void()> rebuildMenu_;
    // By key, the entries the last save of that list left out (and logged).
    std::map<std::string, std::set<std::string>> leftOut_;
};

// The base among `bases` that suits `text` (see TrackerBaseURLs::preferredTicketTrackerBaseURL).
std::optional<Url> preferredBaseURL(const std::vector<Url>& bases, std::optional<std::string_view> text);
// The same, with the text's first link already found.
std::optional<Url> preferredBaseURLForLink(const std::vector<Url>& bases, const std::optional<Url>& link);

}  // namespace corvane
