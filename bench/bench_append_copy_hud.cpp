// The append confirmation's text: what setting it costs for a short text and for a megabyte of words,
// which is shown by its head and tail only and should cost about the same (offscreen).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "../tests/support/varied_words.h"
#include "paste/views/qt_append_copy_hud.h"

namespace corvane {
namespace {

using testing::variedWords;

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
