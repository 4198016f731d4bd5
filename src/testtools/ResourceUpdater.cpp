#include "testtools/ResourceUpdater.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/Console.h"
#include "platform/base/Exception.h"
#include "platform/engine/Application.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Network.h"
#include "platform/engine/TestToolData.h"
#include "platform/http/HttpRequestMessage.h"
#include "testtools/LocalAddress.h"
#include "testtools/TestToolHttp.h"
#include "testtools/TestUIManager.h"

namespace TestTools::Runtime {

using namespace Platform::Engine;
using Platform::Console;
namespace fs = std::filesystem;

namespace {

std::string PlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::Desktop: return "Desktop";
    }
    return std::to_string(static_cast<int32_t>(p));
}

std::string Replace(std::string format, const std::string& value) {
    auto at = format.find("{0}");
    if (at != std::string::npos) format.replace(at, 3, value);
    return format;
}

// The failure's kind and message with its inner chain, one failure a line.
std::string Describe(const std::exception_ptr& e) {
    std::string out;
    for (std::exception_ptr at = e; at;) {
        const auto* x = Platform::As<Platform::Exception>(at);
        if (!out.empty()) out += "\n ---> ";
        out += std::string(x ? x->TypeName() : "System.Exception") + ": " + Platform::MessageOf(at);
        at = x ? x->InnerException() : nullptr;
    }
    return out;
}

fs::path WithSuffix(const std::string& path, const char* suffix) {
    fs::path p(path);
    p += suffix;
    return p;
}

// Puts `fresh` in the place of `target`, keeping the former target until the swap has worked.
void SwapIn(const fs::path& fresh, const fs::path& target) {
    fs::path old = target;
    old += ".old";
    fs::remove_all(old);
    std::error_code ec;
    bool hadTarget = fs::symlink_status(target, ec).type() != fs::file_type::not_found;
    if (hadTarget) fs::rename(target, old);
    try {
        fs::rename(fresh, target);
    } catch (...) {
        if (hadTarget) fs::rename(old, target, ec);
        throw;
    }
    fs::remove_all(old, ec);
}

struct FlagScope {
    bool& flag;
    ~FlagScope() { flag = false; }
};

}  // namespace

ResourceUpdater::ResourceUpdater(Options options)
    : TestToolBase("资源更新工具"),
      zipPath((fs::path(Application::persistentDataPath()) / "downloaded_resources.zip").string()),
      extractPath(TestToolData::extractPath()),
      _options(options) {
    try {
        if (auto address = FirstIPv4OfThisDevice()) {
            // The tester completes the last number.
            std::vector<std::string> parts;
            size_t start = 0;
            for (size_t dot; (dot = address->find('.', start)) != std::string::npos; start = dot + 1)
                parts.push_back(address->substr(start, dot - start));
            parts.push_back(address->substr(start));
            if (parts.size() > 2) {
                _inputText = parts[0] + "." + parts[1] + "." + parts[2];
            } else {
                _inputText = *address;
            }
        }
    } catch (const std::exception& e) {
        Console::LogError(std::string("获取本机IP地址失败: ") + e.what());
        _inputText.clear();
    }
}

void ResourceUpdater::OnGUI() {
    // Off while loading, also for whatever the overlay draws after this panel.
    GUI::SetEnabled(!isLoading);
    _inputText = GUILayout::TextField(_inputText, {GUILayout::Width(150), GUILayout::Height(40)});
    if (GUILayout::Button("更新资源", {GUILayout::Width(150), GUILayout::Height(40)})) {
        Console::Log("开始更新资源: " + _inputText);
        if (auto host = TestUIManager::Instance()) host->StartCoroutine(UpdateResources(_inputText));
    }
    if (TestToolData::isUpdatedResource() &&
        GUILayout::Button("删除资源", {GUILayout::Width(150), GUILayout::Height(40)})) {
        std::error_code ec;
        if (!fs::is_directory(extractPath, ec)) {
            Console::Log("资源目录不存在: " + extractPath);
        } else if (fs::remove_all(extractPath, ec); ec) {
            // Reported as an unhandled failure, not as a deletion that did not happen.
            Console::LogException(std::make_exception_ptr(
                Platform::Exception("Cannot delete " + extractPath + ": " + ec.message())));
        } else {
            Console::Log("已删除资源目录: " + extractPath);
        }
    }
}

Routine ResourceUpdater::UpdateResources(std::string text) {
    auto self = weak_from_this().lock();  // the tool outlives its routine
    if (text.empty()) {
        Console::LogError("IP地址不能为空");
        co_return;
    }
    if (!LooksLikeIPv4(text)) {
        Console::LogError("请输入有效的IP地址（格式：数字.数字.数字.数字）");
        co_return;
    }
    Console::Log("当前平台: " + PlatformName(Application::platform()));
    Console::Log("网络状态: " + ToString(Network::internetReachability()));
    std::string url = Replace(DOWNLOAD_STR, text);
    Console::Log("资源更新URL: " + url);

    isLoading = true;
    FlagScope loading{isLoading};  // every end of the routine, a stop included, ends loading

    std::error_code ec;
    fs::remove(zipPath, ec);  // a former archive must not pass for this download
    using namespace Platform::Http;
    auto spec = HttpRequestMessage::Get(url);
    spec.TimeoutMs = 60000;
    spec.Headers.push_back({"User-Agent", "Unity-iOS-App"});
    spec.BodyFilePath = zipPath;
    spec.MaxBodyBytes = _options.MaxDownloadBytes;
    auto request = TestToolHttp::Client()->Send(std::move(spec));
    Console::Log("开始发送请求...");
    // Polled through a plain loop: g++ 12 destroys the captures of a temporary lambda inside a
    // co_await expression twice.
    while (!request->IsDone()) co_await NextFrame();

    const HttpResult& result = request->Result();
    Console::Log("请求结果: " + std::string(ToString(result.Outcome)));
    Console::Log("HTTP状态码: " + std::to_string(result.StatusCode));
    Console::Log("错误信息: " + result.Error);
    if (!result.Succeeded()) {
        // A reply cut off by the size cap or a failed file write is a failure too.
        Console::LogError("资源更新失败: " + result.Error);
        fs::remove(zipPath, ec);
        co_return;
    }
    Console::Log("资源更新成功");
    auto size = fs::file_size(zipPath, ec);
    if (ec || size == 0) {
        Console::LogError("下载的数据为空");
        fs::remove(zipPath, ec);
        co_return;
    }
    Console::Log("资源已保存到: " + zipPath);

    // Failures here are not extraction failures; they reach the console as unhandled.
    fs::path fresh = WithSuffix(extractPath, ".partial");
    fs::remove_all(fresh);
    fs::create_directories(fresh);

    try {
        ResourceExtractor::Extract(zipPath, fresh, _options.MaxEntryBytes);
        SwapIn(fresh, extractPath);
    } catch (...) {
        auto failure = std::current_exception();
        Console::LogError("iOS解压失败: " + Platform::MessageOf(failure));
        Console::LogError("堆栈跟踪: " + Describe(failure));
        fs::remove(zipPath, ec);
        fs::remove_all(fresh, ec);
        co_return;
    }
    fs::remove(zipPath, ec);
    isGuiEnabled = false;
    Console::Log("资源已成功解压到: " + extractPath);
}

}  // namespace TestTools::Runtime
