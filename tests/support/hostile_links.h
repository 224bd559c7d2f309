// Data files that are symbolic links to things a store must never rename or write into: a damaged file
// outside the data folder, a FIFO, a socket (both standing in for a device, which a test may not make)
// and nothing at all. Each case knows how to lay itself out and how to tell that it was left alone.
#pragma once

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace corvane::linkfixtures {

enum class LinkedThing { damagedFile, fifo, socket, nothing };

struct HostileLink {
    const char* name;
    LinkedThing thing;
};

inline const std::vector<HostileLink>& hostileLinks() {
    static const std::vector<HostileLink> cases = {
        {"link to a damaged file outside", LinkedThing::damagedFile},
        {"link to a FIFO", LinkedThing::fifo},
        {"link to a socket", LinkedThing::socket},
        {"dangling link", LinkedThing::nothing},
    };
    return cases;
}

inline constexpr const char* kDamagedOutside = "{ notes kept elsewhere, not a data file";

// What the link points at, laid out in `outside`; `link` is made to point there.
class LinkedTarget {
  public:
    LinkedTarget(LinkedThing thing, const std::filesystem::path& outside, const std::filesystem::path& link)
        : thing_(thing), target_(outside / "target") {
        std::filesystem::create_directories(outside);
        std::filesystem::create_directories(link.parent_path());
        switch (thing) {
            case LinkedThing::damagedFile:
                std::ofstream(target_, std::ios::binary) << kDamagedOutside;
                break;
            case LinkedThing::fifo:
                EXPECT_EQ(::mkfifo(target_.c_str(), 0600), 0);
                break;
            case LinkedThing::socket: {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                const std::string path = target_.string();
                EXPECT_LT(path.size(), sizeof address.sun_path);
                std::memcpy(address.sun_path, path.c_str(),
                            std::min(path.size() + 1, sizeof address.sun_path));
                EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
                ::close(fd);  // the socket file stays
                break;
            }
            case LinkedThing::nothing:
                break;
        }
        before_ = identity();
        std::filesystem::create_symlink(target_, link);
    }

    // The target still has its name, kind, inode and (for a file) content; a missing one is still missing.
    void expectUntouched() const {
        EXPECT_EQ(identity(), before_);
        if (thing_ == LinkedThing::damagedFile) {
            std::ifstream in(target_, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kDamagedOutside);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target_.parent_path()),
                                std::filesystem::directory_iterator()),
                  thing_ == LinkedThing::nothing ? 0 : 1)
            << "nothing renamed or created beside the target";
    }

    const std::filesystem::path& path() const { return target_; }

  private:
    std::optional<std::pair<mode_t, ino_t>> identity() const {
        struct stat info {};
        if (::lstat(target_.c_str(), &info) != 0) return std::nullopt;
        return std::make_pair(info.st_mode, info.st_ino);
    }

    LinkedThing thing_;
    std::filesystem::path target_;
    std::optional<std::pair<mode_t, ino_t>> before_;
};

// The entries of `folder` whose names start with `prefix`.
inline std::vector<std::filesystem::path> entriesStartingWith(const std::filesystem::path& folder,
                                                              const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) out.push_back(entry.path());
    }
    return out;
}

// `file` was kept aside as the link itself, still pointing at `target`, and a regular file now stands
// at its name.
inline void expectLinkKeptAsideAndAFreshFile(const std::filesystem::path& file,
                                             const std::filesystem::path& target) {
    const auto aside = entriesStartingWith(file.parent_path(), file.filename().string() + ".unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(aside[0])));
    EXPECT_EQ(std::filesystem::read_symlink(aside[0]), target);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
}

}  // namespace corvane::linkfixtures
