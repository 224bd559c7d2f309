/*
 * Tests the two enumerations behind smart folders. Each ClipboardAutoTag and SmartFolderKind turns
 * into its raw string and back, and the raw strings are distinct. Each folder kind also has a
 * symbol name, a title and a description. Tags and kinds spell their raw values differently, as
 * "ip" against "ipAddresses", and each parser accepts only its own spelling.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "smartfolders/clipboard_auto_tag.h"
#include "smartfolders/smart_folder_kind.h"

namespace corvane {
namespace {

TEST(ClipboardAutoTag, EveryTagReadsBackFromItsRawValue) {
    std::set<std::string> raws;
    for (auto tag : kAllClipboardAutoTags) {
        raws.insert(std::string(rawValue(tag)));
        EXPECT_EQ(clipboardAutoTagFromRaw(rawValue(tag)), tag);
    }
    // In a set a repeated raw value would count once, so 20 here means 20 distinct strings.
    EXPECT_EQ(raws.size(), 20u);
    EXPECT_EQ(rawValue(ClipboardAutoTag::pullRequest), "pullRequest");
    EXPECT_EQ(rawValue(ClipboardAutoTag::terminalCommand), "terminalCommand");
}

TEST(ClipboardAutoTag, OnlyTheExactRawValueReadsAsATag) {
    // Matching is exact: other case, surrounding spaces, the empty string and the folder spellings
    // are all refused.
    for (const char* text : {"Url", "URL", " url", "url ", "", "ipAddresses", "screenshots"})
        EXPECT_FALSE(clipboardAutoTagFromRaw(text).has_value()) << text;
    EXPECT_EQ(clipboardAutoTagFromRaw("url"), ClipboardAutoTag::url);
    EXPECT_EQ(clipboardAutoTagFromRaw("ip"), ClipboardAutoTag::ip);
    EXPECT_EQ(clipboardAutoTagFromRaw("screenshot"), ClipboardAutoTag::screenshot);
}

TEST(SmartFolderKind, KindsAreListedInDeclarationOrderAndReadBack) {
    // The two ends fix the declaration order, with screenshots first and ipAddresses last.
    EXPECT_EQ(kAllSmartFolderKinds.front(), SmartFolderKind::screenshots);
    EXPECT_EQ(kAllSmartFolderKinds.back(), SmartFolderKind::ipAddresses);
    std::set<std::string> raws;
    for (auto kind : kAllSmartFolderKinds) {
        raws.insert(std::string(rawValue(kind)));
        EXPECT_EQ(smartFolderKindFromRaw(rawValue(kind)), kind);
    }
    EXPECT_EQ(raws.size(), 17u);
    EXPECT_EQ(smartFolderKindFromRaw("ipAddresses"), SmartFolderKind::ipAddresses);
    EXPECT_FALSE(smartFolderKindFromRaw("ip").has_value());
    EXPECT_FALSE(smartFolderKindFromRaw("screenshot").has_value());
    EXPECT_EQ(smartFolderKindFromRaw("screenshots"), SmartFolderKind::screenshots);
}

TEST(SmartFolderKind, EachKindHasItsSymbolAndCatalogueTexts) {
    struct Case {
        SmartFolderKind kind;
        const char* symbol;
    };
    const Case cases[] = {
        {SmartFolderKind::screenshots, "camera.viewfinder"},
        {SmartFolderKind::images, "photo.on.rectangle.angled"},
        {SmartFolderKind::tickets, "ticket"},
        {SmartFolderKind::pullRequests, "arrow.triangle.branch"},
        {SmartFolderKind::code, "curlybraces"},
        {SmartFolderKind::terminalCommands, "terminal"},
        {SmartFolderKind::cards, "creditcard"},
        {SmartFolderKind::colors, "paintpalette"},
        {SmartFolderKind::names, "person.text.rectangle"},
        {SmartFolderKind::emails, "envelope"},
        {SmartFolderKind::links, "link"},
        {SmartFolderKind::phones, "phone"},
        {SmartFolderKind::dates, "calendar"},
        {SmartFolderKind::addresses, "house"},
        {SmartFolderKind::uuids, "number"},
        {SmartFolderKind::ibans, "building.columns"},
        {SmartFolderKind::ipAddresses, "network"},
    };
    std::set<std::string> titles;
    for (const auto& c : cases) {
        // Each of the 17 kinds is checked against its own symbol name.
        EXPECT_EQ(systemImage(c.kind), c.symbol) << rawValue(c.kind);
        const std::string title = localizedTitle(c.kind);
        EXPECT_FALSE(title.empty()) << rawValue(c.kind);
        // The description only has to differ from the title, and 17 distinct titles mean no two
        // kinds share one.
        EXPECT_NE(localizedDescription(c.kind), title) << rawValue(c.kind);
        titles.insert(title);
    }
    EXPECT_EQ(titles.size(), 17u);
    EXPECT_EQ(localizedTitle(SmartFolderKind::links), "Links");
    EXPECT_EQ(localizedDescription(SmartFolderKind::links), "Web addresses");
}

}  // namespace
}  // namespace corvane
