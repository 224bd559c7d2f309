// Capturing copies of owners that are slow, hung, never finish sending or go away while they send, with
// the whole application under Xvfb and owners written with Xlib: a lone owner is waited for, a newer copy
// is never held back behind an old one, and a copy given up is said so once in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "corvane_session.h"
#include "process_stats.h"
#include "qt_app_fixture.h"

// Xlib last: its macros (None, Bool, Status, …) must not meet the Qt headers.
#include "selection_test_owner.h"

namespace corvane {
namespace capture_owners {

using namespace std::chrono_literals;
using testing::CorvaneSession;
using testing::waitUntil;
using Clock = std::chrono::steady_clock;

// Resident size of a process in MiB; -1 when it cannot be read.
double residentMiBOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// The largest resident size of a process, looked at every 50 ms from construction to stop().
class PeakResident {
  public:
    explicit PeakResident(pid_t pid)
        : thread_([this, pid] {
              while (!stop_) {
                  const double now = residentMiBOf(pid);
                  if (now > peak_) peak_ = now;
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~PeakResident() { stop(); }
    double stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return peak_;
    }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_{0};
    std::thread thread_;
};

std::vector<std::string> historyTexts(const CorvaneSession& session) {
    std::vector<std::string> out;
    if (auto history = session.history())
        for (const auto& entry : (*history)["entries"]) out.push_back(entry.value("text", std::string()));
    return out;
}

// How many lines of corvane's log hold `phrase`.
std::size_t logLinesWith(const CorvaneSession& session, const std::string& phrase) {
    const std::string log = readWholeFile(session.logFile()).value_or("");
    std::size_t count = 0;
    for (auto at = log.find(phrase); at != std::string::npos; at = log.find(phrase, at + phrase.size()))
        ++count;
    return count;
}

// An owner alone on the clipboard is waited for however late it sends its data, within the read's whole
// limit: a busy machine starves a program that prepares a big copy, and that copy is the user's. One that
// never sends it holds up no newer copy: it is given up once the newer copy is made.
TEST(CaptureOwnersEndToEnd, ALoneLateOwnerIsWaitedForAndAHungOneHoldsUpNoNewerCopy) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    struct Case {
        const char* name;
        std::chrono::milliseconds dataDelay;
        bool newerCopy;
    };
    const std::vector<Case> cases{
        {"answering after 15 s", 15s, false},
        {"never answering", std::chrono::hours(1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("the copy of an owner ") + c.name;
        auto owner = std::make_unique<testing::TestOwner>(
            std::vector<testing::TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", text}},
            testing::TestOwner::Behaviour{.dataDelay = c.dataDelay});
        ASSERT_TRUE(owner->owns());
        ASSERT_TRUE(owner->waitForRequest("UTF8_STRING", 60s));
        if (!c.newerCopy) {
            // Ten times the owner's delay would pass the read's limit: 90 s only a runaway breaks.
            EXPECT_TRUE(session.waitForHistoryText(text, 90))
                << readWholeFile(session.logFile()).value_or("");
            continue;
        }
        // The user's pace, not a wait for a result: the newer copy comes a second after the request
        // reached the hung owner. Made at once, it could reach the server before the reader had learnt
        // that its request was handed over, and the read would end as one whose owner changed first.
        std::this_thread::sleep_for(1s);
        const std::string next = std::string("the copy after an owner ") + c.name;
        testing::TestOwner newer({{"TARGETS", {}}, {"UTF8_STRING", next}});
        ASSERT_TRUE(newer.owns());
        EXPECT_TRUE(session.waitForHistoryText(next, 60)) << readWholeFile(session.logFile()).value_or("");
        EXPECT_FALSE(session.entryWithText(text));
        EXPECT_EQ(logLinesWith(session, "when a newer copy was made"), 1u);
    }
    EXPECT_EQ(session.terminate(), 0);
}

// An owner still sending an old copy never holds a newer one back: whether its transfer never ends or
// drips along, every copy made after it is recorded in the order made while the old transfer goes on
// beside them, also copies a second apart, each replacing the one before whether recorded or not. The
// old copy is given up (and said so once) at the largest clip Corvane keeps, or when its owner goes, and
// Corvane's memory stays bounded meanwhile.
TEST(CaptureOwnersEndToEnd, AnOwnerThatNeverFinishesSendingHoldsUpNoNewerCopy) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    struct Case {
        const char* name;
        std::size_t bytes;
        testing::TestOwner::Behaviour behaviour;
    };
    const std::vector<Case> cases{
        // Paced so that the largest clip is far off: the transfer is still going when the copies come.
        {"never ending", 256 * 1024, {.pieceBytes = 64 * 1024, .pieceInterval = 10ms, .endless = true}},
        {"dripping", 1u << 20, {.pieceBytes = 4 * 1024, .pieceInterval = 1500ms}},
    };
    std::size_t givenUp = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeakResident peak(session.pid());
        const std::string old(c.bytes, 'o');
        auto owner = std::make_unique<testing::TestOwner>(
            std::vector<testing::TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", old}}, c.behaviour);
        ASSERT_TRUE(owner->owns());
        ASSERT_TRUE(waitUntil([&] { return owner->piecesSent() > 0; }));
        // The user's pace, not a wait for a result: a copy 1 s into the transfer, then one a second later,
        // each owner keeping its copy until the next one replaces it.
        std::this_thread::sleep_for(1s);
        std::vector<std::string> made;
        std::vector<std::unique_ptr<testing::TestOwner>> newer;
        const auto start = Clock::now();
        for (int i = 1; i <= 2; ++i) {
            std::this_thread::sleep_until(start + (i - 1) * 1s);
            made.push_back(std::string("copy ") + std::to_string(i) + " after an owner " + c.name);
            newer.push_back(std::make_unique<testing::TestOwner>(
                std::vector<testing::TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", made.back()}}));
            ASSERT_TRUE(newer.back()->owns());
        }
        for (const auto& text : made) {
            ASSERT_TRUE(session.waitForHistoryText(text, 60))
                << readWholeFile(session.logFile()).value_or("");
            std::cout << c.name << ": " << text << " recorded within "
                      << std::chrono::duration<double>(Clock::now() - start).count() << " s of the first\n";
        }
        const auto texts = historyTexts(session);
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2),
                  std::vector<std::string>(made.rbegin(), made.rend()));
        newer.clear();
        // Given up at the largest clip, or when its owner goes.
        owner.reset();
        const auto givenUpLines = [&] {
            return logLinesWith(session, "passed the largest clip Corvane keeps") +
                   logLinesWith(session, "went away before it had sent all of its");
        };
        ++givenUp;
        EXPECT_TRUE(waitUntil([&] { return givenUpLines() >= givenUp; }))
            << readWholeFile(session.logFile()).value_or("");
        EXPECT_EQ(givenUpLines(), givenUp) << readWholeFile(session.logFile()).value_or("");
        EXPECT_EQ(logLinesWith(session, "when a newer copy was made"), 0u);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), old), 0);
        const double peakMiB = peak.stop();
        std::cout << c.name << ": peak resident " << peakMiB << " MiB\n";
        EXPECT_LT(peakMiB, testing::residentBoundMiB(500)) << "MiB resident while an owner kept sending";
    }
    EXPECT_EQ(session.terminate(), 0);
}

// A copy still being sent when a newer copy is made is not lost: the newer copy is recorded without
// waiting for it, and the older one, once its owner has sent it all, takes its place below it.
TEST(CaptureOwnersEndToEnd, ACopyStillSendingWhenANewerIsMadeIsRecordedBelowIt) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    const std::string old(64 * 1024, 's');
    testing::TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", old}},
                             {.pieceBytes = 4 * 1024, .pieceInterval = 500ms});
    ASSERT_TRUE(owner.owns());
    ASSERT_TRUE(waitUntil([&] { return owner.piecesSent() > 0; }));
    const std::string next = "the copy made while a slow one was sent";
    testing::TestOwner newer({{"TARGETS", {}}, {"UTF8_STRING", next}});
    ASSERT_TRUE(newer.owns());
    ASSERT_TRUE(session.waitForHistoryText(next, 60)) << readWholeFile(session.logFile()).value_or("");
    // Sixteen pieces half a second apart: the newer copy came first.
    EXPECT_FALSE(session.entryWithText(old));
    ASSERT_TRUE(waitUntil([&] { return session.entryWithText(old).has_value(); }))
        << readWholeFile(session.logFile()).value_or("");
    const auto texts = historyTexts(session);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], next);
    EXPECT_EQ(texts[1], old);
    EXPECT_EQ(session.terminate(), 0);
}

// A copy given up with nobody else on the clipboard is said so once in the log and nothing of it is kept:
// one whose owner never ends its transfer at the largest clip Corvane keeps (its memory going no
// further), or at the read's whole limit where a busy machine moves 256 MiB slower than that (the largest
// clip itself is the reader's test, with a small limit: pasteboard_snapshot_test), one whose owner goes
// away while sending it as an error. The next copy is recorded as usual.
TEST(CaptureOwnersEndToEnd, ALoneCopyGivenUpMidTransferIsLoggedOnceAndKeepsNothing) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    struct Case {
        const char* name;
        std::size_t bytes;
        testing::TestOwner::Behaviour behaviour;
        bool ownerQuits;
        std::string logged;
        std::string orLogged = {};  // the other way the same read may end, whichever comes first
    };
    const std::vector<Case> cases{
        {"never ending",
         4u << 20,
         {.pieceBytes = 4u << 20, .endless = true},
         false,
         "passed the largest clip Corvane keeps",
         "did not send all of its text/plain;charset=utf-8 data within"},
        {"going away",
         1u << 20,
         {.pieceBytes = 4 * 1024, .pieceInterval = 300ms},
         true,
         "went away before it had sent all of its"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeakResident peak(session.pid());
        const std::string old(c.bytes, 'o');
        auto owner = std::make_unique<testing::TestOwner>(
            std::vector<testing::TestOwner::Offer>{{"TARGETS", {}}, {"UTF8_STRING", old}}, c.behaviour);
        ASSERT_TRUE(owner->owns());
        ASSERT_TRUE(waitUntil([&] { return owner->piecesSent() > 1; }));
        if (c.ownerQuits) owner.reset();
        const auto saidOnce = [&] {
            return logLinesWith(session, c.logged) +
                   (c.orLogged.empty() ? 0 : logLinesWith(session, c.orLogged));
        };
        ASSERT_TRUE(waitUntil([&] { return saidOnce() > 0; }, 120))
            << readWholeFile(session.logFile()).value_or("");
        const double peakMiB = peak.stop();
        std::cout << c.name << ": peak resident " << peakMiB << " MiB\n";
        EXPECT_LT(peakMiB, testing::residentBoundMiB(500)) << "MiB resident while an owner kept sending";

        const std::string next = std::string("the copy after an owner ") + c.name;
        testing::TestOwner newer({{"TARGETS", {}}, {"UTF8_STRING", next}});
        ASSERT_TRUE(newer.owns());
        ASSERT_TRUE(session.waitForHistoryText(next, 60));
        const auto texts = historyTexts(session);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), old), 0);
        EXPECT_EQ(saidOnce(), 1u);
        owner.reset();
    }
    EXPECT_EQ(session.terminate(), 0);
}

// An owner may list any number of targets, under names of any length the server takes: what such a list
// costs is bounded, the copy's own text is found wherever it is listed, and the copy made after it is
// recorded promptly.
TEST(CaptureOwnersEndToEnd, AnOwnerListingAHugeNumberOfTargetsHoldsUpNoLaterCopy) {
    testing::ensureQApplication();
    CorvaneSession session;
    ASSERT_TRUE(session.start());
    struct Case {
        const char* name;
        std::size_t targets;
        std::size_t nameLength;
    };
    const std::vector<Case> cases{
        {"100,000 targets", 100000, 0},
        {"targets of 65,000-character names", 400, 65000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<testing::TestOwner::Offer> offers{{"TARGETS", {}}};
        for (std::size_t i = 0; i < c.targets; ++i) {
            std::string name = "x-corvane-test-target-" + std::to_string(i) + "-";
            name.resize(std::max(name.size(), c.nameLength), 'n');
            offers.push_back({std::move(name), {}});
        }
        const std::string text = std::string("the copy of an owner listing ") + c.name;
        offers.push_back({"UTF8_STRING", text});
        testing::TestOwner owner(std::move(offers));
        ASSERT_TRUE(owner.owns());
        ASSERT_TRUE(owner.waitForRequest("TARGETS", 60s));
        // Found at the end of the list.
        EXPECT_TRUE(session.waitForHistoryText(text, 60)) << readWholeFile(session.logFile()).value_or("");

        const auto start = Clock::now();
        const std::string next = std::string("the copy after an owner listing ") + c.name;
        testing::TestOwner newer({{"TARGETS", {}}, {"UTF8_STRING", next}});
        ASSERT_TRUE(newer.owns());
        // Ten seconds of Corvane's processor time only a runaway breaks: the copy is recorded within a
        // fraction of one.
        EXPECT_TRUE(testing::waitWhileWorking(
            session.pid(), [&] { return session.entryWithText(next).has_value(); }, 10))
            << readWholeFile(session.logFile()).value_or("");
        std::cout << c.name << ": the next copy recorded in "
                  << std::chrono::duration<double>(Clock::now() - start).count() << " s\n";
        // Of the owner's other targets, only a bounded number was asked for.
        EXPECT_LE(owner.requestedTargets().size(), 200u);
    }
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace capture_owners
}  // namespace corvane
