// The system's version in words from os-release, with its fallbacks.
#include "platform/desktop/os_release_version.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>

namespace corvane {
namespace {

// Each case feeds raw os-release text to prettyNameFromOsRelease. The cases cover double-quoted,
// single-quoted and bare values, and backslash escapes ending in CRLF. A commented-out key, an
// empty value and empty input each give nullopt.
TEST(OsReleaseVersion, PrettyNameIsReadInEveryQuotingForm) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    for (const Case& c : std::vector<Case>{
             {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
              "Debian GNU/Linux 12 (bookworm)"},
             {"PRETTY_NAME='Fedora Linux 40'\n", "Fedora Linux 40"},
             {"PRETTY_NAME=Arch\n", "Arch"},
             {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ $\"\r\n", "Say \"hi\" \\ $"},
             {"# PRETTY_NAME=\"commented\"\nNAME=x\n", std::nullopt},
             {"PRETTY_NAME=\"\"\n", std::nullopt},
             {"", std::nullopt},
         }) {
        // Streaming the text into the failure message names the failing case.
        EXPECT_EQ(prettyNameFromOsRelease(c.text), c.expected) << c.text;
    }
}

TEST(OsReleaseVersion, FallsBackToTheSecondFileThenToTheKernelRelease) {
    // The process id in the directory name keeps concurrent runs apart.
    auto dir = std::filesystem::temp_directory_path() / ("corvane-os-release-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "usr-lib") << "PRETTY_NAME=\"From usr/lib\"\n";
    std::ofstream(dir / "no-name") << "NAME=x\n";
    // The first path does not exist, so the name comes from the second file.
    EXPECT_EQ(OsReleaseVersion({(dir / "missing").string(), (dir / "usr-lib").string()}).versionString(),
              "From usr/lib");
    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    // Neither file has PRETTY_NAME, so versionString falls back to "Linux " followed by the kernel
    // release from uname.
    EXPECT_EQ(OsReleaseVersion({(dir / "missing").string(), (dir / "no-name").string()}).versionString(),
              std::string("Linux ") + names.release);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corvane
