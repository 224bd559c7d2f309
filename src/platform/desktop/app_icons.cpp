/*
 * Turns X window icon data and desktop entries into images for application rows. pickNetWmIcon
 * checks a _NET_WM_ICON array whole and copies out the entry nearest a wanted size.
 * desktopEntryFolders lists the XDG application folders in search order. desktopEntryIconName
 * scans those folders for an entry matching a window's identifier and returns its Icon value.
 * loadIconNamed turns that value into a QImage, and imageRefOfIcon wraps it at a fixed point size.
 */
#include "platform/desktop/app_icons.h"

#include <QIcon>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/text.h"

namespace corvane {

std::shared_ptr<const QImage> pickNetWmIcon(const std::vector<unsigned long>& values, int preferredSize) {
    std::size_t at = 0;
    std::optional<std::pair<std::size_t, unsigned long>> best;  // offset of the pixels, side
    // Each entry takes two header values plus width × height pixels, so `at` moves from header to
    // header; fewer than two values left ends the walk.
    while (at + 2 <= values.size()) {
        const unsigned long width = values[at];
        const unsigned long height = values[at + 1];
        const std::size_t left = values.size() - at - 2;
        // The 4096 cap keeps width * height at most 2^24, so the product cannot wrap, and
        // comparing with `left` stops a header from claiming pixels past the array's end.
        if (width == 0 || height == 0 || width > 4096 || height > 4096 || width * height > left)
            return nullptr;  // a malformed value gives no icon at all
        const unsigned long side = std::max(width, height);
        auto distance = [&](unsigned long s) {
            return s > static_cast<unsigned long>(preferredSize) ? s - preferredSize : preferredSize - s;
        };
        // Strict less-than keeps the earlier entry on a tie. Example: sides 16 and 48 with
        // preferredSize 36 give distances 20 and 12, so the 48 entry wins.
        if (!best || distance(side) < distance(best->second)) best = {{at, side}};
        at += 2 + width * height;
    }
    // An empty array leaves `best` unset. One stray value after the last entry leaves `at` short
    // of the end, and the whole array is refused.
    if (!best || at != values.size()) return nullptr;
    const int width = static_cast<int>(values[best->first]);
    const int height = static_cast<int>(values[best->first + 1]);
    QImage image(width, height, QImage::Format_ARGB32);
    const unsigned long* pixels = values.data() + best->first + 2;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<QRgb>(pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFFFul);
    }
    return std::make_shared<const QImage>(std::move(image));
}

// The user's own folder comes first, so its entries are found before the system's.
std::vector<std::filesystem::path> desktopEntryFolders() {
    std::vector<std::filesystem::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome)
        folders.emplace_back(std::filesystem::path(dataHome) / "applications");
    else if (home && *home)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    std::stringstream stream(dirs);
    // Empty pieces, as in "a::b" or a trailing colon, are skipped rather than becoming a bare
    // "applications" path.
    for (std::string dir; std::getline(stream, dir, ':');)
        if (!dir.empty()) folders.emplace_back(std::filesystem::path(dir) / "applications");
    return folders;
}

namespace {

struct EntryFields {
    std::optional<std::string> startupWMClass;
    std::optional<std::string> icon;
};

// The keys of the [Desktop Entry] group that matter here.
EntryFields readIconEntry(const std::filesystem::path& file) {
    EntryFields fields;
    std::ifstream in(file);
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
        // Any group header ends the main group, so keys under other groups, such as actions, are
        // ignored.
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const auto key = trimmed(line.substr(0, eq));
        const auto value = trimmed(line.substr(eq + 1));
        // A key given twice keeps its last value, but an empty Icon= never clears one read
        // earlier.
        if (key == "StartupWMClass") fields.startupWMClass = value;
        if (key == "Icon" && !value.empty()) fields.icon = value;
    }
    return fields;
}

}  // namespace

std::optional<std::string> desktopEntryIconName(const std::string& identifier,
                                                const std::vector<std::filesystem::path>& folders) {
    if (identifier.empty()) return std::nullopt;
    const auto wanted = lowercased(identifier);
    for (const auto& folder : folders) {
        std::error_code error;
        std::vector<std::filesystem::path> entries;
        // The error_code overload stops a missing or unreadable folder from throwing; it just
        // yields no entries.
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder, error))
            if (item.path().extension() == ".desktop") entries.push_back(item.path());
        // Sorting gives a fixed order within a folder, so the first match does not depend on the
        // order the filesystem lists files.
        std::sort(entries.begin(), entries.end());
        for (const auto& path : entries) {
            const bool nameMatches = lowercased(path.stem().string()) == wanted;
            auto fields = readIconEntry(path);
            const bool classMatches = fields.startupWMClass && lowercased(*fields.startupWMClass) == wanted;
            // A matching entry with no icon does not end the search; later entries and folders are
            // still tried.
            if ((nameMatches || classMatches) && fields.icon) return fields.icon;
        }
    }
    return std::nullopt;
}

std::shared_ptr<const QImage> loadIconNamed(const std::string& name, int pixels) {
    if (name.empty()) return nullptr;
    if (std::filesystem::path(name).is_absolute()) {
        QImage image(QString::fromStdString(name));
        if (image.isNull()) return nullptr;
        return std::make_shared<const QImage>(
            image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    const QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
    if (icon.isNull()) return nullptr;
    QImage image = icon.pixmap(pixels, pixels).toImage();
    if (image.isNull()) return nullptr;
    return std::make_shared<const QImage>(std::move(image));
}

std::optional<ImageRef> imageRefOfIcon(std::shared_ptr<const QImage> icon) {
    if (!icon || icon->isNull()) return std::nullopt;
    ImageRef ref;
    ref.bitmap = std::move(icon);
    // The 18-point size is set whatever the bitmap's pixel size, so the bitmap is drawn scaled to
    // it.
    ref.pointWidth = ref.pointHeight = 18;
    return ref;
}

}  // namespace corvane
