/*
 * Finds the screenshot folder from the screenshot tool's location setting and picks out the screen
 * captures in it, by their marking attribute or by file name. It reads each capture within a size
 * cap and records one as a PNG clip. screenshotLocation feeds screenshotDirectoryURL,
 * screenshotFileURLs lists a folder through isScreenCaptureFile, and readScreenshotFile and
 * recordScreenshotClip handle one file at a time.
 */
#include "capture/screenshot_import.h"

#include <array>

#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "base/url.h"
#include "history/clip_history.h"

namespace corvane {

namespace {

std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path) {
    // lexically_normal keeps a trailing separator as an empty file name. So "/a/b/" has no file
    // name and its parent "/a/b" is taken, while the root "/" is kept as it is.
    auto normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

std::filesystem::path expandingTilde(const std::string& path, const Paths& paths) {
    if (path == "~") return paths.homeFolder();
    // Only "~" and "~/…" are expanded; "~name/…" stays a literal path.
    if (path.starts_with("~/")) return paths.homeFolder() / path.substr(2);
    return path;
}

}  // namespace

std::optional<std::string> screenshotLocation(const UserDefaults& defaults) {
    auto value = defaults.objectInDomain(kScreenCaptureDomain, kScreenCaptureLocationKey);
    if (!value) return std::nullopt;
    return coerceString(*value);
}

std::filesystem::path screenshotDirectoryURL(const std::optional<std::string>& location, const Paths& paths) {
    if (location && !location->empty()) {
        if (location->starts_with("file://")) {
            if (auto url = Url::parse(*location)) return withoutTrailingSeparator(url->path());
        }
        return withoutTrailingSeparator(expandingTilde(*location, paths));
    }
    std::error_code ec;
    const auto screenshots = screenshotToolsDirectory(paths);
    // A failed check counts as no folder, so the desktop is taken.
    if (std::filesystem::is_directory(screenshots, ec)) return screenshots;
    return withoutTrailingSeparator(paths.desktopFolder());
}

std::filesystem::path screenshotToolsDirectory(const Paths& paths) {
    return withoutTrailingSeparator(paths.picturesFolder() / "Screenshots");
}

bool hasScreenshotToolName(std::string_view fileName) {
    static constexpr std::array<std::string_view, 2> kPrefixes{"Screenshot_", "Screenshot "};
    static constexpr std::array<std::string_view, 8> kImageExtensions{"png", "jpg", "jpeg", "webp",
                                                                      "gif", "bmp", "tif",  "tiff"};
    std::string_view rest;
    for (auto prefix : kPrefixes) {
        // The two prefixes differ only at their last character, so at most one matches. With none,
        // rest stays empty and the rfind below fails.
        if (fileName.starts_with(prefix)) rest = fileName.substr(prefix.size());
    }
    const auto dot = rest.rfind('.');
    // Something must stand between the prefix and the extension.
    if (dot == std::string_view::npos || dot == 0) return false;
    // "Screenshot_1.PNG" leaves "1.PNG", with the dot at 1, and "png" matches. "Screenshot_.png"
    // leaves the dot at 0 and is refused.
    const std::string extension = lowercased(rest.substr(dot + 1));
    for (auto known : kImageExtensions) {
        if (extension == known) return true;
    }
    return false;
}

bool isScreenCaptureFile(const std::filesystem::path& file, const FolderWatcher& watcher) {
    return watcher.hasExtendedAttribute(file, kScreenCaptureAttribute) ||
           hasScreenshotToolName(file.filename().string());
}

std::vector<std::filesystem::path> screenshotFileURLs(const std::filesystem::path& folder,
                                                      const FolderWatcher& watcher) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return {};
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto& entry = *it;
        if (entry.path().filename().string().starts_with(".")) continue;
        std::error_code statusError;
        // symlink_status does not follow links, so a link to a screenshot is never listed.
        const auto status = entry.symlink_status(statusError);
        if (statusError || !std::filesystem::is_regular_file(status)) continue;
        if (isScreenCaptureFile(entry.path(), watcher)) files.push_back(entry.path());
    }
    // An error partway through the listing drops every file found so far as well.
    if (ec) return {};
    return files;
}

Date screenshotCreationDate(const std::filesystem::path& file, const FolderWatcher& watcher) {
    return watcher.creationDate(file).value_or(Date::distantPast());
}

std::optional<std::string> readScreenshotFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // When the size cannot be told, the cap is skipped and the file is read whole.
    if (!ec && size > kMaxScreenshotFileSize) {
        logLine(logAreas::screenshots, file.string() + " is not imported: " + std::to_string(size) +
                                           " bytes, more than the limit of " +
                                           std::to_string(kMaxScreenshotFileSize));
        return std::nullopt;
    }
    return readWholeFile(file);
}

void recordScreenshotClip(ClipHistory& history, const Bytes& png) {
    // One buffer serves as both the payload's PNG and the clip's image, and the clip's text is
    // empty.
    const SharedBytes shared(png);
    history.recordClipboardEntry("", {ClipboardSnapshotItem{{{PasteboardType::Png, shared}}}}, shared,
                                 std::string(kScreenshotSourceName),
                                 std::string(kScreenshotSourceBundleIdentifier),
                                 {ClipboardAutoTag::screenshot});
}

}  // namespace corvane
