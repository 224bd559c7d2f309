/*
 * Tests the generated text accessors against the lists in expected_entries.h: each reads its own
 * key, missing or broken texts fall back to the key, and the first read is kept and shared across
 * threads. Each accessor stores its text in a per-process slot filled on first read. Any scenario
 * that needs empty slots therefore runs in a re-executed copy of the program through
 * runInFreshProcess. Such a scenario collects its mismatches as text, and the copy reports them on
 * stderr. Only the first test reads slots in the main process, and it installs the English lookup
 * first.
 */
#include "texts/catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <thread>

#include "expected_entries.h"
#include "texts/embedded_string_tables.h"
#include "texts/localizer.h"
#include "texts/lookup.h"

namespace corvane {
namespace {

using texts::Localizer;
using texts::StringTable;

// Parsed once from the embedded "en" table. If none is found or parsing fails, the table is empty
// and the ASSERT_NE checks below fail on the first key.
const StringTable& englishCatalogueTable() {
    static const StringTable table = [] {
        for (const texts::EmbeddedStringTable& embedded : texts::embeddedStringTables()) {
            if (embedded.language == "en") return StringTable::parse(embedded.json).value_or(StringTable{});
        }
        return StringTable{};
    }();
    return table;
}

// Reads every entry from the English table, whatever language the test runs in. Every test of this
// process that reads entries installs it first; the same lookup each time, so order does not matter.
void useEnglish() {
    texts::setLookupForTesting([](std::string_view key) {
        static const Localizer english({englishCatalogueTable()});
        return english.localizedString(key);
    });
}

// Numbers are 41 plus their position and texts are "value" plus their position counted from one,
// so {number, text} gives {41, "value 2"}. Every argument differs, which makes swapped arguments
// show in the output.
Args sampleArgs(const std::vector<ArgKind>& kinds) {
    Args args;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == ArgKind::number) {
            args.emplace_back(std::int64_t{41 + static_cast<std::int64_t>(i)});
        } else {
            args.emplace_back("value " + std::to_string(i + 1));
        }
    }
    return args;
}

TEST(CatalogueTest, EveryEntryReadsTheTextOfItsOwnKey) {
    useEnglish();
    for (const PlainEntry& entry : plainEntries()) {
        ASSERT_NE(englishCatalogueTable().find(entry.key), nullptr) << entry.key;
        EXPECT_EQ(entry.accessor(), englishCatalogueTable().find(entry.key)->text) << entry.key;
    }
    for (const FormatEntry& entry : formatEntries()) {
        ASSERT_NE(englishCatalogueTable().find(entry.key), nullptr) << entry.key;
        Args args = sampleArgs(entry.kinds);
        // The expected value comes from formatText applied to the English text. Asserting that it
        // has a value makes an English text that does not fit its declared arguments fail here.
        auto expected = formatText(englishCatalogueTable().find(entry.key)->text, args);
        ASSERT_TRUE(expected.has_value()) << entry.key;
        EXPECT_EQ(entry.call(args), *expected) << entry.key;
    }
}

// Slots are filled once per process, so scenarios that need empty slots run in a fresh copy of this
// test program: the "threadsafe" death-test style re-executes it for the scenario alone. The
// scenario returns what went wrong; the copy reports it and exits with 1.
void runInFreshProcess(const std::function<std::vector<std::string>()>& scenario) {
    // The "threadsafe" style re-executes the test binary and runs only this death test, so the
    // scenario starts with empty slots. An exit code of 0 passes, and the empty regex accepts any
    // stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::string> problems = scenario();
            for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
            std::exit(problems.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Collects mismatches as text so the child process can report them through stderr and its exit
// code.
void expectEqual(std::vector<std::string>& problems, std::string_view what, const std::string& actual,
                 const std::string& expected) {
    if (actual != expected)
        problems.push_back(std::string(what) + ": \"" + actual + "\" instead of \"" + expected + "\"");
}

TEST(CatalogueTest, WithAnEmptyTableEveryEntryShowsItsKey) {
    runInFreshProcess([] {
        // A new Localizer with an empty table is built for each lookup, so every key comes back
        // unchanged.
        texts::setLookupForTesting(
            [](std::string_view key) { return Localizer({StringTable{}}).localizedString(key); });
        std::vector<std::string> problems;
        for (const PlainEntry& entry : plainEntries()) {
            expectEqual(problems, entry.key, entry.accessor(), std::string(entry.key));
        }
        for (const FormatEntry& entry : formatEntries()) {
            // Keys without a dot are literal English texts with placeholders. Their fallback is
            // the key filled with the arguments, checked separately below.
            if (entry.key.find('.') == std::string_view::npos) continue;  // literal keys, below
            expectEqual(problems, entry.key, entry.call(sampleArgs(entry.kinds)), std::string(entry.key));
        }
        // A key that is itself the English text is filled like a text.
        expectEqual(problems, "%lld / 4,000", texts::feedbackLengthFormat(12), "12 / 4,000");
        expectEqual(problems, "%lld/%lld", texts::unlockedCountFormat(5, 24), "5/24");
        expectEqual(problems, "%@ / %@", texts::progressFormat("1,200", "2,500"), "1,200 / 2,500");
        expectEqual(problems, "%lld", texts::integerFormat(40), "40");
        return problems;
    });
}

TEST(CatalogueTest, BrokenTranslationsOfFormatsShowTheirKey) {
    runInFreshProcess([] {
        // Each format is broken in its own way: a text placeholder where a number is expected, an
        // extra placeholder, valid reordered positions, and a literal key with the wrong
        // placeholder type.
        auto table = StringTable::parse(R"json({
            "menu.moreClipboardItems.format": {"comment": "c", "text": "%@ more"},
            "review.prompt.topItem.format": {"comment": "c", "text": "%ld. %@ (%ld) %@"},
            "settings.snippets.importComplete.format": {"comment": "c", "text": "%2$ld groups, %1$ld snippets"},
            "%lld / 4,000": {"comment": "c", "text": "%@ / 4.000"}
        })json");
        texts::setLookupForTesting(
            [table = *table](std::string_view key) { return Localizer({table}).localizedString(key); });
        std::vector<std::string> problems;
        expectEqual(problems, "wrong type", texts::menuMoreClipboardItemsFormat(3),
                    "menu.moreClipboardItems.format");
        expectEqual(problems, "extra placeholder", texts::reviewPromptTopItemFormat(1, "Hello", 4),
                    "review.prompt.topItem.format");
        // Reordered positional placeholders still fit the arguments, so the translated text is
        // used and not the key.
        expectEqual(problems, "reordered", texts::settingsSnippetsImportCompleteFormat(5, 2),
                    "2 groups, 5 snippets");
        // A broken literal key falls back to its key filled with the argument, "12 / 4,000".
        expectEqual(problems, "literal key", texts::feedbackLengthFormat(12), "12 / 4,000");
        return problems;
    });
}

TEST(CatalogueTest, ConcurrentFirstReadsLookUpOnce) {
    runInFreshProcess([] {
        // The counts and their mutex are shared pointers, so the lookup lambda stays valid
        // wherever the installed lookup is kept.
        auto counts = std::make_shared<std::map<std::string, int>>();
        auto countsMutex = std::make_shared<std::mutex>();
        texts::setLookupForTesting([counts, countsMutex](std::string_view key) {
            std::lock_guard lock(*countsMutex);
            ++(*counts)[std::string(key)];
            return "text of " + std::string(key);
        });

        constexpr int kThreads = 8;
        // The latch releases all eight threads at once, so their first reads of the same slot
        // overlap as closely as possible.
        std::latch start(kThreads);
        std::vector<const std::string*> seen(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                // Keeps the address of the returned reference. Equal addresses show that every
                // thread was handed the same slot.
                seen[i] = &texts::feedbackErrorSend();
            });
        }
        for (std::thread& thread : threads) thread.join();

        std::vector<std::string> problems;
        if ((*counts)["feedback.error.send"] != 1) {
            problems.push_back(std::to_string((*counts)["feedback.error.send"]) + " lookups instead of 1");
        }
        for (const std::string* text : seen) {
            if (text != seen.front()) problems.push_back("threads saw different slots");
        }
        expectEqual(problems, "text", *seen.front(), "text of feedback.error.send");
        return problems;
    });
}

TEST(CatalogueTest, AnEntryKeepsTheTextOfItsFirstRead) {
    runInFreshProcess([] {
        // The lookup is replaced after a read: a slot that was already filled must not call the
        // lookup again, while a slot read for the first time uses the new one.
        texts::setLookupForTesting([](std::string_view) { return std::string("first table"); });
        std::string before = texts::menuClipsHeader();
        int laterLookups = 0;
        texts::setLookupForTesting([&laterLookups](std::string_view) {
            ++laterLookups;
            return std::string("second table");
        });
        std::vector<std::string> problems;
        expectEqual(problems, "before", before, "first table");
        expectEqual(problems, "after the table changed", texts::menuClipsHeader(), "first table");
        if (laterLookups != 0) problems.push_back("a read entry was looked up again");
        expectEqual(problems, "an entry read only now", texts::menuSnippetsHeader(), "second table");
        return problems;
    });
}

TEST(CatalogueTest, TheEnvironmentChoosesTheLanguage) {
    runInFreshProcess([] {
        // No table exists for this language, so the entries are English.
        setenv("LANGUAGE", "xx_YY", 1);
        std::vector<std::string> problems;
        expectEqual(problems, "plain entry", texts::actionQuit(),
                    englishCatalogueTable().find("action.quit")->text);
        expectEqual(problems, "format entry", texts::menuMoreClipboardItemsFormat(7),
                    *formatText(englishCatalogueTable().find("menu.moreClipboardItems.format")->text,
                                {std::int64_t{7}}));
        return problems;
    });
}

}  // namespace
}  // namespace corvane
