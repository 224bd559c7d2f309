// Keyboard-layout conversion: the tables of one layout (read once per launch) and the conversion of a
// 1,000-character text into the other layouts, as a menu rebuild asks for it when the cache misses.
#include <benchmark/benchmark.h>

#include "paste/keyboard_layout_variants.h"
#include "platform/sim/sim_keyboard_input_sources.h"

namespace corvane {
namespace {

std::vector<KeyboardLayoutMap> maps(const std::string& layouts) {
    SimKeyboardInputSources sources;
    sources.addCompiledLayouts(layouts);
    std::vector<KeyboardLayoutMap> result;
    for (const auto& source : sources.enabledKeyboardInputSources())
        if (auto map = makeKeyboardLayoutMap(source)) result.push_back(std::move(*map));
    return result;
}

void BM_MakeKeyboardLayoutMap(benchmark::State& state) {
    SimKeyboardInputSources sources;
    sources.addCompiledLayouts("ru");
    const auto source = sources.enabledKeyboardInputSources().front();
    for (auto _ : state) benchmark::DoNotOptimize(makeKeyboardLayoutMap(source));
}
BENCHMARK(BM_MakeKeyboardLayoutMap)->Unit(benchmark::kMicrosecond);

void BM_ConvertThousandCharactersIntoTwoLayouts(benchmark::State& state) {
    const auto layouts = maps("us,ru,de");
    // Words typed on the US layout, meant for Russian: 1,000 characters.
    std::string text;
    while (text.size() < 1000) text += "Ghbdtn, rfr ltkf? ";
    text.resize(1000);
    const std::optional<std::string> current = "us";
    for (auto _ : state) benchmark::DoNotOptimize(buildKeyboardLayoutVariants(text, layouts, current));
}
BENCHMARK(BM_ConvertThousandCharactersIntoTwoLayouts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane
