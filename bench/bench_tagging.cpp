// Tagging a copied text (the single-value test, the data detector, every type plugin), which runs on
// every copy: typical clips should take well under a millisecond, a 100 KB text well under a frame,
// and a 1 MB text made to find slow paths time in proportion to its length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/identifiers.h"
#include "smartfolders/sensitive_masking.h"
#include "smartfolders/smart_plugin_registry.h"

namespace {

using namespace corvane;

// Clips of up to 200 characters of the kinds people copy.
const std::vector<std::string>& typicalClips() {
    static const std::vector<std::string> clips = {
        "https://github.com/hollowmint/corvane/pull/482#discussion_r1234",
        "jane.doe@example.com",
        "+1 (415) 555-2671",
        "Can we move the review to next Friday at 3pm? The build on main is still red after the merge.",
        "1600 Pennsylvania Avenue NW, Washington, DC 20500",
        "git rebase -i HEAD~3",
        "const total = items.reduce((sum, item) => sum + item.price, 0);",
        "Grace Hopper",
        "123e4567-e89b-12d3-a456-426614174000",
        "{\"id\": 42, \"name\": \"corvane\", \"tags\": [\"clipboard\", \"linux\"]}",
        "4111 1111 1111 1111",
        "PROJ-1234",
        "Meeting notes:\n- ship the tagging work\n- review the history file format on 14.03.2026",
    };
    return clips;
}

// About 100 KB of a long document as people copy it: prose with links, dates, versions, numbers and
// e-mail addresses, log lines, code, and now and then a signature with a phone number and an address.
std::string largeDocument() {
    const std::vector<std::string> parts = {
        "The release train for version 4.2.1 left on March 14, 2026, two days later than planned. Most of "
        "the "
        "delay came from the migration of 1532 stored histories, which took 412 seconds on the slowest "
        "machine "
        "(3.5% slower than build 88230). Details are in https://wiki.example.com/releases/4.2.1?view=full "
        "and in "
        "the changelog at www.example.org/changelog; see also PROJ-4821 for the follow-up work.\n\n",
        "2026-03-14T10:42:17Z INFO worker-7 processed 1532 jobs in 12.4s (id "
        "9f1c2d3e-4b5a-6789-abcd-ef0123456789)\n"
        "2026-03-14T10:42:19Z WARN worker-3 retry 2/5 for job 88231 after 250 ms\n"
        "2026-03-14T10:42:23Z INFO scheduler queue depth 17, oldest 4.1 s, next run at 10:45\n\n",
        "    if (count > 0) {\n        total += count;  // keep the running sum\n    }\n"
        "    return total / static_cast<double>(samples.size());\n\n",
        "We agreed to review the numbers again next Friday. Until then, please send questions to "
        "release-team@example.com rather than to individual people, and keep the tracker up to date so that "
        "the weekly report on Monday reflects what actually happened during the week.\n\n",
        "Prices changed on 01.04.2026: the basic plan is now 12.50 EUR a month, the team plan 49 EUR, and "
        "the yearly discount stays at 15%. Existing customers keep their price until their renewal date.\n\n",
    };
    const std::string signature =
        "Kind regards,\nJane Doe\nRelease Management\n1 Main Street, Springfield, IL 62701\n"
        "+1 (415) 555-2671\n\n";
    std::string text;
    for (std::size_t i = 0; text.size() < 100 * 1024; ++i) {
        text += parts[i % parts.size()];
        if (i % 8 == 7) text += signature;
    }
    return text;
}

// About 100 KB of an exported contact list: a phone number on every line, the worst case for the phone
// number matcher, which takes some tens of microseconds for each number it reads.
std::string largeContactList() {
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += "Contact " + std::to_string(i) + ", Sales, +1 (415) 555-" + std::to_string(1000 + i % 9000) +
                ", contact" + std::to_string(i) + "@example.com\n";
    return text;
}

void tagText(const std::string& text) {
    const std::string t = trimmed(text);
    benchmark::DoNotOptimize(
        SmartPluginRegistry::shared().detectTags(t, SmartDetectionUtilities::forText(t)));
}

void BM_TagTypicalClip(benchmark::State& state) {
    const std::string& clip = typicalClips()[static_cast<std::size_t>(state.range(0))];
    tagText(clip);  // builds the shared registry, the name lists and the phone metadata once
    for (auto _ : state) tagText(clip);
    std::string label = clip.substr(0, 40);
    std::replace(label.begin(), label.end(), '\n', ' ');
    state.SetLabel(label);
}
BENCHMARK(BM_TagTypicalClip)->DenseRange(0, 12)->Unit(benchmark::kMicrosecond);

void BM_TagLargeDocument(benchmark::State& state) {
    const std::string text = largeDocument();
    tagText(text);
    for (auto _ : state) tagText(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TagLargeDocument)->Unit(benchmark::kMillisecond);

void BM_TagLargeContactList(benchmark::State& state) {
    const std::string text = largeContactList();
    tagText(text);
    for (auto _ : state) tagText(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TagLargeContactList)->Unit(benchmark::kMillisecond);

// The data-detector pass alone over the long texts. Tagging runs it only for single values, which
// long texts never are; these show what it costs where it does run over a long text.
void BM_DetectDataLargeDocument(benchmark::State& state) {
    const std::string text = largeDocument();
    for (auto _ : state) benchmark::DoNotOptimize(detectedDataTagsAndLinkRanges(text));
}
BENCHMARK(BM_DetectDataLargeDocument)->Unit(benchmark::kMillisecond);

void BM_DetectDataLargeContactList(benchmark::State& state) {
    const std::string text = largeContactList();
    for (auto _ : state) benchmark::DoNotOptimize(detectedDataTagsAndLinkRanges(text));
}
BENCHMARK(BM_DetectDataLargeContactList)->Unit(benchmark::kMillisecond);

// ---- Long texts made to find the slow paths ----------------------------------------------------------
// 1 MB texts of one short piece repeated: each holds thousands of candidates for one detector, which
// must cost a bounded amount each, never a walk from the start of the text. Texts without blanks are
// one long word, which the single-value rule lets through to every detector.

struct LongText {
    const char* label;
    std::string piece;
};

const std::vector<LongText>& longTexts() {
    static const std::vector<LongText> texts = {
        {"numbers \"12 \"", "12 "},
        {"numbers \"2024 \"", "2024 "},
        {"e-mail-like, blanks", "jane.doe@example "},
        {"e-mail-like, no blanks", "jane.doe@example,"},
        {"URL-like, blanks", "www.example/path?q=1 "},
        {"URL-like, no blanks", "example.invalid/a,"},
        {"digits, one line", "0123456789"},
        {"UUIDs in links, no blanks", "x@123e4567-e89b-12d3-a456-426614174000.com,"},
    };
    return texts;
}

std::string longText(std::int64_t index) {
    const std::string& piece = longTexts()[static_cast<std::size_t>(index)].piece;
    std::string text;
    text.reserve(1024 * 1024 + piece.size());
    while (text.size() < 1024 * 1024) text += piece;
    return text;
}

template <class Run>
void runOverLongText(benchmark::State& state, Run run) {
    const std::string text = longText(state.range(0));
    run(text);  // warms the registry, the name lists, the phone metadata and the pattern cache
    for (auto _ : state) run(text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetLabel(longTexts()[static_cast<std::size_t>(state.range(0))].label);
}

constexpr int kLongTextCount = 8;

// What a capture does with the text: the registry with every type plugin.
void BM_TagLongText(benchmark::State& state) {
    runOverLongText(state, [](const std::string& text) { tagText(text); });
}
BENCHMARK(BM_TagLongText)->DenseRange(0, kLongTextCount - 1)->Unit(benchmark::kMillisecond);

// The detectors that tagging skips for texts that are not single values, run over the same texts:
// the data-detector pass (links, e-mail addresses, phone numbers, dates, addresses), the card
// search and the masking of a menu text.
void BM_DetectDataLongText(benchmark::State& state) {
    runOverLongText(state, [](const std::string& text) {
        benchmark::DoNotOptimize(detectedDataTagsAndLinkRanges(text));
    });
}
BENCHMARK(BM_DetectDataLongText)->DenseRange(0, kLongTextCount - 1)->Unit(benchmark::kMillisecond);

void BM_FindCardDigitsLongText(benchmark::State& state) {
    runOverLongText(state, [](const std::string& text) { benchmark::DoNotOptimize(findCardDigits(text)); });
}
BENCHMARK(BM_FindCardDigitsLongText)->DenseRange(0, kLongTextCount - 1)->Unit(benchmark::kMillisecond);

void BM_MaskLongText(benchmark::State& state) {
    runOverLongText(state,
                    [](const std::string& text) { benchmark::DoNotOptimize(maskSensitiveData(text)); });
}
BENCHMARK(BM_MaskLongText)->DenseRange(0, kLongTextCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace
