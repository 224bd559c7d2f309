// The login item as an XDG autostart entry in a private folder: created, read back, switched off by the
// user, pointing at a program that is gone, and removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/files.h"
#include "platform/desktop/xdg_autostart_login_item.h"
#include "platform/desktop/xdg_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary root, removed on destruction, holding the autostart folder and
// a program whose path has a space, a dollar sign, a percent sign and double quotes.
class LoginItemTest : public ::testing::Test {
  protected:
    LoginItemTest() {
        std::string pattern = (fs::temp_directory_path() / "corvane-autostart-XXXXXX").string();
        root = mkdtemp(pattern.data());
        // A program whose path needs quoting in an Exec line.
        fs::create_directories(root / "my apps $HOME");
        program = root / "my apps $HOME" / "corvane 100%\"q\"";
        std::ofstream(program) << "#!/bin/sh\n";
        // Owner read, write and execute bits, so the file stands as a runnable program at its
        // path.
        fs::permissions(program, fs::perms::owner_all);
    }
    ~LoginItemTest() override { fs::remove_all(root); }

    // The autostart folder is not made by the fixture, so the first test also shows that
    // registering creates it.
    fs::path entry() const { return root / "autostart" / XdgAutostartLoginItem::kFileName; }

    fs::path root;
    fs::path program;
};

// The path read back from the written Exec line must equal the program's path exactly, so its
// quoting and escaping round-trip.
TEST_F(LoginItemTest, RegisteringWritesAnEntryThatStartsOurProgramAndUnregisteringRemovesIt) {
    XdgAutostartLoginItem item(entry(), "Corvane", program);
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);

    ASSERT_TRUE(item.registerItem().ok);
    ASSERT_TRUE(fs::exists(entry()));
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    auto text = readWholeFile(entry());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("[Desktop Entry]\nType=Application\nName=Corvane\n"), std::string::npos) << *text;
    EXPECT_EQ(XdgAutostartLoginItem::programOfEntry(*text), program.string());

    ASSERT_TRUE(item.unregisterItem().ok);
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    // Removing an entry that is already gone still reports success.
    EXPECT_TRUE(item.unregisterItem().ok);
}

TEST_F(LoginItemTest, TheStatusOfAnEntryTellsWhetherTheSessionWillStartUs) {
    struct Case {
        const char* what;
        std::string text;
        LoginItemStatus expected;
    };
    // A switch-off key gives requiresApproval, while an Exec line that is missing, outside the
    // Desktop Entry group or naming a missing program gives notFound; spaces around "=" are
    // accepted.
    const Case cases[] = {
        {"switched off (Hidden)", "[Desktop Entry]\nType=Application\nExec=/bin/sh\nHidden=true\n",
         LoginItemStatus::requiresApproval},
        {"switched off (GNOME key)",
         "[Desktop Entry]\nType=Application\nExec=/bin/sh\nX-GNOME-Autostart-enabled=false\n",
         LoginItemStatus::requiresApproval},
        {"program gone", "[Desktop Entry]\nType=Application\nExec=\"/nonexistent/dir/corvane\" --flag\n",
         LoginItemStatus::notFound},
        {"no Exec line", "[Desktop Entry]\nType=Application\nName=Corvane\n", LoginItemStatus::notFound},
        {"Exec in another group only", "[Desktop Action x]\nExec=/bin/sh\n", LoginItemStatus::notFound},
        {"plain and on", "[Desktop Entry]\nType=Application\nExec = /bin/sh -c true\n",
         LoginItemStatus::enabled},
    };
    // The cases write the entry directly rather than through registerItem, so its folder is made
    // here once.
    fs::create_directories(entry().parent_path());
    for (const auto& c : cases) {
        // Each case overwrites the same entry file, so a case never sees the previous case's text.
        ASSERT_TRUE(writeFileAtomically(entry(), c.text));
        XdgAutostartLoginItem item(entry(), "Corvane", program);
        EXPECT_EQ(item.status(), c.expected) << c.what;
        // Registering again always leaves an entry that is on.
        ASSERT_TRUE(item.registerItem().ok) << c.what;
        EXPECT_EQ(item.status(), LoginItemStatus::enabled) << c.what;
    }
}

TEST_F(LoginItemTest, AnEntryThatCannotBeWrittenReportsWhy) {
    // A plain file where the folder belongs, so the folder cannot be created and the write fails.
    std::ofstream(root / "autostart") << "a file where the folder should be";
    XdgAutostartLoginItem item(entry(), "Corvane", program);
    const auto result = item.registerItem();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.errorDescription.empty());
    // A failed register leaves no entry behind.
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}

TEST_F(LoginItemTest, TheEntryLivesInTheAutostartFolderBesideOurConfiguration) {
    // The lookup stands in for the environment, answering only XDG_CONFIG_HOME and HOME, so the
    // default path is built from the configuration folder under the test root.
    XdgPaths paths([&](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") return (root / "config").string();
        if (name == "HOME") return (root / "home").string();
        return std::nullopt;
    });
    EXPECT_EQ(XdgAutostartLoginItem::defaultFile(paths),
              root / "config" / "autostart" / "com.hollowmintstudio.Corvane.desktop");
}

}  // namespace
}  // namespace corvane
