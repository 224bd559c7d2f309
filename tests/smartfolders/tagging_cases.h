// Texts and the content tags the whole registry gives each, listed in the order a recorded clip
// stores them. Shared by the registry's unit test and the desktop test that copies each text.
#pragma once

#include <string>
#include <vector>

namespace corvane::testing {

// One row holds the raw text as copied and the raw values of its expected tags. The registry test
// trims the text and compares the tags as a set.
struct TaggingCase {
    std::string text;
    std::vector<std::string> tags;
};

// The table is built once on the first call as a function-local static, so every caller shares one
// vector, and the inline function can sit in a header included by several test files.
inline const std::vector<TaggingCase>& taggingCases() {
    // Rows with no tags, such as "J. Smith", "Hong Kong" and the long sentence, fix texts that
    // must stay untagged. "UTF-8" shows that a word shaped like an issue key is tagged as one.
    static const std::vector<TaggingCase> cases = {
        {"https://example.com/docs", {"url"}},
        {"jane.doe@example.com", {"email"}},
        {"+1 415 555 2671", {"phone"}},
        {"14.03.2026", {"date"}},
        {"tomorrow at 5pm", {"date"}},
        {"1600 Pennsylvania Avenue NW, Washington, DC 20500", {"address"}},
        {"4111 1111 1111 1111", {"card"}},
        {"card 4111111111111111 phone (415) 555-2671", {"card"}},
        {"#1e90ff", {"color"}},
        {"rgb(255, 128, 0)", {"color"}},
        {"Grace Hopper", {"name"}},
        {"Dr Watson", {"name"}},
        {"J. Smith", {}},
        {"Hong Kong", {}},
        {"DE89370400440532013000", {"iban"}},
        {"192.168.1.1", {"ip"}},
        {"123e4567-e89b-12d3-a456-426614174000", {"uuid"}},
        {"https://example.com/items/123e4567-e89b-12d3-a456-426614174000", {"url"}},
        {"{\"id\": 42, \"tags\": [\"a\", \"b\"]}", {"json", "code"}},
        {"PROJ-123", {"ticket", "jiraIssue"}},
        {"UTF-8", {"ticket", "jiraIssue"}},
        {"https://github.com/org/repo/issues/12", {"ticket", "url"}},
        {"https://acme.atlassian.net/browse/PROJ-7", {"ticket", "url", "jiraIssue"}},
        {"https://github.com/org/repo/pull/17", {"pullRequest", "url"}},
        {"PR #42", {"pullRequest"}},
        {"git status", {"terminalCommand"}},
        {"  ls -la\n", {"terminalCommand"}},
        {"const x = 1;", {"code"}},
        {"first line\nsecond line", {"multiline"}},
        {"Ada Lovelace\nhttps://example.com", {"multiline"}},
        {"{\n  \"a\": 1\n}", {"json", "code", "multiline"}},
        {"The meeting moved to next Friday at 5pm, see https://example.com/agenda for the details", {}},
        {"Just a plain sentence about nothing much.", {}},
    };
    return cases;
}

}  // namespace corvane::testing
