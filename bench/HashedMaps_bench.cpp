// Maps read from replies, 24,000 entries each, keyed plainly and keyed as someone who knows the
// standard hash would key them to make the read slow: meaning ids of an exam statistic and game
// types that are multiples of 2^16 or 2^32, and texts with one standard hash value. The chosen
// keys should cost about what the plain ones do.
// Ratios of medians: bench/compare_medians.py --arg=--benchmark_repetitions=5
// --ratio 'BM_ReadMeanExamMap/32:BM_ReadMeanExamMap/0' build/bench/bench/qvn_bench_hashed_maps
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bridge/records/ExamRecords.h"
#include "bridge/records/WireRecords.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/json/Json.h"
#include "support/CollidingKeys.h"

namespace {

using namespace Quovina::App::UBridge;

constexpr size_t Count = 24000;

// The keys of one argument: consecutive for 0, else multiples of 2^shift.
std::vector<std::string> IntegerKeys(int64_t shift) {
    return QvnTest::Decimal(QvnTest::Multiples(int64_t(1) << shift, Count));
}

template <class T, auto Map>
void ReadMap(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto record = Platform::Json::Read<T>(text);
        if ((record.*Map)->size() != Count) state.SkipWithError("keys lost");
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ReadMeanExamMap(benchmark::State& state) {
    const std::string text = R"({"meanExamMap":)" + QvnTest::ObjectText(IntegerKeys(state.range(0)), "{}") + "}";
    ReadMap<ExamSearch, &ExamSearch::MeanExamMap>(state, text);
}
BENCHMARK(BM_ReadMeanExamMap)->Arg(0)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// Game types are 32-bit: multiples of 2^32 do not fit.
void BM_ReadGameTypeMap(benchmark::State& state) {
    const std::string text = R"({"availability":)" + QvnTest::ObjectText(IntegerKeys(state.range(0)), "true") + "}";
    ReadMap<GameAvailability, &GameAvailability::Availability>(state, text);
}
BENCHMARK(BM_ReadGameTypeMap)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);

// 0: texts in counting order; 1: texts of the same length with one standard hash value.
void BM_ReadTextKeyedMap(benchmark::State& state) {
    const auto keys = state.range(0) ? QvnTest::CollidingTexts(Count) : QvnTest::ConsecutiveTexts(Count);
    if (state.range(0) && !QvnTest::StandardHashCollides(keys)) {
        state.SkipWithError("the standard text hash is not the one these texts are made for");
        return;
    }
    const std::string text = R"({"availability":)" + QvnTest::ObjectText(keys, "true") + "}";
    ReadMap<CheckNextLevelRsp, &CheckNextLevelRsp::Availability>(state, text);
}
BENCHMARK(BM_ReadTextKeyedMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
