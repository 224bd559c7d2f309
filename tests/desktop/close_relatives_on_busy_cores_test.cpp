// The close-relative check (is a sentence the detector takes for Galician or Portuguese Spanish after all?)
// on a machine whose every core is busy: its answers are those of a quiet machine. Runs alone
// (RUN_SERIAL): its busy loops would starve the tests beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "busy_loops.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/compact_language_recognizer.h"
#include "wait_until.h"

namespace corvane {
namespace {

// The detector takes the first three Spanish sentences for Galician; the Spanish pair's analyser knows all
// their words. The others are Portuguese and Galician, with words it does not know.
struct RelativeCase {
    std::string text;
    const char* target;
    std::optional<std::string> source;  // none: shown as written
};
const std::vector<RelativeCase>& relativeCases() {
    static const std::vector<RelativeCase> cases = {
        {"¿Has terminado ya los deberes de matemáticas?", "en", "es"},
        {"¿Dónde está la estación de autobuses?", "en", "es"},
        {"¿Has terminado ya los deberes de matemáticas?", "fr", "es"},
        {"O comboio para Lisboa sai às oito horas.", "en", std::nullopt},
        {"Onde está a parada do autobús?", "en", std::nullopt},
    };
    return cases;
}

// Every core busy with work that comes before the check: the check's thread, and the analysers it starts,
// run at the lowest priority beside one busy loop a core, which leaves them what a load of hundreds
// would. Loading an analyser's dictionary then takes seconds on the clock for its hundredth of a second
// of processor time. Twice over, so that the second round finds the analysers loaded.
TEST(CloseRelativeCheckOnBusyCores, DecidesAsOnAQuietMachine) {
    ApertiumTranslator translator;
    CompactLanguageRecognizer recognizer{"/usr/share/libexttextcat/",
                                         [&] { return translator.sourceLanguages(); },
                                         [&](const std::string& source, const std::string& target,
                                             const std::string& text, const std::atomic<bool>& cancelled) {
                                             return translator.analysedWords(source, target, text, cancelled);
                                         }};
    const auto sources = translator.sourceLanguages("en");
    ASSERT_NE(std::find(sources.begin(), sources.end(), "es"), sources.end())
        << "the Spanish pair is installed";
    testing::BusyLoops busy;
    const std::atomic<bool> cancelled{false};
    const auto choices =
        std::async(std::launch::async, [&] {
            // The calling thread's priority, which the processes it starts take on.
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
            std::vector<std::optional<std::string>> found;
            for (int round = 0; round < 2; ++round)
                for (const auto& c : relativeCases())
                    found.push_back(recognizer
                                        .translationSource(c.text, c.target,
                                                           translator.sourceLanguages(c.target), cancelled)
                                        .language);
            return found;
        }).get();
    ASSERT_EQ(choices.size(), 2 * relativeCases().size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const auto& c = relativeCases()[i % relativeCases().size()];
        EXPECT_EQ(choices[i], c.source)
            << "round " << i / relativeCases().size() + 1 << ": " << c.text << " -> " << c.target;
    }
}

bool hasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The state follows the command's closing parenthesis; a zombie waits only for its reaper.
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z';
}

// A test that crashes leaves no busy loop behind: they end with the process that made them.
TEST(CloseRelativeCheckOnBusyCores, BusyLoopsEndWithATestThatCrashes) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        ::close(pipe[0]);
        testing::BusyLoops busy;
        for (const pid_t pid : busy.processes()) (void)!::write(pipe[1], &pid, sizeof pid);
        ::close(pipe[1]);
        ::raise(SIGKILL);
    }
    ::close(pipe[1]);
    // As many as there are processors: loops that outlived the test would hold the pipe open, so its end
    // is not waited for.
    std::vector<pid_t> loops;
    const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    for (pid_t pid = 0; static_cast<long>(loops.size()) < cores &&
                        ::read(pipe[0], &pid, sizeof pid) == static_cast<ssize_t>(sizeof pid);)
        loops.push_back(pid);
    ::close(pipe[0]);
    ::waitpid(test, nullptr, 0);
    ASSERT_FALSE(loops.empty());
    for (const pid_t pid : loops) EXPECT_TRUE(testing::waitUntil([&] { return hasEnded(pid); })) << pid;
}

}  // namespace
}  // namespace corvane
