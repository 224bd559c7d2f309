// Ctrl+Super+1 a moment after xclip took the clipboard with a big picture, a 246 MB PNG of noise at 16 bits
// a channel, which xclip sends in pieces (INCR) and to one requestor at a time; a Tk entry is in front.
// Corvane reads the copy from xclip once, for the capture and the paste alike, and no read of its own is
// under way when the paste lets the entry ask xclip: xclip goes on answering every request afterwards.
#include <sys/wait.h>
#include <unistd.h>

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

// A session with a Tk entry in front, "the clip before the picture" copied and recorded.
class QuickPasteAfterBigCopyEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(testing::copyWithXclip("the clip before the picture"));
        ASSERT_TRUE(session.waitForHistoryText("the clip before the picture"));
        ASSERT_TRUE(waitUntil([&] { return entry.isReady(); }));
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display != nullptr) XCloseDisplay(display);
    }

    // xclip takes the clipboard with the picture: answers once it owns it.
    void copyWithXclip(const Bytes& png) {
        size = png.size();
        const auto file = session.scratchFolder() / "picture.png";
        ASSERT_TRUE(writeFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
        const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
        const Window before = XGetSelectionOwner(display, clipboard);
        residentBefore = statusMegabytes(session.pid(), "VmRSS");
        owner = std::make_unique<testing::XclipFileOwner>(file, "image/png");
        ASSERT_GT(owner->pid(), 0);
        ASSERT_TRUE(waitUntil([&] {
            const Window now = XGetSelectionOwner(display, clipboard);
            return now != None && now != before;
        }));
    }

    // Ctrl+Super+1, held as a hand holds it; then the paste's chord reaches the entry, and the picture is
    // recorded. Answers how long the chord took from the key, at most.
    std::chrono::milliseconds quickPaste() {
        const auto pressed = std::chrono::steady_clock::now();
        testing::holdKeysOnXTest(display, {"Control_L", "Super_L", "1"}, 0.15);
        EXPECT_TRUE(waitUntil([&] { return entry.keys().find("v ") != std::string::npos; }, 60))
            << entry.keys();
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
        EXPECT_TRUE(waitUntil([&] { return session.historyHasPicture(); }, 120));
        return took;
    }

    // The clipboard answers, and xclip waits for nobody: Corvane's paste wrote Corvane's own copy, so xclip
    // lost the clipboard, and it ends once its one transfer (the capture's read) is done. xclip sent the
    // picture once.
    void expectOwnerLeftAnswering(std::chrono::milliseconds keyToChord) {
        const std::uint64_t sent = owner->bytesSent();
        const TargetsAnswer answer = askForTargets(20);
        EXPECT_TRUE(answer.answered) << "the clipboard's owner did not answer a TARGETS request";
        EXPECT_TRUE(waitUntil([&] { return owner->hasExited(); }, 60))
            << "xclip has not ended: it waits for a transfer that nobody takes";
        std::cout << "key to chord (at most): " << keyToChord.count() << " ms; xclip wrote " << (sent >> 20)
                  << " MiB of a " << (size >> 20) << " MiB picture; corvane resident " << residentBefore
                  << " MiB before, " << statusMegabytes(session.pid(), "VmRSS") << " MiB after, peak "
                  << statusMegabytes(session.pid(), "VmHWM") << " MiB" << std::endl;
        EXPECT_LT(sent, size + size / 2) << "xclip sent the picture more than once\n"
                                         << readWholeFile(session.logFile()).value_or("");
    }

    testing::ScopedEnv debug{"CORVANE_DEBUG", "Pasteboard,Paste"};
    CorvaneSession session;
    testing::TkEntryWindow entry{"quick paste target"};
    Display* display = nullptr;
    std::unique_ptr<testing::XclipFileOwner> owner;
    std::uint64_t size = 0;
    long residentBefore = 0;
};

// The key 0.05 s after xclip took the clipboard with 246 MB of 16-bit noise: whether Corvane's read of it
// ends within the paste's wait or not, the paste is Corvane's own copy, and xclip keeps answering.
TEST_F(QuickPasteAfterBigCopyEndToEnd, AKeyRightAfterTheCopyLeavesItsOwnerAnswering) {
    const Bytes png = testing_png::noisePng(6400, 6400, 16, 2);
    ASSERT_GT(png.size(), std::uint64_t{240000000});
    ASSERT_NO_FATAL_FAILURE(copyWithXclip(png));
    const auto ownedAt = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(ownedAt + std::chrono::milliseconds(50));
    const auto took = quickPaste();
    expectOwnerLeftAnswering(took);
    EXPECT_EQ(session.terminate(), 0);
}

// The key once Corvane's read of the copy has ended, while its picture is checked (a 7900 × 7900 picture
// at 16 bits a channel, megabytes to send and seconds to decode): the copy is pasted from that read, the
// entry never asks xclip, which would send it the whole picture as text.
TEST_F(QuickPasteAfterBigCopyEndToEnd, AKeyWhileThePictureIsCheckedPastesCorvanesRead) {
    const Bytes png = testing_png::partlyNoisyRgba16Png(7900, 7900, 40);
    ASSERT_GT(png.size(), std::uint64_t{2} << 20);
    const std::string readLine = ": read, a clip";
    const auto readsBefore = [&] {
        const std::string log = readWholeFile(session.logFile()).value_or("");
        std::size_t count = 0;
        for (auto at = log.find(readLine); at != std::string::npos; at = log.find(readLine, at + 1)) ++count;
        return count;
    };
    const std::size_t before = readsBefore();
    ASSERT_NO_FATAL_FAILURE(copyWithXclip(png));
    ASSERT_TRUE(waitUntil([&] { return readsBefore() > before; }, 60));
    const auto took = quickPaste();
    EXPECT_EQ(entry.text(), "") << "the picture was pasted as text";
    expectOwnerLeftAnswering(took);
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
