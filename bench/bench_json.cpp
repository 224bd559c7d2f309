// Saving and loading a full clip history: 150 text clips and 50 one-megabyte images, coded through the
// shared JSON codec with the history file's own records, and Base64 of one image both ways.
#include <benchmark/benchmark.h>

#include <random>

#include "base/base64.h"
#include "base/json_fields.h"
#include "history/history_file.h"

namespace corvane {
namespace {

// 1 << 20 = 1,048,576 bytes per image.
constexpr std::size_t kImageSize = 1 << 20;

// PNG signature followed by incompressible bytes, the size of a typical screenshot.
Bytes pngLikeBytes(std::mt19937_64& random) {
    // Random bytes barely compress, so the encoder and Base64 see full-size payloads. Only the
    // first 8 bytes are then replaced with the PNG signature.
    Bytes bytes(kImageSize);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(std::begin(signature), std::end(signature), bytes.begin());
    return bytes;
}

std::string textOfLength(std::size_t length, std::mt19937_64& random) {
    // The words mix multi-byte UTF-8, quotes, a newline and a tab, so the JSON encoder must escape
    // strings rather than copy them through.
    static const std::string words[] = {"clip",        "https://example.com/path?q=1",
                                        "résumé",      "naïve",
                                        "Zürich",      "\"quoted\"",
                                        "line\nbreak", "tab\tstop",
                                        "日本語",      "emoji 😀"};
    std::string text;
    // Whole words are appended until the target is reached, so the text overshoots by up to one
    // word. For a target of 8, "clip" then " naïve" gives 11 bytes, since each ï is 2 bytes.
    while (text.size() < length) {
        if (!text.empty()) text += ' ';
        text += words[random() % std::size(words)];
    }
    return text;
}

const JsonValue& historyDocument() {
    static const JsonValue document = [] {
        // The fixed seed makes the texts and image bytes the same on every run. The ids come from
        // Uuid::random and are not drawn from this generator.
        std::mt19937_64 random(42);
        JsonValue entries = JsonValue::array();
        for (int i = 0; i < 200; ++i) {
            PersistedRecentClipboardEntry clip;
            clip.id = Uuid::random();
            clip.copiedAt = Date::fromSecondsSinceReferenceDate(787061432.125 - i * 37.5);
            clip.usageCount = i % 7;
            // Every 10th clip is pinned, and only those with i % 20 == 0 also get a pinnedUntil an
            // hour after copiedAt.
            clip.pinned = i % 10 == 0;
            if (clip.pinned && i % 20 == 0) clip.pinnedUntil = clip.copiedAt.adding(3600);
            clip.sourceAppName = "Editor";
            clip.sourceAppBundleIdentifier = "org.example.editor";
            // i % 4 == 3 holds for 50 of the 200 indices, giving 50 images and 150 texts.
            if (i % 4 == 3) {
                clip.imagePNGData = pngLikeBytes(random);
                clip.autoTags = {"image"};
            } else {
                // Lengths from a few characters to a few kilobytes.
                clip.text = textOfLength(std::size_t{8} << (i % 10), random);
                clip.autoTags = {"url", "text"};
            }
            entries.push_back(clip.toJson());
        }
        return JsonObjectWriter().set("entries", entries).done();
    }();
    return document;
}

void BM_EncodeHistory(benchmark::State& state) {
    const JsonValue& document = historyDocument();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = encodeJson(document);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // bytes holds the size from the last iteration. Every encode of the same document has that
    // size, so iterations × bytes is the total output.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeHistory)->Unit(benchmark::kMillisecond);

void BM_DecodeAndReadHistory(benchmark::State& state) {
    // Encoded once before the loop, so only decoding and reading the records back is timed.
    const std::string text = encodeJson(historyDocument());
    for (auto _ : state) {
        std::optional<DecodedHistory> history = decodeHistory(text);
        // Checks that all 200 entries survive the round trip, not just that the text parses.
        if (!history || history->entries.size() != 200) state.SkipWithError("history did not decode");
        benchmark::DoNotOptimize(history);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeAndReadHistory)->Unit(benchmark::kMillisecond);

void BM_Base64Encode1MB(benchmark::State& state) {
    std::mt19937_64 random(7);
    const Bytes image = pngLikeBytes(random);
    // Base64 turns every 3 bytes into 4 characters: 1,048,576 bytes become ceil(1,048,576 / 3) × 4
    // = 1,398,104 characters.
    for (auto _ : state) benchmark::DoNotOptimize(base64Encode(image));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_Base64Encode1MB)->Unit(benchmark::kMicrosecond);

void BM_Base64Decode1MB(benchmark::State& state) {
    std::mt19937_64 random(7);
    // Seed 7 again, so this decodes the Base64 of the same image the encode benchmark uses.
    const std::string text = base64Encode(pngLikeBytes(random));
    for (auto _ : state) benchmark::DoNotOptimize(base64Decode(text));
    // Throughput counts the decoded bytes (kImageSize), not the longer Base64 text, so both
    // directions report against the same 1 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(BM_Base64Decode1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane
