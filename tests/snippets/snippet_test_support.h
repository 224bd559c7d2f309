// Temporary folders, fixture files and small readers shared by the snippet library's tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/log.h"
#include "base/uuid.h"
#include "snippets/snippet_store.h"

namespace corvane::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("corvane-snippets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string fixture(const std::string& name) {
    auto contents = readWholeFile(std::filesystem::path(CORVANE_SNIPPET_FIXTURES) / name);
    if (!contents) ADD_FAILURE() << "missing fixture " << name;
    return contents.value_or("");
}

inline Uuid uuid(std::string_view text) {
    auto parsed = Uuid::parse(text);
    if (!parsed) ADD_FAILURE() << "bad UUID in test: " << text;
    return parsed.value_or(Uuid());
}

// The inode of a file: an atomic write replaces it, so a changed identity means the file was written.
inline std::optional<ino_t> fileIdentity(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info.st_ino;
}

inline std::vector<std::string> textsOf(const std::vector<Snippet>& snippets) {
    std::vector<std::string> out;
    for (const Snippet& snippet : snippets) out.push_back(snippet.text);
    return out;
}

inline std::vector<std::string> namesOf(const std::vector<SnippetGroup>& groups) {
    std::vector<std::string> out;
    for (const SnippetGroup& group : groups) out.push_back(group.name);
    return out;
}

// Collects the log lines written while it lives.
class LogCapture {
  public:
    LogCapture() {
        setLogSink([this](LogStream, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { setLogSink(nullptr); }
    bool contains(std::string_view needle) const {
        for (const std::string& line : lines) {
            if (line.find(needle) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

inline constexpr Date kLoadTime = Date::fromSecondsSince1970(1'800'000'000);

// A store over "snippets.json" in a temporary data folder.
class StoreTest : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return folder.path() / kSnippetsFileName; }
    void writeLibrary(const std::string& contents) { ASSERT_TRUE(writeFileAtomically(file(), contents)); }
    std::unique_ptr<SnippetStore> open() { return std::make_unique<SnippetStore>(file(), kLoadTime); }
    std::string written() const { return readWholeFile(file()).value_or("<no file>"); }

    TempFolder folder;
};

}  // namespace corvane::testing
