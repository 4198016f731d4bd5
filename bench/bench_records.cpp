// Word-content decoding throughput: a batch of ten full topic trees (about 500 KB of JSON) read
// into records, beside simdjson's own parse of the same text, and the same batch written back.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <simdjson.h>

#include "bridge/records/TopicResource.h"
#include "platform/json/Json.h"

namespace {

using Quovina::App::UBridge::TopicResource;

// A file that can't be opened yields an empty string, so the failure shows up in the JSON reader
// instead.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The full test tree grown to about 50 KB by repeating its sentences, meanings and phrases, ten
// times over with distinct topic ids.
const std::string& Batch() {
    // Built once, on the first call. The benchmarks call Batch before their timed loops, so
    // building it is not measured.
    static const std::string text = [] {
        TopicResource seed = Platform::Json::Read<TopicResource>(
            ReadFile(std::string(QVN_TESTDATA_DIR) + "/topic_resource_full.json"));
        auto& res = *seed.Resource;
        // Copies of the original lists: the loop below appends to the lists themselves, which
        // would invalidate iterators over them, and each pass should add the same amount.
        const auto sentences = *res.Sentences;
        const auto means = *res.Means;
        const auto phrases = *res.Phrases;
        // The whole tree is written again on each pass to measure it, and growth stops at 51200
        // bytes or more.
        for (int64_t copy = 1; Platform::Json::Write(seed).size() < 50 * 1024; ++copy) {
            for (auto s : sentences) {
                // Moves the ids of each copy by a further 100: Id 7 becomes 107, then 207.
                s.Id += copy * 100;
                res.Sentences->push_back(s);
                seed.WordPack->Sentences->push_back(s);
            }
            for (auto m : means) {
                m.Id += copy * 100;
                res.Means->push_back(m);
            }
            res.Phrases->insert(res.Phrases->end(), phrases.begin(), phrases.end());
        }
        std::vector<TopicResource> batch(10, seed);
        for (size_t i = 0; i < batch.size(); ++i) {
            batch[i].TopicId = seed.TopicId + static_cast<int32_t>(i);
            // The topic id is held both in the tree and in its word, so both change together.
            batch[i].Resource->Word->TopicId = batch[i].TopicId;
        }
        return Platform::Json::Write(batch);
    }();
    return text;
}

void BM_DecodeTopicResources(benchmark::State& state) {
    const std::string& text = Batch();
    for (auto _ : state) {
        // The records are freed at the end of each iteration, so their destruction counts in the
        // time.
        auto trees = Platform::Json::Read<std::vector<TopicResource>>(text);
        benchmark::DoNotOptimize(trees.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["batch_bytes"] = double(text.size());
}
BENCHMARK(BM_DecodeTopicResources);

void BM_SimdjsonParseOnly(benchmark::State& state) {
    // The padded copy is made once here, outside the timing.
    const simdjson::padded_string text(Batch());
    // Reused by all iterations, so its buffers are already allocated after the first. The root
    // element points into the parser and is valid until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonParseOnly);

void BM_EncodeTopicResources(benchmark::State& state) {
    const auto trees = Platform::Json::Read<std::vector<TopicResource>>(Batch());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = Platform::Json::Write(trees);
        // Throughput is counted on the bytes written, unlike the decoding benchmarks, which count
        // the text read.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_EncodeTopicResources);

}  // namespace

BENCHMARK_MAIN();
