// The console's search filter on one pass over a long line of one letter, searched for a text of
// that letter ending in another (the worst case of a plain search): the line folded once and
// searched by Knuth-Morris-Pratt, beside the plain search over the line folded on every pass.
// The folded search should grow in step with the line, the plain one with line times search.
#include <benchmark/benchmark.h>
#include <string>

#include "support/PlainCaseSearch.h"
#include "testtools/CaseFreeSearch.h"

namespace {

using TestTools::Runtime::CaseFreeSearch;

// A line of n bytes and a search text of n / 64.
std::string Line(int64_t n) { return std::string(static_cast<size_t>(n), 'a'); }
std::string Needle(int64_t n) { return std::string(static_cast<size_t>(n / 64 - 1), 'A') + "B"; }

void BM_SearchFoldedOnce(benchmark::State& state) {
    const std::string folded = CaseFreeSearch::Fold(Line(state.range(0)));
    const CaseFreeSearch search(Needle(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(search.FoundIn(folded));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_SearchPlainFoldedEachPass(benchmark::State& state) {
    const std::string line = Line(state.range(0));
    const std::u32string needle = TestSupport::PlainFoldedCodePoints(Needle(state.range(0)));
    for (auto _ : state) {
        const std::u32string folded = TestSupport::PlainFoldedCodePoints(line);
        benchmark::DoNotOptimize(TestSupport::PlainFoldedFound(folded, needle));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SearchFoldedOnce)->Arg(32 * 1024)->Arg(128 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchPlainFoldedEachPass)->Arg(32 * 1024)->Arg(128 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
