// Extracting 40 files, each in a folder of its own below one deep chain of folders, at two depths
// four times apart: the extraction, which walks down one name at a time within open folders,
// beside the same checks made with a path from the root for every folder on the way (each such
// lookup walks the whole path again). The first should grow in step with the depth, the second
// with its square.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Console.h"
#include "testtools/ResourceExtractor.h"

namespace {

namespace fs = std::filesystem;
using TestTools::Runtime::ResourceExtractor;

constexpr int kFiles = 40;

class NullSink : public Platform::IConsoleSink {
public:
    void Write(const Platform::ConsoleEntry&) override {}
};

const fs::path& Scratch() {
    static const fs::path dir = [] {
        char pattern[] = "/tmp/qvn_bench_extract_XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

std::string Name(int64_t depth, int i) {
    std::string name;
    for (int64_t d = 1; d < depth; ++d) name += "d/";
    return name + std::to_string(i) + "/f";
}

// The archive for a depth, written once.
fs::path Archive(int64_t depth) {
    fs::path path = Scratch() / ("depth" + std::to_string(depth) + ".zip");
    if (fs::exists(path)) return path;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, path.c_str());
    for (int i = 0; i < kFiles; ++i) {
        const std::string data = "file " + std::to_string(i);
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, Name(depth, i).c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return path;
}

fs::path FreshRoot() {
    fs::path root = Scratch() / "root";
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

void BM_ExtractWalkingDown(benchmark::State& state) {
    const fs::path zip = Archive(state.range(0));
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());  // a line per file
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path root = FreshRoot();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ResourceExtractor::Extract(zip, root));
    }
    Platform::Console::SetSink(previous);
}

// The same folders and files, each folder on the way checked and made with a path from the root.
void BM_CheckEachFolderFromTheRoot(benchmark::State& state) {
    const int64_t depth = state.range(0);
    std::vector<std::vector<std::string>> names;
    for (int i = 0; i < kFiles; ++i) names.push_back(*ResourceExtractor::SafeEntryParts(Name(depth, i)));
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path root = FreshRoot();
        state.ResumeTiming();
        for (const auto& parts : names) {
            fs::path at = root;
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                at /= parts[i];
                std::error_code ec;
                auto st = fs::symlink_status(at, ec);
                if (ec || st.type() == fs::file_type::not_found) break;
                if (st.type() != fs::file_type::directory) std::abort();
            }
            fs::path target = root;
            for (const auto& p : parts) target /= p;
            fs::create_directories(target.parent_path());
            int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
            ::write(fd, "file", 4);
            ::close(fd);
        }
    }
}

BENCHMARK(BM_ExtractWalkingDown)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckEachFolderFromTheRoot)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
