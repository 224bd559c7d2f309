#include "platform/desktop/xdg_autostart_login_item.h"

#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string_view>
#include <system_error>

#include "base/files.h"

namespace corvane {

namespace {

// Escapes of a desktop entry's string values.
std::string escapeValue(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
    return out;
}

std::string unescapeValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char next = text[++i];
        switch (next) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            default:
                out.push_back(next);
        }
    }
    return out;
}

// One argument of an Exec line: quoted when it holds a reserved character, with the four characters
// that stay special inside quotes escaped, and "%" doubled so it is no field code.
std::string execArgument(std::string_view argument) {
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    const bool quote = argument.find_first_of(kReserved) != std::string_view::npos;
    if (quote) out.push_back('"');
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out.push_back('\\');
        if (c == '%') out.push_back('%');
        out.push_back(c);
    }
    if (quote) out.push_back('"');
    return out;
}

// The first argument of an Exec value whose string escapes are already undone.
std::string firstExecArgument(std::string_view exec) {
    std::size_t i = exec.find_first_not_of(" \t");
    if (i == std::string_view::npos) return {};
    std::string out;
    if (exec[i] == '"') {
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
            out.push_back(exec[i]);
        }
    } else {
        for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) out.push_back(exec[i]);
    }
    std::string program;
    for (std::size_t k = 0; k < out.size(); ++k) {
        program.push_back(out[k]);
        if (out[k] == '%' && k + 1 < out.size() && out[k + 1] == '%') ++k;
    }
    return program;
}

// The key's value in the [Desktop Entry] group, escapes undone.
std::optional<std::string> entryValue(const std::string& text, std::string_view key) {
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string_view name(line.data(), equals);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name != key) continue;
        std::string_view value(line);
        value.remove_prefix(equals + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        return unescapeValue(value);
    }
    return std::nullopt;
}

LoginItemResult failure(int error) {
    return {false, std::error_code(error, std::generic_category()).message()};
}

}  // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(std::filesystem::path file, std::string name,
                                             std::filesystem::path executable)
    : file_(std::move(file)), name_(std::move(name)), executable_(std::move(executable)) {}

std::filesystem::path XdgAutostartLoginItem::defaultFile(const Paths& paths) {
    return paths.configFolder().parent_path() / "autostart" / kFileName;
}

std::filesystem::path XdgAutostartLoginItem::currentExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::string XdgAutostartLoginItem::entryText(const std::string& name,
                                             const std::filesystem::path& executable) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + escapeValue(name) + "\n";
    text += "Exec=" + escapeValue(execArgument(executable.string())) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::optional<std::string> XdgAutostartLoginItem::programOfEntry(const std::string& text) {
    auto exec = entryValue(text, "Exec");
    if (!exec) return std::nullopt;
    auto program = firstExecArgument(*exec);
    if (program.empty()) return std::nullopt;
    return program;
}

LoginItemStatus XdgAutostartLoginItem::status() {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return LoginItemStatus::notRegistered;
    auto text = readWholeFile(file_);
    if (!text) return LoginItemStatus::notFound;
    if (entryValue(*text, "Hidden") == "true" || entryValue(*text, "X-GNOME-Autostart-enabled") == "false")
        return LoginItemStatus::requiresApproval;
    auto program = programOfEntry(*text);
    if (!program || access(program->c_str(), X_OK) != 0) return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

LoginItemResult XdgAutostartLoginItem::registerItem() {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) return {false, error.message()};
    errno = 0;
    if (!writeFileAtomically(file_, entryText(name_, executable_),
                             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                 std::filesystem::perms::group_read | std::filesystem::perms::others_read))
        return failure(errno != 0 ? errno : EIO);
    return {};
}

LoginItemResult XdgAutostartLoginItem::unregisterItem() {
    std::error_code error;
    std::filesystem::remove(file_, error);
    if (error) return {false, error.message()};
    return {};
}

}  // namespace corvane
