// Application names from desktop entries (applications/*.desktop in the XDG data folders), looked up by
// a window's WM_CLASS: what the desktop's own menus call the application that owns the window.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane {

class DesktopEntryNames {
  public:
    // The `Name=` of the entry whose StartupWMClass, else whose file name (the desktop file id without
    // ".desktop"), equals the class or else the instance part of WM_CLASS, ignoring case; nothing when
    // no entry does. The entries are read at the first lookup; each class is answered once. Thread-safe.
    std::optional<std::string> nameForWindowClass(const std::string& windowClass,
                                                  const std::string& instance);

    // $XDG_DATA_HOME/applications (default ~/.local/share), then each of $XDG_DATA_DIRS (default
    // /usr/local/share:/usr/share) with /applications; an entry in an earlier folder hides one with
    // the same id in a later one.
    static std::vector<std::filesystem::path> applicationFolders();

  private:
    void readEntries();

    std::mutex mutex_;
    bool read_ = false;
    std::unordered_map<std::string, std::string> byStartupClass_;  // lower-cased StartupWMClass → Name
    std::unordered_map<std::string, std::string> byFileName_;      // lower-cased desktop file id → Name
    std::unordered_map<std::string, std::optional<std::string>> answers_;
};

}  // namespace corvane
