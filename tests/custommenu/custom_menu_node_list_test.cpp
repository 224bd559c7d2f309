// The panel's shared list of rows: lists made from one another share the rows they do not change, a
// change never shows in another list, and rows no other list holds are changed where they are.
#include <gtest/gtest.h>

#include "custommenu/custom_menu_node_list.h"

namespace corvane::testing_custommenu {
namespace {

CustomMenuNode row(const std::string& title) {
    CustomMenuNode node;
    node.id = title;
    node.title = title;
    return node;
}

CustomMenuNodeList rows(int count, const std::string& prefix = "row ") {
    std::vector<CustomMenuNode> out;
    for (int i = 0; i < count; ++i) out.push_back(row(prefix + std::to_string(i)));
    return out;
}

std::vector<std::string> titles(const CustomMenuNodeList& list) {
    std::vector<std::string> out;
    for (const auto& node : list) out.push_back(node.title);
    return out;
}

TEST(CustomMenuNodeList, ListsMadeFromAListShareTheRowsTheyDoNotChange) {
    const CustomMenuNodeList list = rows(5);
    struct Case {
        const char* name;
        CustomMenuNodeList made;
        std::vector<std::string> titles;
        std::vector<std::size_t> sharedFrom;  // for each row, the row of `list` it is, or npos: a new row
    };
    constexpr auto kNew = std::string::npos;
    CustomMenuNodeList joined = list.slice(3, 2);
    joined.append(list.slice(0, 2));
    const std::vector<Case> cases = {
        {"a copy", list, {"row 0", "row 1", "row 2", "row 3", "row 4"}, {0, 1, 2, 3, 4}},
        {"one row replaced",
         list.replacing(2, row("new")),
         {"row 0", "row 1", "new", "row 3", "row 4"},
         {0, 1, kNew, 3, 4}},
        {"the first and the last replaced",
         list.replacing(0, row("first")).replacing(4, row("last")),
         {"first", "row 1", "row 2", "row 3", "last"},
         {kNew, 1, 2, 3, kNew}},
        {"a replaced row replaced again",
         list.replacing(1, row("one")).replacing(1, row("two")),
         {"row 0", "two", "row 2", "row 3", "row 4"},
         {0, kNew, 2, 3, 4}},
        {"a slice", list.slice(1, 3), {"row 1", "row 2", "row 3"}, {1, 2, 3}},
        {"slices joined", joined, {"row 3", "row 4", "row 0", "row 1"}, {3, 4, 0, 1}},
        {"out of range: nothing replaced", list.replacing(9, row("none")), titles(list), {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(titles(c.made), c.titles) << c.name;
        ASSERT_EQ(c.made.size(), c.sharedFrom.size()) << c.name;
        for (std::size_t i = 0; i < c.made.size(); ++i) {
            if (c.sharedFrom[i] == kNew)
                EXPECT_NE(c.made[i].title, list[i].title) << c.name << " row " << i;
            else
                EXPECT_EQ(&c.made[i], &list[c.sharedFrom[i]]) << c.name << " row " << i;
        }
    }
    // Nothing made from it changed the list.
    EXPECT_EQ(titles(list), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3", "row 4"}));
}

TEST(CustomMenuNodeList, ChangingEachRowChangesInPlaceOnlyRowsNoOtherListHolds) {
    const auto rename = [](CustomMenuNode& node, std::size_t index) {
        node.id = "root-" + std::to_string(index);
    };

    CustomMenuNodeList own = rows(3);
    const CustomMenuNode* before = &own[1];
    own = std::move(own).changingEach(rename);
    EXPECT_EQ(&own[1], before);  // no copy
    EXPECT_EQ(own[1].id, "root-1");

    // A list that shares one piece with a list kept elsewhere (a shown panel's): that piece is copied,
    // and the list kept elsewhere sees no change; the piece no one else holds is changed in place.
    const CustomMenuNodeList kept = rows(2, "kept ");
    CustomMenuNodeList mixed = rows(2, "own ");
    const CustomMenuNode* ownRow = &mixed[0];
    mixed.append(kept);
    mixed = std::move(mixed).changingEach(rename);
    EXPECT_EQ(&mixed[0], ownRow);
    EXPECT_NE(&mixed[2], &kept[0]);
    std::vector<std::string> ids;
    for (const auto& node : mixed) ids.push_back(node.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"root-0", "root-1", "root-2", "root-3"}));
    EXPECT_EQ(kept[0].id, "kept 0");
    EXPECT_EQ(kept[1].id, "kept 1");
}

// Rows two lists share are the same without being looked at; the others are compared.
TEST(CustomMenuNodeList, ListsThatShareRowsCompareByTheirOtherRows) {
    const CustomMenuNodeList list = rows(4);
    CustomMenuNode hint = row("hint");
    hint.presentation = CustomMenuNodePresentation::hint();
    const auto withHint = [&](const std::string& text) {
        CustomMenuNode node = hint;
        node.title = text;
        return list.replacing(0, node);
    };
    CustomMenuNodeList rejoined = list.slice(0, 2);
    rejoined.append(list.slice(2, 2));
    EXPECT_TRUE(rejoined.sharesRowsWith(list));
    EXPECT_TRUE(sameCustomMenuRows(list, rows(4)));  // equal rows of other stores
    EXPECT_TRUE(sameCustomMenuRows(list.replacing(2, row("row 2")), list));
    EXPECT_FALSE(sameCustomMenuRows(list.replacing(2, row("other")), list));
    EXPECT_FALSE(sameCustomMenuRows(list.slice(0, 3), list));
    EXPECT_FALSE(sameCustomMenuRows(withHint("one"), withHint("two")));
    EXPECT_TRUE(sameCustomMenuRowsButHintText(withHint("one"), withHint("two")));
    EXPECT_FALSE(withHint("one").sharesRowsWith(list));
}

}  // namespace
}  // namespace corvane::testing_custommenu
