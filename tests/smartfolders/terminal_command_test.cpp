/*
 * Tests two text heuristics. containsCodeMarker answers whether any code marker appears anywhere
 * in a text. looksLikeTerminalCommand decides whether a text reads as one shell command line. Its
 * cases fix the rules on known programs and paths, wrappers such as sudo, leading assignments and
 * subcommand tables. They also cover sentence endings, allowed characters and the limits of 320
 * characters and 18 tokens.
 */
#include <gtest/gtest.h>

#include <string>

#include "smartfolders/code_marker.h"
#include "smartfolders/terminal_command.h"

namespace corvane {
namespace {

TEST(CodeMarker, AnyMarkerAnywhereCounts) {
    for (const char* text : {"a; b", "import numpy", "x => x + 1", "{", "</div>", "<br/>", "let x = 1",
                             "the subclass overrides it"})
        EXPECT_TRUE(containsCodeMarker(text)) << text;
    // Markers are matched with case, since "Import Numpy" is refused while "import numpy" counts,
    // and a bare "a = b" carries no marker.
    for (const char* text : {"A plain sentence without any marker.", "Import Numpy", "", "a = b"})
        EXPECT_FALSE(containsCodeMarker(text)) << text;
}

TEST(TerminalCommand, KnownCommandsWrappersAndAssignments) {
    const struct {
        const char* text;
        bool command;
    } cases[] = {
        {"git", true},
        {"hello", false},
        {"sudo", false},  // a wrapper with nothing after it
        {"sudo git", true},
        {"sudo sudo", true},  // one wrapper is skipped, then sudo is the command
        {"NODE_ENV=production npm", true},
        {"A=1 B=2", false},
        {"env FOO=1 node", false},  // the assignment stands where the command goes
        {"  ls  ", true},
        {"GIT status", true},
    };
    for (const auto& c : cases) EXPECT_EQ(looksLikeTerminalCommand(c.text), c.command) << c.text;
}

TEST(TerminalCommand, ProgramPathsArgumentsAndSubcommands) {
    const struct {
        const char* text;
        bool command;
    } cases[] = {
        {"./configure --prefix=/usr", true},
        {"/usr/local/bin/anything at all", true},
        {"~/bin/tool", true},
        {"./deploy now.", false},
        {"ls -la", true},
        {"cat notes/todo", true},
        {"echo $HOME", true},
        {"rm \"old file\"", true},
        {"git status", true},
        {"git hello", false},
        {"ls documents", false},  // ls has no subcommand table
        {"grep foo | wc", true},
        {"make && make install", true},
        {"docker compose up", true},
        {"kubectl get pods", true},
        {"open -a Terminal", true},
        {"open .", false},  // it ends like a sentence
        {"npm install", true},
        {"pip3 freeze", true},
        {"weird$name", false},  // fails the command-token characters
    };
    for (const auto& c : cases) EXPECT_EQ(looksLikeTerminalCommand(c.text), c.command) << c.text;
}

TEST(TerminalCommand, SentencesAndUnusualTextsAreRefused) {
    // "echo -" is 6 characters, so 315 more make 321, one past the 320 that still passes below.
    const std::string tooLong = "echo -" + std::string(315, 'a');               // 321 characters
    const std::string manyTokens = "echo a b c d e f g h i j k l m n o p q r";  // 19 tokens
    // Each of these fails: sentence punctuation at the end, a comma, an argument shaped like an
    // e-mail or URL, a letter outside ASCII, a line break, the empty text, and texts past either
    // limit.
    for (const std::string& text :
         {std::string("git status."), std::string("git status!"), std::string("ls -la?"),
          std::string("ls, -la"), std::string("ssh user@host"), std::string("curl https://example.com"),
          std::string("echo caf\u00E9"), std::string("git\nstatus"), tooLong, manyTokens, std::string("")})
        EXPECT_FALSE(looksLikeTerminalCommand(text)) << text;
    EXPECT_TRUE(looksLikeTerminalCommand("echo -" + std::string(314, 'a')));           // 320 characters
    EXPECT_TRUE(looksLikeTerminalCommand("echo a b c d e f g h i j k l m n o p -q"));  // 18 tokens
}

}  // namespace
}  // namespace corvane
