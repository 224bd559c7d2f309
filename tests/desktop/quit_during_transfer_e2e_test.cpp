// A copy still on its way when the session ends: a picture its owner sends in INCR pieces, and SIGTERM
// while the owner holds back its last piece. The test sets the transfer's pace, not the clock: the owner
// sends the rest only once the quit says it waits for the reads under way, so the transfer ends inside
// that wait however busy the machine is. The quit keeps the picture (after a restart it is the newest
// clip); an owner that never sends the rest is named in one notice.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "../capture/png_bytes.h"
#include "base/base64.h"
#include "base/files.h"
#include "corvane_session.h"
#include "scoped_env.h"
#include "selection_test_owner.h"

namespace corvane {
namespace {

using testing::CorvaneSession;
using testing::TestOwner;
using testing::waitUntil;

constexpr std::size_t kPieceBytes = 64 * 1024;

// A session whose newest copy, a 1 MB PNG of noise, is being sent in pieces when SIGTERM comes: its owner
// has sent all but its last piece and holds that one until the test lets it go.
class QuitDuringTransfer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(testing::copyWithXclip("copied before the picture"));
        ASSERT_TRUE(session.waitForHistoryText("copied before the picture"));
        ASSERT_GT(png.size(), 8 * kPieceBytes) << "sent in many pieces";
        const int dataPieces = static_cast<int>((png.size() + kPieceBytes - 1) / kPieceBytes);
        owner = std::make_unique<TestOwner>(
            std::vector<TestOwner::Offer>{{"TARGETS", {}},
                                          {"image/png", std::string(png.begin(), png.end())}},
            TestOwner::Behaviour{.pieceBytes = kPieceBytes, .announcedBytes = -1, .oneAtATime = true});
        owner->allowPieces(dataPieces - 1);
        ASSERT_TRUE(owner->owns());
        // Corvane has taken every piece but the last: its read is under way, and waits for the owner.
        ASSERT_TRUE(waitUntil([&] { return owner->piecesSent() == dataPieces - 1; }));
        ASSERT_EQ(::kill(session.pid(), SIGTERM), 0);
    }

    // The quit's own line that it waits for the reads under way tells the test when the owner may go on.
    testing::ScopedEnv debug{"CORVANE_DEBUG", "Pasteboard"};
    CorvaneSession session;
    const Bytes png = testing_png::noiseRgbaPng(512, 512);
    std::unique_ptr<TestOwner> owner;
};

// The owner sends the rest once the quit waits for it: the picture is recorded, and after a restart it is
// the newest clip, byte for byte.
TEST_F(QuitDuringTransfer, APictureStillBeingSentAtTheQuitIsTheNewestClipAfterARestart) {
    const std::string waits = "the quit waits up to";
    ASSERT_TRUE(waitUntil([&] {
        return readWholeFile(session.logFile()).value_or("").find(waits) != std::string::npos ||
               session.hasExited();
    }));
    ASSERT_FALSE(session.hasExited()) << "the quit ended without waiting for the read";
    owner->allowPieces(-1);
    EXPECT_EQ(session.waitForExit(testing::kDefaultWait), 0);
    EXPECT_GE(owner->finishedTransfers(), 1);

    ASSERT_TRUE(session.start());
    const auto history = session.history();
    ASSERT_TRUE(history && history->contains("entries") && !(*history)["entries"].empty());
    const auto& newest = (*history)["entries"][0];
    ASSERT_TRUE(newest.contains("imagePNGData")) << "the newest clip is the picture";
    const auto kept = base64Decode(newest["imagePNGData"].get<std::string>());
    EXPECT_TRUE(kept && *kept == png) << "the copied picture itself is kept";
    EXPECT_EQ(session.terminate(), 0);
}

// The owner never sends the rest: the quit ends all the same, and says in one notice which copy it left
// out, its type and how much of it had come.
TEST_F(QuitDuringTransfer, APictureWhoseOwnerStallsIsNamedInANoticeAndTheQuitEnds) {
    EXPECT_EQ(session.waitForExit(testing::kDefaultWait), 0);
    EXPECT_EQ(owner->finishedTransfers(), 0);
    const std::string log = readWholeFile(session.logFile()).value_or("");
    const std::string said = "[Corvane Pasteboard] notice: change ";
    const auto at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    const std::size_t sent = (owner->piecesSent()) * kPieceBytes;
    const std::string amount = std::to_string(sent * 10 / (1 << 20) / 10) + "." +
                               std::to_string(sent * 10 / (1 << 20) % 10) + " MB of it read)";
    EXPECT_NE(line.find(" is not captured: the quit came while its owner was still sending its image/png (" +
                        amount),
              std::string::npos)
        << line;
    EXPECT_EQ(log.find(said, at + 1), std::string::npos) << "one line";
}

}  // namespace
}  // namespace corvane
