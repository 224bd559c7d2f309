// The append confirmation's text: what setting it costs for a short text and for a megabyte of words,
// which is shown by its head and tail only and should cost about the same (offscreen).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "paste/views/qt_append_copy_hud.h"

namespace corvane {
namespace {

// Words of varied lengths and scripts, `first` and `last` at the ends.
std::string variedWords(std::size_t bytes, const std::string& first, const std::string& last) {
    static const char* const kSyllables[] = {"ka",  "lo", "mé",  "ri", "tsu", "ön",
                                             "vax", "pe", "qui", "zy", "ħa"};
    std::string text = first;
    unsigned state = 7;
    while (text.size() < bytes) {
        text += ' ';
        for (unsigned i = 0, n = 1 + state % 4; i < n; ++i) {
            state = state * 1103515245u + 12345u;
            text += kSyllables[(state >> 16) % std::size(kSyllables)];
        }
    }
    return text + " " + last;
}

void BM_AppendConfirmationText(benchmark::State& state) {
    QtAppendCopyHud hud(false);
    const std::string text = variedWords(static_cast<std::size_t>(state.range(0)) * 1024, "START", "END");
    hud.setText(text);  // the font caches, once
    for (auto _ : state) benchmark::DoNotOptimize(hud.setText(text));
}
BENCHMARK(BM_AppendConfirmationText)->ArgName("KiB")->Arg(8)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

#include "offscreen_benchmark_main.h"
