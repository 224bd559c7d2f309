// Ctrl+Super+1 a moment after xclip took the clipboard with a big picture, a 246 MB PNG of noise at 16 bits
// a channel, which xclip sends in pieces (INCR) and to one requestor at a time; a Tk entry is in front.
// Corvane reads the copy from xclip once, for the capture and the paste alike, and no read of its own is
// under way when the paste lets the entry ask xclip: xclip goes on answering every request afterwards.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../capture/png_bytes.h"
#include "base/files.h"
#include "corvane_session.h"
#include "scoped_env.h"
#include "tk_entry_window.h"
#include "xclip_owner.h"

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::waitUntil;

// A line of /proc/<pid>/status in MiB ("VmRSS", "VmHWM"), for the record.
long statusMegabytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1)) / 1024;
    return -1;
}

// What `xclip -o` prints for the clipboard's TARGETS, and whether it answered within `seconds` (ended by
// `timeout` otherwise).
struct TargetsAnswer {
    bool answered = false;
    std::string targets;
};
TargetsAnswer askForTargets(int seconds) {
    const std::string command =
        "timeout " + std::to_string(seconds) + " xclip -o -selection clipboard -t TARGETS 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return {};
    TargetsAnswer answer;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) answer.targets.append(buffer, n);
    const int status = ::pclose(out);
    answer.answered = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return answer;
}

bool historyHasPicture(const CorvaneSession& session) {
    const auto history = session.history();
    if (!history || !history->contains("entries")) return false;
    for (const auto& entry : (*history)["entries"])
        if (entry.contains("imagePNGData")) return true;
    return false;
}

TEST(QuickPasteAfterBigCopyEndToEnd, TheCopyIsReadOnceAndItsOwnerKeepsAnswering) {
    testing::ScopedEnv debug{"CORVANE_DEBUG", "Pasteboard,Paste"};
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(testing::copyWithXclip("the clip before the picture"));
    ASSERT_TRUE(session.waitForHistoryText("the clip before the picture"));
    testing::TkEntryWindow entry("quick paste target");
    ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));

    const auto file = session.scratchFolder() / "picture.png";
    std::uint64_t size = 0;
    {
        const Bytes png = testing_png::noisePng(6400, 6400, 16, 2);
        size = png.size();
        ASSERT_TRUE(writeFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    }
    ASSERT_GT(size, std::uint64_t{240000000});

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window before = XGetSelectionOwner(display, clipboard);
    const long residentBefore = statusMegabytes(session.pid(), "VmRSS");

    testing::XclipFileOwner owner(file, "image/png");
    ASSERT_GT(owner.pid(), 0);
    ASSERT_TRUE(waitUntil([&] {
        const Window now = XGetSelectionOwner(display, clipboard);
        return now != None && now != before;
    }));
    const auto ownedAt = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(ownedAt + std::chrono::milliseconds(50));
    testing::holdKeysOnXTest(display, {"Control_L", "Super_L", "1"}, 0.15);
    XCloseDisplay(display);

    // The paste's chord reaches the entry, and the picture is recorded.
    const auto chordSeen = [&] { return entry.keys().find("v ") != std::string::npos; };
    ASSERT_TRUE(waitUntil(chordSeen, 60)) << entry.keys();
    const auto keyToChord = std::chrono::steady_clock::now() - ownedAt - std::chrono::milliseconds(50);
    ASSERT_TRUE(waitUntil([&] { return historyHasPicture(session); }, 120));

    const std::uint64_t sent = owner.bytesSent();
    // The clipboard answers, and xclip is left waiting for nobody: it still owns the clipboard and answers
    // itself, or, the paste having written Corvane's copy, it ends once its transfers are done.
    const TargetsAnswer answer = askForTargets(20);
    EXPECT_TRUE(answer.answered) << "the clipboard's owner did not answer a TARGETS request";
    EXPECT_TRUE(waitUntil(
        [&] { return owner.hasExited() || answer.targets.find("image/png") != std::string::npos; }, 60))
        << "xclip neither owns the clipboard nor ended: it waits for a transfer nobody takes";

    std::cout << "key to chord (at most): "
              << std::chrono::duration_cast<std::chrono::milliseconds>(keyToChord).count()
              << " ms; xclip wrote " << (sent >> 20) << " MiB of a " << (size >> 20)
              << " MiB picture; corvane resident " << residentBefore << " MiB before, "
              << statusMegabytes(session.pid(), "VmRSS") << " MiB after, peak "
              << statusMegabytes(session.pid(), "VmHWM") << " MiB" << std::endl;
    EXPECT_LT(sent, size + size / 2) << "xclip sent the picture more than once\n"
                                     << readWholeFile(session.logFile()).value_or("");
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
