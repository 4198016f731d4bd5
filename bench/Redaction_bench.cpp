// The resource provider's token redaction on an error envelope whose message holds many copies
// of the token, at two sizes four times apart; beside it the former way (each copy replaced in
// place, which moves the rest of the text every time). Compare with bench/compare_medians.py:
//
//   bench/compare_medians.py --reps 5 --arg=--benchmark_repetitions=5
//       --ratio 'BM_Redact/32000:BM_Redact/8000' --ratio 'BM_ReplaceInPlace/32000:BM_ReplaceInPlace/8000'
//       build/bench/bench/qvn_bench_redaction
// (one command line).
#include <benchmark/benchmark.h>

#include <string>

#include "mock/TokenRedaction.h"

namespace {

using Quovina::App::UBridge::TokenRedaction;

constexpr const char* kToken = "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWY=";

std::string ErrorEnvelope(size_t copies) {
    std::string text = R"([MockDataProvider] API Response: {"code":9,"message":")";
    for (size_t i = 0; i < copies; ++i) text += kToken;
    return text + R"("})";
}

void BM_Redact(benchmark::State& state) {
    const std::string text = ErrorEnvelope(static_cast<size_t>(state.range(0)));
    const TokenRedaction redaction(kToken);
    for (auto _ : state) benchmark::DoNotOptimize(redaction.Redact(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Redact)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_ReplaceInPlace(benchmark::State& state) {
    const std::string text = ErrorEnvelope(static_cast<size_t>(state.range(0)));
    const std::string token = kToken;
    for (auto _ : state) {
        std::string out = text;
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + 3))
            out.replace(at, token.size(), "***");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReplaceInPlace)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
