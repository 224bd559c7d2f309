// The extension a saved file's name gets: added unless the name already ends in it, whatever the case,
// and added after any other dot the name holds.
#include <gtest/gtest.h>

#include "platform/file_dialogs.h"

namespace corvane {
namespace {

TEST(WithFileExtension, AddsTheExtensionUnlessTheNameEndsInIt) {
    struct Case {
        const char* chosen;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/ada/badge", "png", "/home/ada/badge.png"},
        {"/home/ada/badge.png", "png", "/home/ada/badge.png"},
        {"/home/ada/badge.PNG", "png", "/home/ada/badge.PNG"},
        {"/home/ada/badge.Png", "png", "/home/ada/badge.Png"},
        {"/home/ada/my.badge", "png", "/home/ada/my.badge.png"},
        {"/home/ada/badge.jpg", "png", "/home/ada/badge.jpg.png"},
        {"/home/ada/badge.pngx", "png", "/home/ada/badge.pngx.png"},
        {"/home/ada/badge.", "png", "/home/ada/badge.png"},
        {"/home/ada/Pictures.png/badge", "png", "/home/ada/Pictures.png/badge.png"},
        {"/home/ada/library", "json", "/home/ada/library.json"},
        {"/home/ada/library.JSON", "json", "/home/ada/library.JSON"},
        {"/home/ada/work notes v1.2", "json", "/home/ada/work notes v1.2.json"},
        {"/home/ada/library.json.bak", "json", "/home/ada/library.json.bak.json"},
        {"/home/ada/Gruppe \u00e9t\u00e9.txt", "json", "/home/ada/Gruppe \u00e9t\u00e9.txt.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(withFileExtension(c.chosen, c.extension), std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace corvane
