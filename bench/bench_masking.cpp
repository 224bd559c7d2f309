// Masking the texts the status menu shows. Menu titles are short and masked on every rebuild; a
// clip's tool tip or search text can be the whole clip, so a 100 KB text should stay well under a
// frame (16 ms), and a long text with nothing to mask should cost little more than reading it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "smartfolders/sensitive_masking.h"

namespace {

using namespace corvane;

constexpr std::size_t kLargeSize = 100 * 1024;

const std::vector<std::string>& typicalClips() {
    static const std::vector<std::string> clips = {
        "jane.doe@example.com",
        "4111 1111 1111 1111",
        "+1 (415) 555-2671",
        "DE89370400440532013000",
        "https://example.com/callback?code=42&access_token=eyJhbGciOiJIUzI1NiJ9.e30&state=xyz",
        "Can we move the review to next Friday at 3pm? The build on main is still red after the merge.",
        "git rebase -i HEAD~3",
    };
    return clips;
}

std::string repeatedTo(const std::vector<std::string>& parts, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) text += parts[i % parts.size()];
    return text;
}

// Prose with something to mask in every paragraph: addresses, cards, IBANs, phone numbers, dates,
// log lines with timestamps and links with secrets in their queries.
std::string largeSensitiveDocument() {
    return repeatedTo(
        {
            "Please send the signed form to billing@example.com or to jordan.lee@example.org before the "
            "deadline on 2026-03-14; the card on file ends in 4111 1111 1111 1111 and the refund goes to "
            "DE89370400440532013000.\n\n",
            "2026-03-14T10:42:17Z INFO worker-7 processed 1532 jobs in 12.4s\n"
            "2026-03-14T10:42:19Z WARN retry https://api.example.com/v1/items?page=2&api_key=sk_live_51Hx"
            "&limit=50\n\n",
            "Call the front desk at +1 (415) 555-2671 or +49 30 1234567 if the courier is late. The meeting "
            "moved to Friday at 3pm and the agenda is unchanged.\n\n",
            "DATABASE_URL=postgres://app@db.internal:5432/app password=hunter2 token=abc.def.ghi\n\n",
        },
        kLargeSize);
}

// Prose without e-mail addresses, long digit runs or secret keys: every pattern runs and finds nothing.
std::string largePlainDocument() {
    return repeatedTo(
        {
            "The release train for version 4.2.1 left two days later than planned. Most of the delay came "
            "from the migration of stored histories, which took longer than expected on the slowest "
            "machines.\n\n",
            "We agreed to review the numbers again next Friday. Until then, please keep the tracker up to "
            "date so that the weekly report reflects what actually happened during the week.\n\n",
            "    if (count > 0) {\n        total += count;  // keep the running sum\n    }\n\n",
        },
        kLargeSize);
}

void BM_MaskTypicalClip(benchmark::State& state) {
    const std::string& clip = typicalClips()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(maskSensitiveData(clip));
    state.SetLabel(clip.substr(0, 40));
}
BENCHMARK(BM_MaskTypicalClip)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void runLarge(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(maskSensitiveData(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_MaskLargeSensitiveDocument(benchmark::State& state) {
    runLarge(state, largeSensitiveDocument());
}
BENCHMARK(BM_MaskLargeSensitiveDocument)->Unit(benchmark::kMillisecond);

void BM_MaskLargePlainDocument(benchmark::State& state) {
    runLarge(state, largePlainDocument());
}
BENCHMARK(BM_MaskLargePlainDocument)->Unit(benchmark::kMillisecond);

}  // namespace
