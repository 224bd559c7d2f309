/*
 * Maps X11 window classes to the names desktop menus show, read from applications folders. The
 * first lookup walks every folder in applicationFolders() order and fills two maps: one keyed by
 * lower-cased StartupWMClass, one by lower-cased desktop file id. Each lookup tries the
 * StartupWMClass map, then the file-id map, checking the class before the instance in each. Every
 * answer, including "none", is cached per class and instance pair. The mutex covers the lazy read,
 * the lookups and the cache.
 */
#include "platform/desktop/desktop_entry_names.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace corvane {
namespace fs = std::filesystem;
namespace {

// Lower-cases ASCII only: every byte outside A–Z, UTF-8 bytes included, passes unchanged, so
// "Firefox" becomes "firefox".
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// The escapes a desktop entry's string values may hold: \s \n \t \r \\.
std::string unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is kept as written; an unknown escape such as "\x"
        // yields "x", and "\\" yields one backslash.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += value[i];
                break;
        }
    }
    return out;
}

std::string trimmedValue(std::string text) {
    // Carriage return counts as space so CRLF files trim cleanly; getline has already removed the
    // newline.
    const auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t' && c != '\r'; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

struct Entry {
    std::string name;
    std::string startupClass;
    bool hidden = false;
    // With no Type key an entry counts as an application.
    bool application = true;
};

// Only the [Desktop Entry] group counts; actions and other groups have keys of the same names.
Entry readEntry(const fs::path& file) {
    Entry entry;
    std::ifstream in(file);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        line = trimmedValue(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimmedValue(line.substr(0, equals));
        const std::string value = trimmedValue(line.substr(equals + 1));
        if (key == "Name") {
            entry.name = unescaped(value);
        } else if (key == "StartupWMClass") {
            entry.startupClass = unescaped(value);
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        } else if (key == "Type") {
            entry.application = value == "Application";
        }
    }
    return entry;
}

std::vector<fs::path> splitFolders(const char* list, const char* fallback) {
    // An unset or empty list falls back, so "" behaves like the fallback.
    const std::string text = list != nullptr && list[0] != '\0' ? list : fallback;
    std::vector<fs::path> folders;
    std::size_t start = 0;
    // The "<=" reads the segment after the last colon. For "/a::/b" the segments are "/a", "" and
    // "/b", and the empty one is skipped. Once start passes the text's size, the loop ends.
    while (start <= text.size()) {
        const auto end = std::min(text.find(':', start), text.size());
        const std::string folder = text.substr(start, end - start);
        // Relative entries are invalid and ignored.
        if (!folder.empty() && folder[0] == '/') folders.emplace_back(folder);
        start = end + 1;
    }
    return folders;
}

}  // namespace

std::vector<fs::path> DesktopEntryNames::applicationFolders() {
    std::vector<fs::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME used instead; if neither is absolute, no
    // per-user folder is searched.
    if (dataHome != nullptr && dataHome[0] == '/') {
        folders.push_back(fs::path(dataHome) / "applications");
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        folders.push_back(fs::path(home) / ".local" / "share" / "applications");
    }
    for (const auto& folder : splitFolders(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
        folders.push_back(folder / "applications");
    return folders;
}

void DesktopEntryNames::readEntries() {
    // Holds lower-cased ids already met in any folder. An id is claimed before its file is read,
    // so even a hidden or non-application entry in an earlier folder hides a same-id entry in a
    // later one.
    std::set<std::string> seenIds;
    for (const auto& folder : applicationFolders()) {
        std::error_code error;
        // A missing or unreadable folder sets error here, and an error while iterating ends that
        // folder, but the remaining folders are still read.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const fs::path& file = it->path();
            if (file.extension() != ".desktop" || !it->is_regular_file(error)) continue;
            // The desktop file id: the path below the folder with "/" turned into "-".
            std::string id = file.lexically_relative(folder).replace_extension().string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seenIds.insert(lowered(id)).second) continue;
            const Entry entry = readEntry(file);
            if (entry.hidden || !entry.application || entry.name.empty()) continue;
            byFileName_.emplace(lowered(id), entry.name);
            // emplace keeps the first entry that claims a StartupWMClass; later ones with the same
            // class are ignored.
            if (!entry.startupClass.empty()) byStartupClass_.emplace(lowered(entry.startupClass), entry.name);
        }
    }
}

std::optional<std::string> DesktopEntryNames::nameForWindowClass(const std::string& windowClass,
                                                                 const std::string& instance) {
    std::lock_guard lock(mutex_);
    // The newline separator keeps ("a","bc") and ("ab","c") apart.
    const std::string key = windowClass + '\n' + instance;
    if (auto it = answers_.find(key); it != answers_.end()) return it->second;
    if (!read_) {
        readEntries();
        read_ = true;
    }
    std::optional<std::string> answer;
    // Example: class "Firefox", instance "Navigator" tries StartupWMClass "firefox", then
    // "navigator", then file ids "firefox" and "navigator"; the first hit wins.
    for (const auto* index : {&byStartupClass_, &byFileName_}) {
        for (const std::string* part : {&windowClass, &instance}) {
            if (part->empty()) continue;
            if (auto it = index->find(lowered(*part)); it != index->end()) {
                answer = it->second;
                break;
            }
        }
        if (answer) break;
    }
    // A miss is cached too, so an entry installed later is not found for this pair.
    answers_.emplace(key, answer);
    return answer;
}

}  // namespace corvane
