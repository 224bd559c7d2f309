#include "viewkit/symbol_icons.h"

#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <map>
#include <mutex>
#include <string_view>

namespace corvane {

namespace {

// The standard freedesktop icon names where one fits, and the names of the common
// desktop themes (Adwaita, Breeze) for the rest. A symbol without a fitting name has none: its bundled
// drawing is better than a loosely related picture.
std::vector<SymbolIcon> makeTable() {
    return {
        // Clip rows, their submenus and the status item
        {"app", {"application-x-executable-symbolic", "application-x-executable"}},
        {"pin", {"view-pin-symbolic", "view-pin"}},
        {"pin.fill", {"view-pin-symbolic", "view-pin"}},
        {"pin.slash", {"window-unpin-symbolic", "window-unpin"}},
        {"clock", {"preferences-system-time-symbolic", "appointment-soon"}},
        {"clock.fill", {"preferences-system-time-symbolic", "appointment-soon"}},
        {"calendar", {"x-office-calendar-symbolic", "x-office-calendar"}},
        {"text.viewfinder", {"scanner-symbolic", "scanner"}},
        {"text.cursor", {"insert-text-symbolic", "insert-text"}},
        {"keyboard", {"input-keyboard-symbolic", "input-keyboard"}},
        {"plus.circle", {"list-add-symbolic", "list-add"}},
        {"plus", {"list-add-symbolic", "list-add"}},
        {"minus.circle", {"list-remove-symbolic", "list-remove"}},
        {"translate", {"preferences-desktop-locale-symbolic", "preferences-desktop-locale"}},
        {"lightbulb", {"dialog-information-symbolic", "dialog-information"}},
        {"trophy", {}},
        {"gearshape", {"preferences-system-symbolic", "preferences-system"}},
        {"rectangle.portrait.and.arrow.right", {"application-exit-symbolic", "application-exit"}},
        {"checkmark.circle.fill", {"emblem-ok-symbolic", "emblem-default"}},
        {"list.clipboard", {}},
        {"doc.on.clipboard", {"edit-paste-symbolic", "edit-paste"}},
        {"doc.on.clipboard.fill", {"edit-paste-symbolic", "edit-paste"}},
        {"text.bubble", {}},
        {"bolt.circle", {}},
        // Context actions of a clip or snippet
        {"arrow.up.right.square", {"external-link-symbolic", "document-send-symbolic"}},
        {"arrow.triangle.branch", {}},
        {"creditcard", {}},
        {"ellipsis.circle", {"view-more-symbolic", "view-more-horizontal-symbolic"}},
        {"envelope", {"mail-unread-symbolic", "mail-unread"}},
        {"flag", {"flag-symbolic", "emblem-important"}},
        {"link", {"insert-link-symbolic", "insert-link"}},
        {"network", {"network-wired-symbolic", "network-wired"}},
        {"number", {}},
        {"number.square", {}},
        {"phone", {"call-start-symbolic", "call-start"}},
        {"phone.connection", {"call-start-symbolic", "call-start"}},
        {"phone.fill", {"call-start-symbolic", "call-start"}},
        {"play.fill", {"media-playback-start-symbolic", "media-playback-start"}},
        {"slider.horizontal.3", {"preferences-other-symbolic", "preferences-other"}},
        {"terminal", {"utilities-terminal-symbolic", "utilities-terminal"}},
        {"ticket", {}},
        // Smart folders (those above are not repeated)
        {"camera.viewfinder", {"camera-photo-symbolic", "camera-photo"}},
        {"photo.on.rectangle.angled", {"image-x-generic-symbolic", "image-x-generic"}},
        {"photo", {"image-x-generic-symbolic", "image-x-generic"}},
        {"curlybraces", {"text-x-script-symbolic", "text-x-script"}},
        {"paintpalette", {"applications-graphics-symbolic", "applications-graphics"}},
        {"person.text.rectangle", {"x-office-address-book-symbolic", "x-office-address-book"}},
        {"house", {"user-home-symbolic", "user-home"}},
        {"building.columns", {}},
        // Achievements
        {"fork.knife", {}},
        {"square.stack.3d.up.fill", {}},
        {"text.append", {}},
        {"character.bubble.fill", {"preferences-desktop-locale-symbolic"}},
        {"tray.full.fill", {}},
        {"calendar.badge.checkmark", {}},
        {"point.topleft.down.to.point.bottomright.curvepath", {}},
        {"repeat.circle.fill", {"media-playlist-repeat-symbolic", "media-playlist-repeat"}},
        {"archivebox.fill", {"package-x-generic-symbolic", "package-x-generic"}},
        {"square.grid.3x3.fill", {"view-app-grid-symbolic", "view-grid-symbolic"}},
        {"wand.and.stars", {}},
        {"globe", {"web-browser-symbolic", "applications-internet"}},
        {"books.vertical.fill", {}},
        {"bolt.fill", {}},
        {"textformat.123", {}},
        {"externaldrive.fill", {"drive-harddisk-symbolic", "drive-harddisk"}},
        {"scissors", {"edit-cut-symbolic", "edit-cut"}},
        {"heart.fill", {"emblem-favorite-symbolic", "emblem-favorite"}},
        {"pin.circle.fill", {}},
        {"sparkles.rectangle.stack.fill", {}},
        {"character.book.closed.fill", {"accessories-dictionary-symbolic", "accessories-dictionary"}},
        // The achievements page: tier headers and statistics
        {"sparkle", {}},
        {"medal.fill", {}},
        {"crown.fill", {}},
        {"square.stack.3d.up", {}},
        {"textformat", {"format-text-bold-symbolic"}},
        {"square.grid.3x3", {"view-app-grid-symbolic", "view-grid-symbolic"}},
        // Settings, panels and windows
        {"checkmark", {"object-select-symbolic", "object-select"}},
        {"xmark", {"window-close-symbolic", "window-close"}},
        {"chevron.right", {"go-next-symbolic", "go-next"}},
        {"chevron.left", {"go-previous-symbolic", "go-previous"}},
        {"chevron.up.chevron.down", {"pan-up-down-symbolic"}},
        {"magnifyingglass", {"edit-find-symbolic", "edit-find"}},
        {"folder", {"folder-symbolic", "folder"}},
        {"folder.fill", {"folder-symbolic", "folder"}},
        {"tray.full", {}},
        {"doc.text", {"text-x-generic-symbolic", "text-x-generic"}},
        {"doc.plaintext", {"text-x-generic-symbolic", "text-x-generic"}},
        {"clipboard", {"edit-paste-symbolic", "edit-paste"}},
        {"text.quote", {"format-text-blockquote-symbolic"}},
        {"square.and.arrow.up", {"document-export-symbolic", "document-export"}},
        {"shippingbox", {"package-x-generic-symbolic", "package-x-generic"}},
        {"rotate.right", {"object-rotate-right-symbolic", "object-rotate-right"}},
        {"arrow.left.and.right.righttriangle.left.righttriangle.right",
         {"object-flip-horizontal-symbolic", "object-flip-horizontal"}},
        {"arrow.up.and.down.righttriangle.up.righttriangle.down",
         {"object-flip-vertical-symbolic", "object-flip-vertical"}},
        {"pencil", {"document-edit-symbolic", "document-edit"}},
        {"paintbrush", {"applications-graphics-symbolic", "applications-graphics"}},
        {"party.popper.fill", {}},
        {"paperplane.fill", {"mail-send-symbolic", "mail-send"}},
        {"lock.fill", {"changes-prevent-symbolic", "system-lock-screen"}},
        {"hand.raised.fill", {}},
        {"exclamationmark.triangle.fill", {"dialog-warning-symbolic", "dialog-warning"}},
        {"arrow.up.arrow.down.circle", {}},
        // The settings window's sidebar and hero cards
        {"character.bubble", {"preferences-desktop-locale-symbolic", "preferences-desktop-locale"}},
        {"lock.shield", {"security-high-symbolic", "security-high"}},
        {"square.grid.2x2", {"view-grid-symbolic", "view-app-grid-symbolic"}},
        {"bubble.left.and.bubble.right", {}},
        {"bubble.left.and.bubble.right.fill", {}},
        {"info.circle", {"help-about-symbolic", "help-about"}},
    };
}

struct ThemeIndex {
    QStringList directories;
    QStringList inherits;
};

// The index of a theme in the first search path that holds one; none when no path does.
std::optional<ThemeIndex> readThemeIndex(const QString& theme, const QStringList& searchPaths) {
    for (const QString& base : searchPaths) {
        const QString path = base + QLatin1Char('/') + theme + QStringLiteral("/index.theme");
        if (!QFile::exists(path)) continue;
        QSettings index(path, QSettings::IniFormat);
        ThemeIndex result;
        result.directories = index.value(QStringLiteral("Icon Theme/Directories")).toStringList();
        result.directories += index.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
        result.inherits = index.value(QStringLiteral("Icon Theme/Inherits")).toStringList();
        return result;
    }
    return std::nullopt;
}

// What a theme offers: the themes it inherits and the names of the icons in its folders, read once per
// theme and search paths. A menu asks for dozens of names; looking each one up in every folder of every
// theme (hicolor alone lists hundreds) cost tens of thousands of file-system calls at the first opening.
struct ThemeContents {
    QStringList inherits;
    QSet<QString> iconNames;
};

bool isIconFileName(std::string_view name) {
    if (name.size() <= 4) return false;
    const std::string_view suffix = name.substr(name.size() - 4);
    return suffix == ".svg" || suffix == ".png" || suffix == ".xpm";
}

// Adds the names of the icon files in `folder` (without their suffix) to `names`. A theme lists hundreds
// of folders, most of them missing in all but one search path: a plain directory read, as Qt's name
// filters compile and run a regular expression per folder and file (a third of the first menu opening's
// time went there).
void addIconNames(const QString& folder, QSet<QString>& names) {
    if (folder.startsWith(QLatin1Char(':'))) {  // Qt's resources, not on the file system
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            if (isIconFileName(file.toStdString())) names.insert(file.left(file.size() - 4));
        return;
    }
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!isIconFileName(name)) continue;
        // A symbolic link, or an entry whose type the file system does not tell, may name an icon file.
        if (entry->d_type == DT_DIR) continue;
        names.insert(QFile::decodeName(QByteArray(name.data(), qsizetype(name.size() - 4))));
    }
    ::closedir(dir);
}

// Called with currentThemeHolds' lock held.
const ThemeContents* themeContents(const QString& theme, const QStringList& searchPaths) {
    static std::map<QString, std::optional<ThemeContents>> cache;
    const QString key = theme + QLatin1Char('\n') + searchPaths.join(QLatin1Char('\n'));
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::optional<ThemeContents> contents;
        if (const auto index = readThemeIndex(theme, searchPaths)) {
            contents.emplace();
            contents->inherits = index->inherits;
            for (const QString& base : searchPaths) {
                // Most search paths hold no folder of this theme: one look instead of one per folder.
                if (!QFileInfo(base + QLatin1Char('/') + theme).isDir()) continue;
                for (const QString& directory : index->directories)
                    addIconNames(base + QLatin1Char('/') + theme + QLatin1Char('/') + directory,
                                 contents->iconNames);
            }
        }
        it = cache.emplace(key, std::move(contents)).first;
    }
    return it->second ? &*it->second : nullptr;
}

bool themeHolds(const QString& theme, const QString& name, const QStringList& searchPaths,
                QSet<QString>& visited) {
    if (theme.isEmpty() || visited.contains(theme)) return false;
    visited.insert(theme);
    const ThemeContents* contents = themeContents(theme, searchPaths);
    if (!contents) return false;
    if (contents->iconNames.contains(name)) return true;
    for (const QString& parent : contents->inherits)
        if (themeHolds(parent.trimmed(), name, searchPaths, visited)) return true;
    return false;
}

bool currentThemeHolds(const QString& name) {
    const QStringList searchPaths = QIcon::themeSearchPaths();
    // Answers are kept per theme setup; tests and desktop changes may switch themes at run time.
    const QString setup = QIcon::themeName() + QLatin1Char('\n') + QIcon::fallbackThemeName() +
                          QLatin1Char('\n') + searchPaths.join(QLatin1Char('\n')) + QLatin1Char('\n') + name;
    static std::mutex mutex;
    static std::map<QString, bool> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(setup); it != cache.end()) return it->second;
    QSet<QString> visited;
    const bool holds = themeHolds(QIcon::themeName(), name, searchPaths, visited) ||
                       themeHolds(QIcon::fallbackThemeName(), name, searchPaths, visited) ||
                       themeHolds(QStringLiteral("hicolor"), name, searchPaths, visited);
    cache.emplace(setup, holds);
    return holds;
}

}  // namespace

const std::vector<SymbolIcon>& symbolIconTable() {
    static const std::vector<SymbolIcon> table = makeTable();
    return table;
}

const SymbolIcon* findSymbolIcon(std::string_view symbol) {
    for (const auto& row : symbolIconTable())
        if (row.symbol == symbol) return &row;
    return nullptr;
}

std::optional<QString> themeIconNameFor(const SymbolIcon& symbol) {
    for (std::string_view themeName : symbol.themeNames) {
        const QString name = QString::fromUtf8(themeName.data(), qsizetype(themeName.size()));
        if (currentThemeHolds(name)) return name;
    }
    return std::nullopt;
}

void resolveSymbolThemeNames() {
    for (const SymbolIcon& symbol : symbolIconTable()) static_cast<void>(themeIconNameFor(symbol));
}

QIcon themeIconForSymbol(const SymbolIcon& symbol) {
    if (auto name = themeIconNameFor(symbol)) return QIcon::fromTheme(*name);
    return {};
}

}  // namespace corvane
