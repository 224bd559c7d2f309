// The looks' own thread: the baseline comes before any look, the looks follow the input's schedule and
// end at the first find, and the input is taken while a look still waits for an owner (the looks' lock
// is never held across a look).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/x11_content_looks.h"
#include "wait_until.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

struct Recorded {
    std::mutex mutex;
    std::vector<std::string> calls;
    void add(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

TEST(X11ContentLooksTest, TheBaselineComesFirstAndTheLooksEndAtTheFirstFind) {
    Recorded recorded;
    std::atomic<int> findAtLook{2};
    std::atomic<int> looks{0};
    X11ContentLooks contentLooks(
        [&](const X11ContentLooks::Mark& mark) {
            recorded.add("look " + std::to_string(mark.changeCount));
            return ++looks == findAtLook.load();
        },
        [&] {
            // A slow start's read: an input meanwhile is looked after once it is done.
            std::this_thread::sleep_for(100ms);
            recorded.add("baseline");
        });
    contentLooks.start();
    contentLooks.copyInputCame({7, 0});
    ASSERT_TRUE(waitUntil([&] { return looks.load() == 2; }));
    // Nothing more is due after the find.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(recorded.taken(), (std::vector<std::string>{"baseline", "look 7", "look 7"}));

    // A later input looks with its own mark, all three times while nothing is found.
    findAtLook = 0;
    contentLooks.copyInputCame({8, 1});
    ASSERT_TRUE(waitUntil([&] { return looks.load() == 5; }));
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(looks.load(), 5);
    EXPECT_EQ(recorded.taken().back(), "look 8");
    contentLooks.stop();
}

TEST(X11ContentLooksTest, InputIsTakenWhileALookWaitsAndStoppingWaitsForTheLook) {
    std::atomic<bool> lookUnderWay{false};
    std::atomic<bool> release{false};
    std::atomic<int> looks{0};
    X11ContentLooks contentLooks(
        [&](const X11ContentLooks::Mark&) {
            ++looks;
            lookUnderWay = true;
            waitUntil([&] { return release.load(); }, 10s);
            return false;
        },
        nullptr);
    contentLooks.start();
    contentLooks.copyInputCame({1, 0});
    ASSERT_TRUE(waitUntil([&] { return lookUnderWay.load(); }));
    // The owner is still being waited for: a new input does not wait for it.
    const auto before = std::chrono::steady_clock::now();
    contentLooks.copyInputCame({2, 0});
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    release = true;
    contentLooks.stop();
    const int after = looks.load();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(looks.load(), after);
}

}  // namespace
}  // namespace corvane
