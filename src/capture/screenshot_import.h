// Where screenshots are saved and which files of that folder are screenshots; the clip an imported
// screenshot becomes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/dates.h"
#include "platform/folder_watcher.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace corvane {

class ClipHistory;

// The settings domain of the screenshot tool, whose "location" names the screenshot folder.
inline constexpr const char* kScreenCaptureDomain = "com.apple.screencapture";
inline constexpr const char* kScreenCaptureLocationKey = "location";
// The extended attribute with which a screenshot tool marks its files (its value is not read).
inline constexpr const char* kScreenCaptureAttribute = "user.com.apple.metadata:kMDItemIsScreenCapture";
// The source an imported screenshot is recorded from.
inline constexpr const char* kScreenshotSourceName = "Screenshot";
inline constexpr const char* kScreenshotSourceBundleIdentifier = "com.apple.screencapture";

// The "location" value of the screenshot tool's domain, as text; none when absent or not text.
std::optional<std::string> screenshotLocation(const UserDefaults& defaults);

// The screenshot folder, without a trailing separator:
// - a non-empty `location`: a "file://" URL that parses gives its path; any other value is a path whose
//   leading "~" stands for the home folder;
// - else the "Screenshots" folder inside the pictures folder when it exists (where the Linux desktops'
//   screenshot tools save);
// - else the desktop folder.
std::filesystem::path screenshotDirectoryURL(const std::optional<std::string>& location, const Paths& paths);
// The "Screenshots" folder inside the pictures folder, whether it exists or not.
std::filesystem::path screenshotToolsDirectory(const Paths& paths);

// Whether a file name is one the Linux desktops' screenshot tools give: "Screenshot from …",
// "Screenshot_…" or "Screenshot …" with an image extension (in any letter case).
bool hasScreenshotToolName(std::string_view fileName);

// A screen capture carries the screenshot tool's attribute or is named like one.
bool isScreenCaptureFile(const std::filesystem::path& file, const FolderWatcher& watcher);

// The screenshots of a folder in listing order: the entries that are not hidden, are regular files (a
// link is not) and are screen captures. An unreadable folder gives none.
std::vector<std::filesystem::path> screenshotFileURLs(const std::filesystem::path& folder,
                                                      const FolderWatcher& watcher);

// The file's creation date; the distant past when it cannot be told.
Date screenshotCreationDate(const std::filesystem::path& file, const FolderWatcher& watcher);

// Screenshot files larger than this are not imported: reading one whole could exhaust memory.
inline constexpr std::uintmax_t kMaxScreenshotFileSize = std::uintmax_t{256} << 20;

// The content of a screenshot file to import; nothing when it cannot be read, and nothing (logged)
// when it is larger than kMaxScreenshotFileSize, which is then never read.
std::optional<std::string> readScreenshotFile(const std::filesystem::path& file);

// Records an imported screenshot (PNG data) as an image clip from the screenshot source, tagged
// `screenshot`; the clip's image and its payload's PNG are one buffer.
void recordScreenshotClip(ClipHistory& history, const Bytes& png);

}  // namespace corvane
