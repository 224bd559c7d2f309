// Whether a text looks like a command line for a terminal, from tables of known commands, their
// usual first arguments, command wrappers and shell operators.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

// Skipped only once, before the command token, so "sudo git push" is judged on git.
inline constexpr std::array<std::string_view, 4> kCommandWrappers = {"sudo", "env", "nohup", "time"};

// Matched as substrings of the whole text. The blanks around "|", "&&" and "||" are part of these
// patterns, so "a|b" does not match through them. ";", "$(", "`", ">" and "<" match without
// surrounding blanks.
inline constexpr std::array<std::string_view, 9> kShellOperators = {" | ", " && ", " || ", ";", "$(",
                                                                    "`",   ">",    "<",    "2>"};

// Compared with the lowercased command token. The declared size must equal the number of entries;
// more initializers than that fail to compile.
inline constexpr std::array<std::string_view, 67> kKnownTerminalCommands = {
    "sudo",      "brew",   "git",     "rg",      "grep",  "sed",  "awk",      "find",       "xargs",
    "ls",        "cd",     "pwd",     "mkdir",   "rmdir", "rm",   "cp",       "mv",         "cat",
    "touch",     "chmod",  "chown",   "curl",    "wget",  "ssh",  "scp",      "rsync",      "tar",
    "zip",       "unzip",  "docker",  "kubectl", "helm",  "npm",  "npx",      "pnpm",       "yarn",
    "node",      "python", "python3", "pip",     "pip3",  "uv",   "swift",    "xcodebuild", "make",
    "cmake",     "cargo",  "go",      "java",    "javac", "ruby", "bundle",   "rails",      "composer",
    "php",       "ps",     "kill",    "killall", "top",   "htop", "defaults", "launchctl",  "open",
    "osascript", "plutil", "echo",    "printf",
};

// A command and the first arguments (separated by blanks) that make a command line with plain
// arguments a terminal command.
struct KnownSubcommands {
    // Compared with the lowercased command name.
    std::string_view command;
    // Blank-separated words, each compared whole with the lowercased first argument. Options such
    // as "-m" count as words here.
    std::string_view firstArguments;
};

// Consulted only when a known command has plain arguments and no shell operator; a command with no
// row here is then rejected.
inline constexpr std::array<KnownSubcommands, 19> kKnownSubcommands = {{
    {"git",
     "status log diff show commit push pull add restore checkout branch merge rebase stash fetch clone tag"},
    {"brew", "install uninstall upgrade update list search doctor services tap"},
    {"npm", "install run test start build publish ci init"},
    {"pnpm", "install run test start build add remove update"},
    {"yarn", "install add remove run test start build"},
    {"docker", "run build compose ps images exec logs pull push stop rm"},
    {"kubectl", "get describe logs apply delete exec config port-forward"},
    {"swift", "build test run package"},
    {"xcodebuild", "-project -workspace -scheme -destination build test clean"},
    {"defaults", "read write delete"},
    {"launchctl", "list kickstart print bootstrap bootout"},
    {"open", "-a -b -n ."},
    {"rg", "-n -uu --files"},
    {"grep", "-n -R -i -E"},
    {"find", ". /"},
    {"python", "-m -c"},
    {"python3", "-m -c"},
    {"pip", "install uninstall list show freeze"},
    {"pip3", "install uninstall list show freeze"},
}};

// Expects a single line: any text still holding a newline after trimming is rejected.
bool looksLikeTerminalCommand(std::string_view text);

}  // namespace corvane
