// A temporary home folder for one test, removed with everything in it afterwards, and the plain text
// clipboard item the history and capture tests record.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/bytes.h"
#include "platform/pasteboard.h"

namespace corvane::testing {

class TempHome {
  public:
    TempHome() {
        auto base = std::filesystem::temp_directory_path() /
                    ("corvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        root_ = base;
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    std::filesystem::path root_;
};

inline PasteboardItem textItem(const std::string& text) {
    return PasteboardItem{{{PasteboardType::String, bytesFromString(text)}}};
}

}  // namespace corvane::testing
