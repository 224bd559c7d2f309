// A CLIPBOARD owner in a process of its own that sends its text in INCR pieces for ever, for the tests
// that take the X server away from under it (an owner in the test's own process would take the test
// down with the server). It writes "sending" on standard output once its first piece went, and ends
// when its standard input closes or its X server goes.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "selection_test_owner.h"

int main() {
    using namespace std::chrono_literals;
    // Small pieces: the reader's size limit, which ends even an endless transfer, is minutes away.
    corvane::testing::TestOwner owner({{"TARGETS", {}}, {"UTF8_STRING", std::string(64 * 1024, 'e')}},
                                      {.pieceBytes = 4 * 1024, .pieceInterval = 10ms, .endless = true});
    if (!owner.owns()) return 1;
    while (owner.piecesSent() == 0) std::this_thread::sleep_for(10ms);
    std::cout << "sending" << std::endl;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    while (poll(&in, 1, -1) < 0) {
    }
    return 0;
}
