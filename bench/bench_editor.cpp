// The text editor's hot paths on a 1 MB text: the Paste result with trimming and upper case, and a
// text set into the text area and read back (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "editors/edit_before_paste_state.h"
#include "editors/views/editor_text_area.h"

namespace {

// About 1 MB of mixed text: words, runs of blanks and tabs, line breaks of every kind, some non-ASCII.
std::string megabyteOfText() {
    const std::string line =
        "  Lorem ipsum\tdolor  sit amet, stra\u00dfe caf\u00e9 \u00a0 r\u00e9sum\u00e9\r\n";
    std::string text;
    while (text.size() < 1'000'000) text += line;
    return text;
}

QApplication& app() {
    static QApplication* instance = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_editor";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *instance;
}

void BM_PasteResultTrimmedUppercase(benchmark::State& state) {
    const std::string text = megabyteOfText();
    corvane::EditBeforePasteState editor(text, false);
    editor.setTrimCollapse(true);
    editor.chooseCaseMode(corvane::EditCaseMode::upper);
    editor.setText(text);
    for (auto _ : state) benchmark::DoNotOptimize(editor.pasteResult());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PasteResultTrimmedUppercase)->Unit(benchmark::kMillisecond);

void BM_TextAreaSetAndReadBack(benchmark::State& state) {
    app();
    const std::string text = megabyteOfText();
    corvane::EditorTextArea area;
    for (auto _ : state) {
        area.showText(text);
        benchmark::DoNotOptimize(area.text());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TextAreaSetAndReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
