#include "testtools/TestToolHttp.h"

#include "platform/http/CurlHttpClient.h"

namespace TestTools::Runtime {
namespace {
std::shared_ptr<Platform::Http::IHttpClient>& Slot() {
    static auto* s = new std::shared_ptr<Platform::Http::IHttpClient>();
    return *s;
}
}  // namespace

std::shared_ptr<Platform::Http::IHttpClient> TestToolHttp::Client() {
    auto& s = Slot();
    if (!s) s = std::make_shared<Platform::Http::CurlHttpClient>();
    return s;
}

std::shared_ptr<Platform::Http::IHttpClient> TestToolHttp::SetClient(
    std::shared_ptr<Platform::Http::IHttpClient> client) {
    auto previous = std::move(Slot());
    Slot() = std::move(client);
    return previous;
}

}  // namespace TestTools::Runtime
