// Text rules and regular expressions on texts of clipboard size.
#include <benchmark/benchmark.h>

#include <string>

#include "base/regex.h"
#include "base/text.h"

namespace {

using namespace corvane;

// About 2 KB of mixed text: Latin with accents (some decomposed), emoji, CJK, a link near the end.
std::string sampleText() {
    // Leading space, newline and tab give trimming whitespace to strip at the start, not only at
    // the end.
    std::string s = " \n\t";
    const std::string chunk =
        "Caf\u00E9 cre\u0300me bru\u0302le\u0301e \U0001F468\u200D\U0001F469\u200D\U0001F467 "
        "Stra\u00DFe \u6771\u4EAC \U0001F1E9\U0001F1EA plain ascii words here, ";
    while (s.size() < 1900) s += chunk;
    // The link is appended after the loop, so it sits near the end and a first-match search must
    // scan almost the whole text before finding it. The line then ends in non-ASCII spaces and a
    // newline.
    s += "see https://example.com/org/repo/pull/1234 for details\u00A0\u3000\n";
    return s;
}

// ASCII-only counterpart to the mixed sample. Each sentence is 45 characters, so from the 2
// leading blanks the loop stops at 2 + 45 × 45 = 2027, and the 2 trailing blanks make 2029.
std::string asciiText() {
    std::string s = "  ";
    while (s.size() < 2000) s += "The quick brown fox jumps over the lazy dog. ";
    // Trailing blanks give trimming whitespace at both ends of the ASCII text too.
    s += "  ";
    return s;
}

void BM_Trimmed(benchmark::State& state) {
    const std::string text = sampleText();
    for (auto _ : state) benchmark::DoNotOptimize(trimmed(text));
}
BENCHMARK(BM_Trimmed);

void BM_TrimmedAscii(benchmark::State& state) {
    const std::string text = asciiText();
    for (auto _ : state) benchmark::DoNotOptimize(trimmed(text));
}
BENCHMARK(BM_TrimmedAscii);

void BM_GraphemeCount(benchmark::State& state) {
    const std::string text = sampleText();
    for (auto _ : state) benchmark::DoNotOptimize(graphemeCount(text));
}
BENCHMARK(BM_GraphemeCount);

void BM_GraphemeCountAscii(benchmark::State& state) {
    const std::string text = asciiText();
    for (auto _ : state) benchmark::DoNotOptimize(graphemeCount(text));
}
BENCHMARK(BM_GraphemeCountAscii);

void BM_CanonicalKey(benchmark::State& state) {
    const std::string text = sampleText();  // holds decomposed marks: needs normalizing
    for (auto _ : state) benchmark::DoNotOptimize(canonicalKey(text));
}
BENCHMARK(BM_CanonicalKey);

void BM_CanonicalHashOfNfcText(benchmark::State& state) {
    // The key is built before the loop, so only the hashing of already-canonical text is timed.
    const std::string text = canonicalKey(sampleText());
    CanonicalHash hash;
    for (auto _ : state) benchmark::DoNotOptimize(hash(text));
}
BENCHMARK(BM_CanonicalHashOfNfcText);

void BM_ContainsInsensitive(benchmark::State& state) {
    const std::string text = sampleText();
    // The text holds "details" only once, in lower case and near its end, so a case-insensitive
    // match is found only after nearly a full scan.
    for (auto _ : state) benchmark::DoNotOptimize(containsInsensitive(text, "DETAILS"));
}
BENCHMARK(BM_ContainsInsensitive);

void BM_ContainsInsensitiveAscii(benchmark::State& state) {
    const std::string text = asciiText();
    // "LAZY CAT" never occurs in the text, so this times the miss case, which searches the entire
    // text.
    for (auto _ : state) benchmark::DoNotOptimize(containsInsensitive(text, "LAZY CAT"));
}
BENCHMARK(BM_ContainsInsensitiveAscii);

void BM_TruncateMiddle(benchmark::State& state) {
    const std::string text = sampleText();
    for (auto _ : state) benchmark::DoNotOptimize(truncateMiddle(text, 54, 12));
}
BENCHMARK(BM_TruncateMiddle);

void BM_CollapseWhitespace(benchmark::State& state) {
    const std::string text = sampleText();
    for (auto _ : state) benchmark::DoNotOptimize(collapseWhitespace(text));
}
BENCHMARK(BM_CollapseWhitespace);

// The group captures the pull number; the mixed sample holds exactly one match, "/pull/1234".
constexpr const char* kLinkPattern = "/pull/(\\d+)";

// The detectors' way: compile on every call.
void BM_RegexFirstMatchCompileEachCall(benchmark::State& state) {
    const std::string text = sampleText();
    for (auto _ : state) {
        // Compilation runs inside the timed loop, so each iteration pays for compiling plus
        // matching; compare this with the cached and precompiled rows.
        auto re = Regex::compileUncached(kLinkPattern, RegexOption::CaseInsensitive);
        benchmark::DoNotOptimize(re->firstMatch(text));
    }
}
BENCHMARK(BM_RegexFirstMatchCompileEachCall);

// The same through the compiled-pattern cache (what regexFirstMatch does).
void BM_RegexFirstMatchCached(benchmark::State& state) {
    const std::string text = sampleText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(regexFirstMatch(kLinkPattern, text, RegexOption::CaseInsensitive));
    }
}
BENCHMARK(BM_RegexFirstMatchCached);

// A pattern compiled once and kept by the caller.
void BM_RegexFirstMatchPrecompiled(benchmark::State& state) {
    const std::string text = sampleText();
    // The pattern is compiled before the loop, so only the match itself is timed.
    auto re = Regex::compile(kLinkPattern, RegexOption::CaseInsensitive);
    for (auto _ : state) benchmark::DoNotOptimize(re->firstMatch(text));
}
BENCHMARK(BM_RegexFirstMatchPrecompiled);

void BM_RegexAllMatchesWords(benchmark::State& state) {
    const std::string text = sampleText();
    // Matches every run of Unicode letters, so the cost grows with the number of words, including
    // accented and CJK ones.
    for (auto _ : state) benchmark::DoNotOptimize(regexAllMatches("\\p{L}+", text));
}
BENCHMARK(BM_RegexAllMatchesWords);

}  // namespace
