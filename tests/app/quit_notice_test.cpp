// The notice of a quit that took longer than the wait it gives the clipboard's copies names what it
// waited for besides; a quit within that bound says nothing.
#include <gtest/gtest.h>

#include "app/quit_notice.h"

namespace corvane {
namespace {

// Each case runs the notice with a 3.5 s bound; the first, at 3.4 s, stays under it and expects no
// notice although the history was written, so only a quit past the bound speaks.
TEST(QuitOverrunNotice, NamesWhatTheQuitWaitedForWhenItTookLongerThanItsBound) {
    struct Case {
        const char* name;
        double took;
        double before;  // until the main loop took the quit up
        // Seconds spent on the clipboard's copies; the notice names them in the big write's case
        // (3.5 s) and leaves them out at 0.02 s and 0.05 s.
        double copies;
        // Five values, as the expected texts pair them: a load under way, its seconds, a write
        // done, its seconds and its bytes; 25 << 19 bytes is 12.5 MB and 340 << 20 is 340.0 MB.
        ClipHistory::QuitWait history;
        const char* said;  // nothing: no notice
    };
    // Texts are matched as substrings, so a case may give only the part it checks; 6.05 s shows as
    // 6.1 s, rounded to one decimal.
    const Case cases[] = {
        {"within the bound, a write included", 3.4, 0.0, 3.0, {false, 0, true, 0.3, 90u << 20}, nullptr},
        {"a big history's write",
         6.05,
         0.0,
         3.5,
         {false, 0, true, 2.5, std::uintmax_t{340} << 20},
         "the quit took 6.1 s from when it was asked until the history was on disk (the process's end after "
         "that is not counted), more than the 3.5 s it gives the clipboard's copies: it waited for the "
         "clipboard's copies (3.5 s) and the history's write of 340.0 MB (2.5 s)"},
        {"a load still under way, then the write",
         4.2,
         0.05,
         0.02,
         {true, 3.1, true, 1.1, std::uintmax_t{25} << 19},
         "the quit took 4.2 s from when it was asked until the history was on disk (the process's end after "
         "that is not counted), more than the 3.5 s it gives the clipboard's copies: it waited for the "
         "history's load, still under way (3.1 s) and the history's write of 12.5 MB (1.1 s)"},
        {"a load with nothing to write",
         3.9,
         0.0,
         0.0,
         {true, 3.9, false, 0, 0},
         "it waited for the history's load, still under way (3.9 s)"},
        {"a quit asked while the main loop was busy",
         5.9,
         1.8,
         0.0,
         {true, 3.4, true, 0.7, std::uintmax_t{321} << 20},
         "the quit took 5.9 s from when it was asked until the history was on disk (the process's end after "
         "that is not counted), more than the 3.5 s it gives the clipboard's copies: it waited for the work "
         "under way when the quit was asked (1.8 s), the history's load, still under way (3.4 s) and the "
         "history's write of 321.0 MB (0.7 s)"},
        {"nothing that took long",
         3.6,
         0.0,
         0.05,
         {},
         "the quit took 3.6 s from when it was asked until the history was on disk (the process's end after "
         "that is not counted), more than the 3.5 s it gives the clipboard's copies; nothing it waited for "
         "took long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto notice = quitOverrunNotice(c.took, 3.5, c.before, c.copies, c.history);
        // Asserted first so that a missing notice ends the case before *notice is read below.
        ASSERT_EQ(notice.has_value(), c.said != nullptr);
        if (c.said) {
            EXPECT_NE(notice->find(c.said), std::string::npos) << *notice;
        }
    }
}

}  // namespace
}  // namespace corvane
