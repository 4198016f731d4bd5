// The boot's wake over N side-loaded metadata files, each verified against the packaged digest
// list (which lists those N files): the whole chain runs inside the wake, as on a device where
// every file is read directly. The code module itself cannot be had here, so the chain ends after
// the metadata files; the console discards its lines.
//
// The figure to read: BM_WakeOverSideLoadedFiles/2000 / BM_WakeOverSideLoadedFiles/500 from
// medians of interleaved repetitions (--benchmark_repetitions=7
// --benchmark_enable_random_interleaving=true). Four times the files should take about four
// times as long; a check that costs in proportion to the list makes it about sixteen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "boot/CodeIntegrity.h"
#include "boot/Main.h"
#include "bridge/NativeBridge.h"
#include "bridge/QvnApiImpl.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TestToolData.h"
#include "platform/hotupdate/Runtime.h"

namespace {

namespace fs = std::filesystem;
using Core::Main::CodeIntegrity;
using Core::Main::Main;
using Platform::Engine::Application;
using Platform::Engine::Resources;

class NullSink : public Platform::IConsoleSink {
public:
    void Write(const Platform::ConsoleEntry&) override {}
};

// Every request fails at once: the code module is not there to be fetched.
class NoHttp : public Platform::Http::IHttpClient {
    class Failed : public Platform::Http::IHttpRequest {
    public:
        Failed() {
            _result.Done = true;
            _result.Outcome = Platform::Http::HttpOutcome::ConnectionError;
            _result.Error = "no such file";
        }
        bool IsDone() override { return true; }
        const Platform::Http::HttpResult& Result() const override { return _result; }
        void Abort() override {}

    private:
        Platform::Http::HttpResult _result;
    };

public:
    std::shared_ptr<Platform::Http::IHttpRequest> Send(Platform::Http::HttpRequestMessage) override {
        return std::make_shared<Failed>();
    }
};

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

const fs::path& Base() {
    static const fs::path base = fs::temp_directory_path() / ("qvn_boot_bench_" + std::to_string(getpid()));
    return base;
}

std::string MetaName(size_t i) { return "Meta" + std::to_string(i) + ".meta"; }

// The asset tree for n metadata files: packaged and side-loaded copies of each, the boot
// configuration naming them and a packaged digest list vouching for the side-loaded ones.
void Prepare(size_t n) {
    const fs::path packaged = Base() / "streaming/Word/Android";
    Application::SetPaths((Base() / "data").string(), (Base() / "persistent").string(), (Base() / "streaming").string());
    const fs::path sideLoaded = fs::path(TestTools::Runtime::TestToolData::extractPath()) / "Word/Android";
    std::string names, digests;
    for (size_t i = 0; i < n; ++i) {
        const std::string file = MetaName(i) + ".bytes", bytes = "side-loaded metadata " + std::to_string(i);
        if (!fs::exists(sideLoaded / file)) {
            WriteFile(packaged / file, "packaged metadata " + std::to_string(i));
            WriteFile(sideLoaded / file, bytes);
        }
        names += (names.empty() ? "\"" : ",\"") + MetaName(i) + "\"";
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        digests += (digests.empty() ? "\"" : ",\"") + file + "\":\"" +
                   CodeIntegrity::Sha256Hex({data, bytes.size()}) + "\"";
    }
    const fs::path assets = Base() / ("assets" + std::to_string(n));
    WriteFile(assets / (std::string(CodeIntegrity::kDigestAsset) + ".json"), "{" + digests + "}");
    Resources::Reset();
    Resources::SetAssetFolder(assets.string());
    Resources::Register(Main::kConfigAsset, R"({"metaDlls":[)" + names + "]}");
}

void BM_WakeOverSideLoadedFiles(benchmark::State& state) {
    const size_t files = size_t(state.range(0));
    auto previous = Platform::Console::SetSink(std::make_shared<NullSink>());
    auto& engine = Platform::Engine::Engine::Instance();
    Prepare(files);
    Main::SetHttpClient(std::make_shared<NoHttp>());
    for (auto _ : state) {
        state.PauseTiming();
        engine.Reset();
        Quovina::App::UBridge::NativeBridge::ResetCapturedContext();
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        Main::ResetForTesting();
        auto runtime = std::make_unique<Platform::HotUpdate::Runtime>();
        Platform::HotUpdate::ScopedRuntime scoped(*runtime);
        state.ResumeTiming();

        auto main = Platform::Engine::GameObject::Create("Main")->AddComponent<Main>();

        state.PauseTiming();
        if (runtime->RegisteredMetadata().size() != files) state.SkipWithError("not every file was registered");
        Platform::Engine::GameObject::Destroy(main->gameObject()->shared_from_this());
        engine.Tick();
        state.ResumeTiming();
    }
    state.counters["files"] = double(files);
    Main::SetHttpClient(nullptr);
    Platform::Console::SetSink(previous);
}
BENCHMARK(BM_WakeOverSideLoadedFiles)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Base(), ec);
    return 0;
}
