#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "corvane-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(folder_)) result.push_back(entry.path().filename());
        std::sort(result.begin(), result.end());
        return result;
    }
    static void writePlain(const fs::path& path, const std::string& content) {
        std::ofstream(path) << content;
    }

    fs::path folder_;
};

TEST_F(FilesTest, AtomicWriteReplacesTheFileWithOwnerOnlyPermissions) {
    fs::path file = folder_ / "clipboard-history.json";
    writePlain(file, "old content that is longer than the new one");
    ::chmod(file.c_str(), 0644);

    ASSERT_TRUE(writeFileAtomically(file, "{}"));
    EXPECT_EQ(readWholeFile(file), "{}");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(names(), std::vector<std::string>{"clipboard-history.json"});

    ASSERT_TRUE(writeFileAtomically(file, "",
                                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read));
    EXPECT_EQ(readWholeFile(file), "");
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, FailedAtomicWriteLeavesNoTemporaryFileBehind) {
    EXPECT_FALSE(writeFileAtomically(folder_ / "missing-folder" / "snippets.json", "{}"));
    fs::create_directory(folder_ / "snippets.json");  // a folder cannot be renamed over
    EXPECT_FALSE(writeFileAtomically(folder_ / "snippets.json", "{}"));
    EXPECT_EQ(names(), std::vector<std::string>{"snippets.json"});
}

TEST_F(FilesTest, ReadsOnlyExistingRegularFiles) {
    std::string big(200000, 'x');
    writePlain(folder_ / "big", big);
    EXPECT_EQ(readWholeFile(folder_ / "big"), big);
    EXPECT_EQ(readWholeFile(folder_ / "absent"), std::nullopt);
    EXPECT_EQ(readWholeFile(folder_), std::nullopt);
}

TEST_F(FilesTest, MovesAnUnreadableFileAsideUnderAFreeName) {
    Date now = Date::fromSecondsSince1970(1797240600.75);  // 2026-12-14 09:30:00.75 UTC
    fs::path file = folder_ / "snippets.json";
    for (const char* expected :
         {"snippets.json.unreadable-20261214T093000Z", "snippets.json.unreadable-20261214T093000Z-1",
          "snippets.json.unreadable-20261214T093000Z-2"}) {
        writePlain(file, expected);
        std::optional<fs::path> moved = moveAside(file, now);
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(*moved, folder_ / expected);
        EXPECT_EQ(readWholeFile(*moved), expected);
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(moveAside(file, now), std::nullopt);
}

}  // namespace
}  // namespace corvane
