// The terminal port with a stand-in terminal emulator that records the argument vector it was started
// with; the recorded vector is then run the way the terminal would run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.h"
#include "corvane_session.h"
#include "platform/desktop/exec_terminal.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class TerminalTest : public ::testing::Test {
  protected:
    TerminalTest() {
        // mkdtemp rewrites the trailing XXXXXX of the buffer in place and returns that same
        // buffer, so the pattern is held in a mutable string and passed through data().
        std::string pattern = (fs::temp_directory_path() / "corvane-terminal-XXXXXX").string();
        root = mkdtemp(pattern.data());
        // Writes its arguments, each ended by a NUL, then moves the record into place.
        standIn = root / "stand-in terminal";
        std::ofstream(standIn) << "#!/bin/sh\n"
                                  "out=\"$(dirname \"$0\")/argv\"\n"
                                  "for a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                                  "mv \"$out.tmp\" \"$out\"\n";
        fs::permissions(standIn, fs::perms::owner_all);
    }
    ~TerminalTest() override { fs::remove_all(root); }

    // The lookup answers only TERMINAL. Here nullopt stands for an unset variable, and an empty
    // string for a variable set to nothing.
    ExecTerminal terminalNamed(std::optional<std::string> variable) {
        return ExecTerminal([variable](const std::string& name) -> std::optional<std::string> {
            if (name == "TERMINAL") return variable;
            return std::nullopt;
        });
    }

    // The recorded argument vector, once the stand-in has run.
    std::vector<std::string> recorded() {
        testing::waitUntil([&] { return fs::exists(root / "argv"); });
        std::ifstream in(root / "argv", std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        std::size_t start = 0;
        for (std::size_t i = 0; i < content.size(); ++i) {
            if (content[i] != '\0') continue;
            args.push_back(content.substr(start, i - start));
            start = i + 1;
        }
        // Removing the record lets the next wait, such as the second pass of the first test's
        // loop, see only the next start.
        fs::remove(root / "argv");
        return args;
    }

    fs::path root;
    fs::path standIn;
};

// Spaces, an embedded single quote, arithmetic expansion, backticks, redirections and a trailing
// comment: any re-quoting or splitting on the way would change the result that the run test
// checks.
const std::string kTrickyCommand =
    "printf '%s|' \"a b\" 'it'\"'\"'s' $((6*7)) > result; echo `echo x` >> result # a comment";

TEST_F(TerminalTest, TheTerminalGetsTheCommandAsOneArgumentOfAFixedScript) {
    struct Case {
        bool runNow;
        const char* script;
    };
    // Both modes give the same vector except for the fixed script. The command goes last and
    // unchanged, after "corvane", which bash -c takes as $0.
    for (const auto& c : {Case{true, ExecTerminal::kRunScript}, Case{false, ExecTerminal::kTypeScript}}) {
        auto terminal = terminalNamed(standIn.string());
        ASSERT_TRUE(c.runNow ? terminal.runCommand(kTrickyCommand) : terminal.typeCommand(kTrickyCommand));
        EXPECT_EQ(recorded(), (std::vector<std::string>{standIn.string(), "-e", "bash", "-c", c.script,
                                                        "corvane", kTrickyCommand}));
    }
}

TEST_F(TerminalTest, XTerminalEmulatorIsTheDefaultAndAMissingTerminalIsAFailure) {
    auto byDefault = terminalNamed(std::nullopt);
    EXPECT_EQ(byDefault.arguments("ls", true).front(), "x-terminal-emulator");
    EXPECT_EQ(terminalNamed(std::string()).arguments("ls", true).front(), "x-terminal-emulator");
    // Each failed start is logged once, naming the terminal and the reason.
    const std::string missing = (root / "no such terminal").string();
    std::vector<std::string> logged;
    // The sink is cleared before the asserts, so later logging never writes into this test's
    // vector.
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    const bool ran = terminalNamed(missing).runCommand("ls");
    const bool typed = terminalNamed(missing).typeCommand("ls");
    setLogSink(nullptr);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(typed);
    // One line for each of the two failed starts.
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& line : logged) {
        EXPECT_NE(line.find(missing), std::string::npos) << line;
        EXPECT_NE(line.find(std::strerror(ENOENT)), std::string::npos) << line;
    }
}

TEST_F(TerminalTest, TheRunScriptRunsTheCommandOnceAndThenStartsTheUsersShell) {
    auto terminal = terminalNamed(standIn.string());
    ASSERT_TRUE(terminal.runCommand(kTrickyCommand));
    auto args = recorded();
    // The seven arguments are the terminal, -e, bash, -c, the script, corvane and the command.
    ASSERT_EQ(args.size(), 7u);
    // What the terminal would run, in the test's folder, with a shell that just notes that it started.
    fs::path shell = root / "shell";
    std::ofstream(shell) << "#!/bin/sh\necho started >> \"$(dirname \"$0\")/shell-ran\"\n";
    fs::permissions(shell, fs::perms::owner_all);
    // "$@" expands to the arguments after the terminal and -e, so bash -c runs the script in the
    // test folder. SHELL points at a script that only notes that it started.
    const std::string run = "cd " + root.string() + " && SHELL=" + shell.string() + " \"$@\"";
    // The "sh" after the command string becomes $0 of the outer shell, so "$@" starts with bash.
    std::vector<std::string> argv{"sh", "-c", run, "sh"};
    argv.insert(argv.end(), args.begin() + 2, args.end());
    ASSERT_EQ(testing::runCommand(argv), 0);
    EXPECT_EQ(readWholeFile(root / "result"), "a b|it's|42|x\n");
    EXPECT_EQ(readWholeFile(root / "shell-ran"), "started\n");
}

TEST_F(TerminalTest, TheTypeScriptPutsTheCommandOnAnInputLineThatEnterRuns) {
    auto terminal = terminalNamed(standIn.string());
    ASSERT_TRUE(terminal.typeCommand("echo typed > typed-result"));
    auto args = recorded();
    ASSERT_EQ(args.size(), 7u);
    // A pseudo-terminal stands in for the window; the user only presses Enter.
    fs::path shell = root / "shell";
    std::ofstream(shell) << "#!/bin/sh\nexit 0\n";
    fs::permissions(shell, fs::perms::owner_all);
    std::string quoted;
    // Each argument is wrapped in single quotes, and each quote inside is written as '\''. For
    // example, it's becomes 'it'\''s'. This makes one command line for script -c.
    for (auto it = args.begin() + 2; it != args.end(); ++it) {
        std::string arg = *it;
        std::string escaped = "'";
        for (char ch : arg) escaped += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        quoted += escaped + "' ";
    }
    const std::string inner = "cd '" + root.string() + "' && SHELL='" + shell.string() + "' " + quoted;
    // script -q runs the line under a pseudo-terminal, and -e returns the child's exit code.
    // /dev/null discards the typescript. The "\r" given here is the Enter that runs the typed
    // line.
    ASSERT_EQ(testing::runCommand({"script", "-qec", inner, "/dev/null"}, "\r"), 0);
    EXPECT_EQ(readWholeFile(root / "typed-result"), "typed\n");
}

}  // namespace
}  // namespace corvane
