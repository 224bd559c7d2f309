// The filters the sections apply while a query is typed.
#include <gtest/gtest.h>

#include "menu/menu_search_filters.h"
#include "rows_fixture.h"

namespace corvane::testing_rows {
namespace {

// Turns clips into comparable strings, writing "<image>" for any clip with PNG data.
std::vector<std::string> texts(const std::vector<RecentClipboardEntry>& clips) {
    std::vector<std::string> out;
    for (const auto& c : clips) out.push_back(c.imagePNGData ? "<image>" : c.text);
    return out;
}

// An empty or blank query keeps every clip; otherwise the trimmed query matches regardless of
// accents and case. Digits hidden by masking, which is on when the key is absent, cannot be found,
// and an image is found by its title words or its size.
TEST(MenuSearchFilters, ClipsMatchTheirSearchedText) {
    struct Case {
        std::string query;
        std::optional<bool> masking;
        std::vector<std::string> kept;
    };
    const std::vector<RecentClipboardEntry> clips = {textClip(1, "Café au lait"),
                                                     textClip(2, "card 4111 1111 1111 1111"),
                                                     textClip(3, "ROADMAP draft"), imageClip(4, 32, 16)};
    for (const auto& c : std::vector<Case>{
             {"", std::nullopt, {"Café au lait", "card 4111 1111 1111 1111", "ROADMAP draft", "<image>"}},
             {"   \n",
              std::nullopt,
              {"Café au lait", "card 4111 1111 1111 1111", "ROADMAP draft", "<image>"}},
             {"  cafe ", std::nullopt, {"Café au lait"}},  // accents and case do not matter
             {"roadmap", std::nullopt, {"ROADMAP draft"}},
             {"4111", std::nullopt, {}},  // masked while masking is on
             {"4111", true, {}},
             {"4111", false, {"card 4111 1111 1111 1111"}},
             {"32 × 16", std::nullopt, {"<image>"}},  // an image by its title
             {"image", std::nullopt, {"<image>"}},
         }) {
        RowsFixture f;
        // Written only when the case sets it, so nullopt reads an absent key.
        if (c.masking) f.defaults.set("sensitiveDataMaskingEnabled", *c.masking);
        auto rows = f.rows();
        EXPECT_EQ(texts(filteredRecentClipboard(clips, c.query, rows)), c.kept) << c.query;
    }
}

// filteredSnippets looks at text only, so "Deploy", whose text is docker compose up, is dropped;
// folder candidates match on title or text, so both deploy snippets stay for "DEPLOY".
TEST(MenuSearchFilters, SnippetsMatchByTextAndFolderCandidatesByTitleOrText) {
    const std::vector<Snippet> snippets = {snippet(1, "Deploy", "docker compose up"),
                                           snippet(2, "Other", "deploy.sh")};
    auto titles = [](const auto& list) {
        std::vector<std::string> out;
        for (const auto& s : list) out.push_back(s.title);
        return out;
    };
    EXPECT_EQ(titles(filteredSnippets(snippets, "deploy")), std::vector<std::string>{"Other"});
    EXPECT_EQ(titles(filteredSnippets(snippets, "")), (std::vector<std::string>{"Deploy", "Other"}));

    const std::vector<SmartFolderMenuCandidate> candidates = {
        {SmartFolderMenuSource::root(snippets[0]), 0},
        SmartFolderRows::groupSnippetCandidate(snippets[1], uuidOf(2001)),
        {SmartFolderMenuSource::root(snippet(3, "Build", "make all")), 0}};
    std::vector<std::string> kept;
    for (const auto& c : filteredSmartFolderCandidates(candidates, "DEPLOY"))
        kept.push_back(c.source.rootSnippet() ? c.source.rootSnippet()->title
                                              : c.source.groupSnippet()->snippet.title);
    EXPECT_EQ(kept, (std::vector<std::string>{"Deploy", "Other"}));
}

}  // namespace
}  // namespace corvane::testing_rows
