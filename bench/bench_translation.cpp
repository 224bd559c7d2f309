// Language detection on the real recognizer and an on-device translation on the real engine, process
// start included.
#include <benchmark/benchmark.h>

#include "paste/translation_languages.h"
#include "platform/desktop/apertium_translator.h"
#include "platform/desktop/textcat_language_recognizer.h"

namespace corvane {
namespace {

const std::string kSentence = "The weather is lovely today and we are going for a long walk in the park. ";

std::string englishText(std::size_t length) {
    std::string text;
    while (text.size() < length) text += kSentence;
    text.resize(length);
    return text;
}

void BM_DetectDominantLanguage(benchmark::State& state) {
    TextcatLanguageRecognizer recognizer;
    const LocalePreferences locale{{"en-US"}, "en-US"};
    const std::string text = englishText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(detectDominantLanguage(recognizer, text, locale));
}
BENCHMARK(BM_DetectDominantLanguage)->Arg(200)->Arg(10 * 1024)->Unit(benchmark::kMicrosecond);

void BM_ApertiumTranslation(benchmark::State& state) {
    ApertiumTranslator translator;
    const std::atomic<bool> cancelled{false};
    const std::string text = englishText(200);
    for (auto _ : state) {
        auto spanish = translator.translate("en", "es", text, cancelled);
        if (!spanish) state.SkipWithError("the English–Spanish pair is not installed");
        benchmark::DoNotOptimize(spanish);
    }
}
BENCHMARK(BM_ApertiumTranslation)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace corvane
