#pragma once
// The HTTP client the test tools send through: a libcurl client made on first use unless a test
// has installed another. Main thread only, like the client itself.
#include <memory>

#include "platform/http/IHttpClient.h"

namespace TestTools::Runtime {

class TestToolHttp {
public:
    static std::shared_ptr<Platform::Http::IHttpClient> Client();
    // Installs a client (null goes back to the libcurl one); returns the previous one.
    static std::shared_ptr<Platform::Http::IHttpClient> SetClient(std::shared_ptr<Platform::Http::IHttpClient> client);
};

}  // namespace TestTools::Runtime
