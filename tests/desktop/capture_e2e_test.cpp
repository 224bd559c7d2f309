// The capture path of the whole application under Xvfb, driven by a Qt program that owns the clipboard:
// large images stay one PNG each without the memory growing with every format Qt offers, continuous
// copying is written to the history file at least every 2 s, and a huge text does not hold up the
// copies that follow it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QImage>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../capture/png_bytes.h"
#include "base/base64.h"
#include "base/files.h"
#include "corvane_session.h"
#include "piped_child.h"
#include "process_stats.h"
#include "qt_app_fixture.h"
#include "tool_runs.h"

// Xlib last: its macros (None, Bool, Status, …) must not meet the Qt headers.
#include "selection_test_owner.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::waitUntil;
using Clock = std::chrono::steady_clock;

// The Qt clipboard owner (test_clipboard_owner), fed commands on its standard input.
class ClipboardOwner {
  public:
    ClipboardOwner() {
        const testing::PipedChild child =
            testing::spawnPipedChild(CORVANE_CLIPBOARD_OWNER, "QT_QPA_PLATFORM=xcb");
        pid_ = child.pid;
        input_ = child.input;
        output_ = child.output;
        fcntl(output_, F_SETFL, O_NONBLOCK);
    }
    ~ClipboardOwner() {
        if (pid_ > 0) {
            send("quit");
            int status = 0;
            if (!waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 5)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        if (input_ >= 0) close(input_);
        if (output_ >= 0) close(output_);
    }

    // Sends one command and waits until the owner reports the copy made.
    bool copy(const std::string& command) {
        if (pid_ <= 0 || !send(command)) return false;
        return waitForLine("copied " + std::to_string(++copies_), 60);
    }

    // Waits until another program has fetched the text of copy `copy` (counted from 1).
    bool waitUntilRead(int copy, double seconds) {
        return waitForLine("read " + std::to_string(copy), seconds);
    }
    int copies() const { return copies_; }

  private:
    bool send(const std::string& command) {
        const std::string line = command + "\n";
        return write(input_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }

    // Waits until the owner has written `line` among what it reports, reading all it wrote so far.
    bool waitForLine(const std::string& line, double seconds) {
        const std::string expected = line + "\n";
        return waitUntil(
            [&] {
                char buffer[256];
                ssize_t n = 0;
                while ((n = read(output_, buffer, sizeof buffer)) > 0)
                    received_.append(buffer, static_cast<std::size_t>(n));
                return received_.find(expected) != std::string::npos;
            },
            seconds);
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int copies_ = 0;
    std::string received_;
};

// Resident size of a process in MiB; -1 when it cannot be read.
double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

std::size_t imageEntries(const CorvaneSession& session) {
    auto history = session.history();
    if (!history || !history->contains("entries")) return 0;
    std::size_t n = 0;
    for (const auto& e : (*history)["entries"]) n += e.contains("imagePNGData") ? 1 : 0;
    return n;
}

// Starts corvane and waits until it captures a copy made by the owner: the capture path is up.
void startCapturing(CorvaneSession& session, ClipboardOwner& owner) {
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(owner.copy("text ready probe"));
    ASSERT_TRUE(session.waitForHistoryText("ready probe"));
}

TEST(CaptureEndToEnd, FiveFourKImagesFromAQtProgramAreOnePNGEachAndMemoryStaysBounded) {
    testing::ensureQApplication();
    ClipboardOwner owner;
    CorvaneSession session;
    startCapturing(session, owner);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(owner.copy("image 3840 2160 " + std::to_string(i)));
        ASSERT_TRUE(waitUntil([&] { return imageEntries(session) == static_cast<std::size_t>(i); }, 90))
            << "image " << i;
    }
    const double resident = residentMiB(session.pid());
    EXPECT_GT(resident, 0);
    EXPECT_LT(resident, testing::residentBoundMiB(400)) << "MiB resident after five 4K images";

    auto history = session.history();
    ASSERT_TRUE(history);
    std::set<std::string> distinct;
    for (const auto& e : (*history)["entries"]) {
        if (!e.contains("imagePNGData")) continue;
        const auto png = base64Decode(e["imagePNGData"].get<std::string>());
        ASSERT_TRUE(png);
        QImage image;
        ASSERT_TRUE(image.loadFromData(png->data(), static_cast<int>(png->size()), "PNG"));
        EXPECT_EQ(image.size(), QSize(3840, 2160));
        distinct.insert(e["imagePNGData"].get<std::string>());
    }
    EXPECT_EQ(distinct.size(), 5u);
}

// 40 megapixels: past the size Qt's image reader takes by default, inside the caps a clip may have.
TEST(CaptureEndToEnd, An8000By5000PNGCopiedWithXclipIsOneClip) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    const Bytes png = testing_png::plainPng(8000, 5000);
    const std::filesystem::path file = session.dataFolder().parent_path() / "large.png";
    ASSERT_TRUE(writeFileAtomically(file, std::string(png.begin(), png.end())));
    testing::run("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", QString::fromStdString(file)});
    ASSERT_TRUE(waitUntil([&] { return imageEntries(session) >= 1; }, 60));
    EXPECT_EQ(imageEntries(session), 1u);
    const auto history = session.history();
    ASSERT_TRUE(history);
    for (const auto& e : (*history)["entries"]) {
        if (!e.contains("imagePNGData")) continue;
        const auto stored = base64Decode(e["imagePNGData"].get<std::string>());
        ASSERT_TRUE(stored);
        EXPECT_TRUE(*stored == png) << "the copied file itself is kept";
    }
    EXPECT_EQ(session.terminate(), 0);
}

// 7900 × 7900 pixels at 16 bits a channel, all zero: 62 megapixels (inside the caps), under 500 KB as a
// file and 500 MB as Qt's reader decodes it. Its check and re-reads took seconds and gigabytes, and held
// the next copy back as long. That copy is recorded as soon as it is read, above the picture, and the
// picture costs no more memory than its 8-bit pixels would.
TEST(CaptureEndToEnd, AHugeSixteenBitPictureHoldsUpNoLaterCopyAndTakesBoundedMemory) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    {
        testing::TestOwner probe({{"TARGETS", {}}, {"UTF8_STRING", "ready probe"}});
        ASSERT_TRUE(probe.owns());
        ASSERT_TRUE(session.waitForHistoryText("ready probe"));
    }
    const Bytes png = testing_png::zeroRgba16Png(7900, 7900);
    const double eightBitMiB = 7900.0 * 7900.0 * 4 / (1 << 20);
    std::ofstream("/proc/" + std::to_string(session.pid()) + "/clear_refs") << "5";
    const double before = testing::peakResidentMiB(session.pid());

    testing::TestOwner picture({{"TARGETS", {}}, {"image/png", std::string(png.begin(), png.end())}},
                               testing::TestOwner::Behaviour{.pieceBytes = 256 * 1024});
    ASSERT_TRUE(picture.owns());
    // Read whole by Corvane: what follows is its check. A machine starved of processor time can take
    // long to move even half a megabyte between two clients.
    ASSERT_TRUE(waitUntil([&] { return picture.finishedTransfers() >= 1; }, 120));
    const std::string later = "the copy made after the huge picture";
    testing::TestOwner text({{"TARGETS", {}}, {"UTF8_STRING", later}});
    ASSERT_TRUE(text.owns());
    // Read, recorded and written while the picture is still in its check, which takes seconds of
    // processor time (14 s and more before): it does not wait for the check, however busy the machine.
    EXPECT_TRUE(session.waitForHistoryText(later));
    EXPECT_EQ(imageEntries(session), 0u) << "the later copy waited for the picture's check";
    const auto corvaneTime = [&] { return testing::cpuSeconds(session.pid()).value_or(-1); };
    const double beforeCheck = corvaneTime();
    ASSERT_TRUE(testing::waitWhileWorking(
        session.pid(), [&] { return imageEntries(session) == 1; }, 30))
        << readWholeFile(session.logFile()).value_or("");
    std::cout << "the picture recorded after " << corvaneTime() - beforeCheck << " s of processor time\n";
    const auto history = session.history();
    ASSERT_TRUE(history);
    const auto& entries = (*history)["entries"];
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].value("text", std::string()), later);
    ASSERT_TRUE(entries[1].contains("imagePNGData")) << "the picture, copied first, is below";
    const auto stored = base64Decode(entries[1]["imagePNGData"].get<std::string>());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(*stored == png) << "the copied file itself is kept";

    // Its text recognition (on a copy scaled to 16 megapixels) has answered once its result is stored.
    // The check and the thumbnail hold a row of the picture, the recognition a scaled copy; with Qt's
    // reader the picture took 1.1 GB and more.
    // Bounded by the processor time it takes, not the clock: a busy machine slows it down many times.
    EXPECT_TRUE(testing::waitWhileWorking(
        session.pid(),
        [&] {
            return readWholeFile(session.defaultsFile()).value_or("").find("imageOCR.image:") !=
                   std::string::npos;
        },
        60));
    std::cout << "its text recognition done after " << corvaneTime() - beforeCheck
              << " s of processor time\n";
    const double grown = testing::peakResidentMiB(session.pid()) - before;
    EXPECT_LT(grown, testing::residentBoundMiB(eightBitMiB)) << "MiB more at the peak";
    EXPECT_EQ(session.terminate(), 0);
}

TEST(CaptureEndToEnd, FourKNoiseThatAQtProgramEncodesSlowlyIsCapturedEveryTime) {
    // Encoding these as PNG takes the owner seconds of CPU before its first answer, many more on a busy
    // machine; the transfer waits as long as the owner keeps working on it, within its limits.
    testing::ensureQApplication();
    ClipboardOwner owner;
    CorvaneSession session;
    startCapturing(session, owner);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(owner.copy("noise 3840 2160 " + std::to_string(i)));
        ASSERT_TRUE(waitUntil([&] { return imageEntries(session) == static_cast<std::size_t>(i); }, 90))
            << "noise image " << i << "\n"
            << readWholeFile(session.logFile()).value_or("");
    }
    EXPECT_EQ(session.terminate(), 0);
}

TEST(CaptureEndToEnd, AKillDuringContinuousCopyingLosesAtMostTheLastTwoSeconds) {
    testing::ensureQApplication();
    ClipboardOwner owner;
    CorvaneSession session;
    // Room for every copy: 200 stored clips.
    ASSERT_TRUE(writeFileAtomically(session.defaultsFile(), R"({
      "launchAtLoginPromptShown": {"type": "bool", "value": true},
      "clipboardHistoryLimit": {"type": "integer", "value": 50}
    })"));
    startCapturing(session, owner);

    // Copies 0.25 s apart for 10 s (the pace is the scenario, not a wait for a result), each one once
    // corvane has fetched the one before: a copy replaced before it could be read is never captured,
    // which is no loss on a kill. On a busy machine the reads set a slower pace.
    const auto start = Clock::now();
    std::vector<std::pair<std::string, Clock::time_point>> copies;
    for (int i = 0; i < 40; ++i) {
        const auto due = start + std::chrono::milliseconds(250 * i);
        waitUntil([&] { return Clock::now() >= due; }, 1);
        const std::string text = "burst copy " + std::to_string(i);
        ASSERT_TRUE(owner.copy("text " + text));
        ASSERT_TRUE(owner.waitUntilRead(owner.copies(), 10)) << text << " was never fetched";
        copies.emplace_back(text, Clock::now());
    }
    const auto killedAt = Clock::now();
    ASSERT_EQ(::kill(session.pid(), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return session.hasExited(); }));

    // The write bound is 2 s after the recording; the capture itself is allowed a little before it.
    const auto kept = std::chrono::milliseconds(2000 + 300);
    int checked = 0;
    for (const auto& [text, at] : copies) {
        if (killedAt - at < kept) continue;
        ++checked;
        EXPECT_TRUE(session.entryWithText(text)) << text << " is missing";
    }
    EXPECT_GE(checked, 30);
}

TEST(CaptureEndToEnd, AHugeTextOfNumbersIsCapturedAndTheNextCopyFollowsPromptly) {
    testing::ensureQApplication();
    ClipboardOwner owner;
    CorvaneSession session;
    startCapturing(session, owner);

    constexpr std::size_t kBytes = 20u << 20;
    ASSERT_TRUE(owner.copy("numbers " + std::to_string(kBytes)));
    ASSERT_TRUE(waitUntil(
        [&] {
            auto history = session.history();
            return history && !(*history)["entries"].empty() &&
                   (*history)["entries"][0]["text"].get<std::string>().size() == kBytes;
        },
        60));
    // Captured within 2 s and written by the debounced write 0.35 s later; the bound, on the processor
    // time Corvane spends meanwhile, is one only a runaway breaks.
    ASSERT_TRUE(owner.copy("text the copy after the numbers"));
    EXPECT_TRUE(testing::waitWhileWorking(
        session.pid(), [&] { return session.entryWithText("the copy after the numbers").has_value(); }, 20));
    EXPECT_EQ(session.terminate(), 0);
}

// The user made both copies: a big text still being read when the next copy comes is recorded too,
// and the history lists the two as they were made.
TEST(CaptureEndToEnd, ABigTextFollowedHalfASecondLaterByAnotherCopyIsRecordedToo) {
    testing::ensureQApplication();
    ClipboardOwner owner;
    CorvaneSession session;
    startCapturing(session, owner);

    constexpr std::size_t kBytes = 20u << 20;
    ASSERT_TRUE(owner.copy("numbers " + std::to_string(kBytes)));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(owner.copy("text the copy after the big one"));
    auto texts = [&] {
        std::vector<std::string> out;
        if (auto history = session.history())
            for (const auto& entry : (*history)["entries"]) out.push_back(entry.value("text", std::string()));
        return out;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            auto now = texts();
            return now.size() >= 3 && now[0] == "the copy after the big one" && now[1].size() == kBytes;
        },
        60))
        << texts().size() << " entries";
    EXPECT_EQ(session.terminate(), 0);
}

// The application that copied quits: the clipboard still gives what it copied, served by Corvane, and
// that is not taken for a new copy; a secret copy, never recorded, goes with its application. A copy made
// after the quit shows where Corvane stands: it reads the clipboard's changes in order, so once that copy
// is recorded, whatever the copy before it and the quit gave has been recorded too.
TEST(CaptureEndToEnd, ACopyOutlivesTheApplicationThatMadeItUnlessItWasSecret) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    struct Case {
        const char* name;
        std::vector<testing::TestOwner::Offer> offers;
        std::string expectedAfterQuit;
    };
    const std::vector<Case> cases{
        {"a plain copy",
         {{"TARGETS", {}},
          {"UTF8_STRING", "copied before quitting"},
          {"text/html", "<i>copied before quitting</i>"}},
         "copied before quitting"},
        {"a secret copy",
         {{"TARGETS", {}},
          {"UTF8_STRING", "a secret before quitting"},
          {"application/x-nspasteboard-concealed-type", ""}},
         ""},
    };
    auto texts = [&] {
        std::vector<std::string> out;
        if (auto history = session.history())
            for (const auto& entry : (*history)["entries"]) out.push_back(entry.value("text", std::string()));
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = texts();
        auto owner = std::make_unique<testing::TestOwner>(c.offers);
        ASSERT_TRUE(owner->owns());
        // Read by Corvane (the secret one too: its types are listed, its data never asked for).
        ASSERT_TRUE(waitUntil([&] { return owner->requestsFor("TARGETS") > 0; }));
        if (!c.expectedAfterQuit.empty()) {
            ASSERT_TRUE(session.waitForHistoryText(c.expectedAfterQuit));
        }
        owner.reset();
        EXPECT_TRUE(waitUntil([&] { return testing::clipboardText() == c.expectedAfterQuit; }))
            << testing::clipboardText();
        if (!c.expectedAfterQuit.empty()) {
            EXPECT_EQ(testing::run("xclip", {"-o", "-selection", "clipboard", "-t", "text/html"}),
                      "<i>copied before quitting</i>");
        }

        const std::string next = std::string("the copy after ") + c.name;
        testing::TestOwner after({{"TARGETS", {}}, {"UTF8_STRING", next}});
        ASSERT_TRUE(after.owns());
        ASSERT_TRUE(session.waitForHistoryText(next));
        std::vector<std::string> expected{next};
        if (!c.expectedAfterQuit.empty()) expected.push_back(c.expectedAfterQuit);
        expected.insert(expected.end(), before.begin(), before.end());
        EXPECT_EQ(texts(), expected);
    }
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
