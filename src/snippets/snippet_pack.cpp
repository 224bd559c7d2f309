/*
 * Holds the fixed tables of the six built-in packs and turns a pack into library data. Each table
 * is a list of title and text rows; rowsOf picks the table for a pack, snippets() turns its rows
 * into Snippets with fresh ids, and makeGroup wraps them in one group tagged with the pack's raw
 * value, group id and table version. rawValue and snippetPackFromRaw map between the enum and the
 * text stored in the library file. localizedTitle and localizedDescription look the pack up in the
 * text tables by that same raw value.
 */
#include "snippets/snippet_pack.h"

#include "snippets/snippet_text_rules.h"
#include "texts/case_texts.h"

namespace corvane {
namespace {

// One table entry before it becomes a Snippet: the title shown and the text inserted.
struct PackRow {
    std::string title;
    std::string text;
};

// Concatenates `piece` `count` times; a count of zero or less gives an empty string.
std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// Rows whose title is the text itself.
std::vector<PackRow> titledByText(std::initializer_list<std::string> texts) {
    // Each row uses the same string as both title and text.
    std::vector<PackRow> rows;
    for (const std::string& text : texts) rows.push_back({text, text});
    return rows;
}

// 14 rows. Edits here reach groups already installed only when packVersion for asciiMoods is
// raised, since a current group is only renamed at load.
std::vector<PackRow> asciiMoodRows() {
    return titledByText({
        "\u00AF\\_(\u30C4)_/\u00AF",                                  // ¯\_(ツ)_/¯
        "( \u2022_\u2022)>\u2310\u25A0-\u25A0",                       // ( •_•)>⌐■-■
        "(\u2310\u25A0_\u25A0)",                                      // (⌐■_■)
        "(\u256F\u00B0\u25A1\u00B0)\u256F\uFE35 \u253B\u2501\u253B",  // (╯°□°)╯︵ ┻━┻
        "\u252C\u2500\u252C \u30CE( \u309C-\u309C\u30CE)",            // ┬─┬ ノ( ゜-゜ノ)
        // ┻━┻ ︵ヽ(`Д´)ﾉ︵ ┻━┻
        "\u253B\u2501\u253B \uFE35\u30FD(`\u0414\u00B4)\uFF89\uFE35 \u253B\u2501\u253B",
        "(\u30CE\u0CA0\u76CA\u0CA0)\u30CE\u5F61\u253B\u2501\u253B",  // (ノಠ益ಠ)ノ彡┻━┻
        "\u10DA(\u0CA0\u76CA\u0CA0\u10DA)",                          // ლ(ಠ益ಠლ)
        "\u0F3C \u3064 \u25D5_\u25D5 \u0F3D\u3064",                  // ༼ つ ◕_◕ ༽つ
        "\u1559(\u21C0\u2038\u21BC\u2036)\u1557",                    // ᕙ(⇀‸↼‶)ᕗ
        "(\u0E07'\u0300-'\u0301)\u0E07",                             // (ง'̀-'́)ง
        "\u1555( \u141B )\u1557",                                    // ᕕ( ᐛ )ᕗ
        "\u30D8( ^o^)\u30CE\uFF3C(^_^ )",                            // ヘ( ^o^)ノ＼(^_^ )
        "\u0295\u3063\u2022\u1D25\u2022\u0294\u3063",                // ʕっ•ᴥ•ʔっ
    });
}

// 14 single-arrow rows, each titled by the arrow itself.
std::vector<PackRow> arrowRows() {
    return titledByText({"\u2192", "\u2190", "\u2191", "\u2193", "\u2194", "\u2195", "\u2197", "\u2198",
                         "\u21D2", "\u21D0", "\u21D4", "\u279C", "\u27A4", "\u27F6"});
}

// Eight rows whose title is the whole text, emoji included.
std::vector<PackRow> statusRows() {
    return titledByText({
        "\u2705 Done",
        "\U0001F7E1 In progress",
        "\U0001F534 Blocked",
        "\u26A0\uFE0F Needs attention",
        "\U0001F440 Ready for review",
        "\U0001F680 Ready to ship",
        "\U0001F9EA Testing",
        "\u23F3 Waiting",
    });
}

// Unlike the titledByText tables, these titles come from defaultSnippetTitle, the same rule the
// store applies to a user snippet added without a title.
std::vector<PackRow> codeReviewRows() {
    std::vector<PackRow> rows;
    for (const char* text : {
             "Looks good to me \u2014 LGTM \u2705",
             "Could we simplify this part?",
             "Is this case covered by tests?",
             "What happens when this value is nil?",
             "This looks like a breaking change.",
             "Nit: naming could be a little clearer.",
             "Blocking:",
             "Non-blocking suggestion:",
         }) {
        // The same text feeds both the title rule and the snippet text.
        rows.push_back({defaultSnippetTitle(text), text});
    }
    return rows;
}

// The only table with titles chosen apart from the text.
std::vector<PackRow> testDataRows() {
    return {
        {"Email", "test@example.com"},
        {"URL", "https://example.com"},
        {"IPv4", "127.0.0.1"},
        {"Hostname", "localhost"},
        {"UUID", "550e8400-e29b-41d4-a716-446655440000"},
        {"Lorem ipsum", "Lorem ipsum dolor sit amet."},
        {"Name", "John Doe"},
        {"Phone", "+1 202-555-0100"},
    };
}

// The two plain rules are 20 characters long; the corner rows put 18 rules between two corners, so
// they are 20 characters wide too and line up with them.
std::vector<PackRow> dividerRows() {
    return titledByText({
        repeated("\u2500", 20),
        repeated("\u2501", 20),
        "\u2022\u2022\u2022",
        "\u00B7\u00B7\u00B7",
        "\u25C6 \u25C6 \u25C6",
        "\u250C" + repeated("\u2500", 18) + "\u2510",
        "\u2514" + repeated("\u2500", 18) + "\u2518",
        repeated("\u2550", 20),
    });
}

// Every enumerator has a case; the empty result after the switch covers a value outside the enum,
// which gives a pack with no snippets.
std::vector<PackRow> rowsOf(SnippetPack pack) {
    switch (pack) {
        case SnippetPack::asciiMoods:
            return asciiMoodRows();
        case SnippetPack::arrows:
            return arrowRows();
        case SnippetPack::statuses:
            return statusRows();
        case SnippetPack::codeReview:
            return codeReviewRows();
        case SnippetPack::testData:
            return testDataRows();
        case SnippetPack::dividers:
            return dividerRows();
    }
    return {};
}

}  // namespace

// These strings are written into the library as pack ids, so renaming one would leave installed
// groups naming no pack. A value outside the enum falls back to "asciiMoods".
std::string_view rawValue(SnippetPack pack) {
    switch (pack) {
        case SnippetPack::asciiMoods:
            return "asciiMoods";
        case SnippetPack::arrows:
            return "arrows";
        case SnippetPack::statuses:
            return "statuses";
        case SnippetPack::codeReview:
            return "codeReview";
        case SnippetPack::testData:
            return "testData";
        case SnippetPack::dividers:
            return "dividers";
    }
    return "asciiMoods";
}

// Exact, case-sensitive match against each pack's raw value: "arrows" gives arrows, while "Arrows"
// or an unknown id gives none.
std::optional<SnippetPack> snippetPackFromRaw(std::string_view raw) {
    for (SnippetPack pack : kAllSnippetPacks) {
        if (rawValue(pack) == raw) return pack;
    }
    return std::nullopt;
}

// Every other pack is at version 1.
std::int64_t packVersion(SnippetPack pack) {
    // asciiMoods is on its third table; raising a version rebuilds installed groups at the next load.
    return pack == SnippetPack::asciiMoods ? 3 : 1;
}

// Falls back to the raw value when the text tables have no title, so a missing translation shows
// "codeReview" rather than an empty name.
std::string localizedTitle(SnippetPack pack) {
    return texts::snippetPackTitle(rawValue(pack)).value_or(std::string(rawValue(pack)));
}

std::string localizedDescription(SnippetPack pack) {
    // No description found gives an empty string.
    return texts::snippetPackDescription(rawValue(pack)).value_or(std::string());
}

// Rows come from a temporary table that lives for the loop, so moving its strings out is fine;
// each Snippet::make call gives a new id, so two calls for the same pack give different ids.
std::vector<Snippet> snippets(SnippetPack pack) {
    std::vector<Snippet> out;
    for (PackRow& row : rowsOf(pack)) out.push_back(Snippet::make(std::move(row.title), std::move(row.text)));
    return out;
}

// Returns a one-element list. The group's name is the localized title at build time, and the store
// renames it later when the language changes.
std::vector<SnippetGroup> makeGroup(SnippetPack pack) {
    SnippetGroup group = SnippetGroup::make(localizedTitle(pack), snippets(pack));
    group.packID = std::string(rawValue(pack));
    group.packGroupID = std::string(kSnippetPackGroupID);
    group.packVersion = packVersion(pack);
    return {std::move(group)};
}

}  // namespace corvane
