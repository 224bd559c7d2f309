// The clipboard's text as the menus and the hot keys take it: trimmed, nothing for a copy with no text
// or only white space, from the capture's read of the change; a change not read yet is asked for once
// however often a caller that keeps its last ask looks.
#include "app/clipboard_text.h"

#include <gtest/gtest.h>

#include "assemblies_fixture.h"

namespace corvane {
namespace {

using testing::SimApp;
using testing::SimPasteRoad;

std::optional<std::string> stringOf(const std::optional<SharedText>& text) {
    return text ? std::optional<std::string>(text->str()) : std::nullopt;
}

TEST(ClipboardTextTest, TheTextIsTrimmedAndAskedForOncePerChangeByACallerThatKeepsItsAsk) {
    struct Case {
        const char* name;
        const char* copy;
        std::optional<std::string> expected;
        bool keepsAsk;
        std::size_t reads;  // how many times the answer comes for three looks
    };
    const Case cases[] = {
        {"text, asked once", "  the copy\n", "the copy", true, 1},
        {"text, every look asks", "  the copy\n", "the copy", false, 3},
        {"white space only", " \n\t ", std::nullopt, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimApp sim;
        SimPasteRoad road(sim);
        road.launch();
        auto& monitor = road.capture.pasteboardMonitor();
        sim.pasteboard.simulateCopyString(c.copy);

        std::vector<std::optional<std::string>> reads;
        std::optional<std::int64_t> askedFor;
        for (int look = 0; look < 3; ++look) {
            const auto now = trimmedClipboardText(
                monitor, road.ports.pasteboard,
                [&](const std::optional<SharedText>& read) { reads.push_back(stringOf(read)); },
                c.keepsAsk ? &askedFor : nullptr);
            EXPECT_FALSE(now.known) << "the capture has yet to read the change";
            EXPECT_FALSE(now.text);
        }
        EXPECT_TRUE(reads.empty()) << "never read on the main thread";
        sim.advance(1.0);
        EXPECT_EQ(reads, std::vector<std::optional<std::string>>(c.reads, c.expected));

        const auto known = trimmedClipboardText(monitor, road.ports.pasteboard, [&](const auto&) {
            ADD_FAILURE() << "asked for a text that is known";
        });
        EXPECT_TRUE(known.known);
        EXPECT_EQ(stringOf(known.text), c.expected);
    }
}

}  // namespace
}  // namespace corvane
