#include "platform/desktop/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "base/files.h"

namespace corvane {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string trimmed(const std::string& s) {
    std::size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// The content between double quotes with backslash escapes resolved; nothing when not quoted.
std::optional<std::string> unquotedValue(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        char c = value[i];
        if (c == '\\' && i + 2 < value.size()) c = value[++i];
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::optional<fs::path> userDirFromText(const std::string& text, const std::string& key,
                                        const fs::path& home) {
    std::optional<fs::path> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos || trimmed(line.substr(0, equals)) != key) continue;
        std::optional<std::string> value = unquotedValue(trimmed(line.substr(equals + 1)));
        if (!value) continue;
        if (value->rfind("$HOME", 0) == 0 && (value->size() == 5 || (*value)[5] == '/')) {
            std::string rest = value->substr(5);
            while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
            found = rest.empty() ? home : home / rest;
        } else if (!value->empty() && value->front() == '/') {
            found = fs::path(*value);
        }
    }
    return found;
}

XdgPaths::XdgPaths() : XdgPaths(processEnvironment) {}

XdgPaths::XdgPaths(Environment environment) : environment_(std::move(environment)) {}

std::optional<fs::path> XdgPaths::absoluteVariable(const std::string& name) const {
    std::optional<std::string> value = environment_(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return fs::path(*value);
}

fs::path XdgPaths::homeFolder() const {
    if (auto home = absoluteVariable("HOME")) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return fs::path(entry->pw_dir);
    }
    return fs::path("/");
}

fs::path XdgPaths::configHome() const {
    return absoluteVariable("XDG_CONFIG_HOME").value_or(homeFolder() / ".config");
}

fs::path XdgPaths::applicationSupportFolder() const {
    return absoluteVariable("XDG_DATA_HOME").value_or(homeFolder() / ".local" / "share");
}

fs::path XdgPaths::configFolder() const {
    return configHome() / "corvane";
}

fs::path XdgPaths::userDirectory(const std::string& key, const char* fallbackName) const {
    fs::path home = homeFolder();
    if (std::optional<std::string> text = readWholeFile(configHome() / "user-dirs.dirs")) {
        if (auto folder = userDirFromText(*text, key, home)) return *folder;
    }
    return home / fallbackName;
}

fs::path XdgPaths::desktopFolder() const {
    return userDirectory("XDG_DESKTOP_DIR", "Desktop");
}

fs::path XdgPaths::picturesFolder() const {
    return userDirectory("XDG_PICTURES_DIR", "Pictures");
}

}  // namespace corvane
