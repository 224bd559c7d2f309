// Where the application keeps and finds files on this machine.
#pragma once

#include <filesystem>

namespace corvane {

class Paths {
  public:
    virtual ~Paths() = default;
    // The per-user folder that holds the application's data folder ("Application Support").
    virtual std::filesystem::path applicationSupportFolder() const = 0;
    // The per-user configuration folder (user defaults live here).
    virtual std::filesystem::path configFolder() const = 0;
    virtual std::filesystem::path homeFolder() const = 0;
    virtual std::filesystem::path desktopFolder() const = 0;
    virtual std::filesystem::path picturesFolder() const = 0;
};

// The application's own data folder name inside applicationSupportFolder().
inline constexpr const char* kDataFolderName = "CorvaneMenuBar";
// The name older versions gave it, taken over at start when no folder under the current name exists.
inline constexpr const char* kLegacyDataFolderName = "VossaMenuBar";

}  // namespace corvane
