// Rich-text previews of large clips: reading a 200 KB RTF payload with our reader, converting a
// 200 KB HTML payload with the desktop converter, and restyling each result. A preview is made when
// the panel shows a clip, so each step should stay well under a frame (16 ms) for typical clips;
// these sizes are the large end of what word processors and browsers put on the clipboard.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "platform/desktop/qt_html_converter.h"
#include "richtext/preview_restyle.h"
#include "richtext/rtf_reader.h"

namespace {

using namespace corvane;

constexpr std::size_t kPayloadSize = 200 * 1024;

// The converter needs the GUI application; without a display it runs on the offscreen platform.
void ensureGuiApplication() {
    static QGuiApplication* app = [] {
        if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_richtext";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// A word processor's document: formatted runs, code-page and \u characters, links, list lines and
// the tables and pictures that are skipped.
const std::string& rtfPayload() {
    static const std::string payload = [] {
        std::string rtf =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\fnil Menlo;}}\n"
            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\n"
            "{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\uc0\\u8226 ;}}}}\n"
            "{\\info{\\title Report}{\\author Someone}}\n";
        for (int i = 0; rtf.size() < kPayloadSize; ++i) {
            rtf +=
                "\\pard\\f0\\fs24 Paragraph " + std::to_string(i) +
                ": the caf\\'e9 serves cr\\u232?me br\\u251?l\\u233?e, {\\b bold \\i and italic\\b0 } text, "
                "{\\cf1 red} and {\\cf2\\highlight3 marked} words \\endash{} see "
                "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/page/" +
                std::to_string(i) +
                "\"}}{\\fldrslt{\\ul\\cf2 the page}}}.\\par\n"
                "\\pard\\ls1{\\listtext\t\\u8226 \t}First item with \\ldblquote quotes\\rdblquote\\par\n"
                "{\\listtext\t\\u8226 \t}Second item\\tab with a tab\\par\n";
            if (i % 20 == 0) rtf += "{\\pict\\pngblip\\picw4\\pich4 89504e470d0a1a0a0000000d49484452}\n";
        }
        rtf += "}";
        return rtf;
    }();
    return payload;
}

// A browser's selection: paragraphs with links and inline styles, and lists.
const std::string& htmlPayload() {
    static const std::string payload = [] {
        std::string html = "<html><head><meta charset=\"utf-8\"></head><body>";
        for (int i = 0; html.size() < kPayloadSize; ++i) {
            html += "<p>Paragraph " + std::to_string(i) +
                    ": the caf\xC3\xA9 serves cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                    "e, <b>bold <i>and italic</i></b> text, "
                    "<span style=\"color:#ff0000\">red</span> and "
                    "<span style=\"background-color:#ffff00\">marked</span> words, see "
                    "<a href=\"https://example.com/page/" +
                    std::to_string(i) +
                    "\">the page</a>.</p><ul><li>First item</li><li>Second item</li></ul>";
        }
        html += "</body></html>";
        return html;
    }();
    return payload;
}

void BM_ReadRtf200KB(benchmark::State& state) {
    const std::string& payload = rtfPayload();
    for (auto _ : state) {
        auto read = readRtf(payload);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_ReadRtf200KB)->Unit(benchmark::kMillisecond);

void BM_RestyleRtf200KB(benchmark::State& state) {
    RichText text = std::get<RichText>(readRtf(rtfPayload()));
    for (auto _ : state) {
        RichText restyled = restylePreviewText(text);
        benchmark::DoNotOptimize(restyled);
    }
    state.counters["runs"] = static_cast<double>(text.runs.size());
}
BENCHMARK(BM_RestyleRtf200KB)->Unit(benchmark::kMillisecond);

void BM_ConvertHtml200KB(benchmark::State& state) {
    ensureGuiApplication();
    const std::string& payload = htmlPayload();
    QtHtmlConverter converter;
    for (auto _ : state) {
        auto converted = converter.convertHtml(payload);
        benchmark::DoNotOptimize(converted);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_ConvertHtml200KB)->Unit(benchmark::kMillisecond);

void BM_RestyleHtml200KB(benchmark::State& state) {
    ensureGuiApplication();
    QtHtmlConverter converter;
    RichText text = *converter.convertHtml(htmlPayload());
    for (auto _ : state) {
        RichText restyled = restylePreviewText(text);
        benchmark::DoNotOptimize(restyled);
    }
    state.counters["runs"] = static_cast<double>(text.runs.size());
}
BENCHMARK(BM_RestyleHtml200KB)->Unit(benchmark::kMillisecond);

}  // namespace
