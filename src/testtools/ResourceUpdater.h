#pragma once
// The tool "资源更新工具": downloads a zip archive of an asset tree from a resource service on the
// local network and unpacks it into the side-load directory (TestToolData::extractPath()), which
// the boot loader takes as its asset root at its next start. The archive is streamed to disk with
// a size cap and unpacked into a fresh sibling directory that replaces the side-load directory
// only once the whole archive is out, so a bad download never destroys a working one.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Routine.h"
#include "testtools/ResourceExtractor.h"
#include "testtools/TestToolBase.h"

namespace TestTools::Runtime {

class ResourceUpdater : public TestToolBase, public std::enable_shared_from_this<ResourceUpdater> {
public:
    struct Options {
        uint64_t MaxDownloadBytes = 536870912;  // 512 MiB
        uint64_t MaxEntryBytes = ResourceExtractor::kDefaultMaxEntryBytes;
    };

    static constexpr const char* DOWNLOAD_STR = "http://{0}:9527/download_all";

    ResourceUpdater() : ResourceUpdater(Options{}) {}
    explicit ResourceUpdater(Options options);

    void Click() override { isGuiEnabled = !isGuiEnabled; }
    void OnGUI() override;
    void OnDisable() override { isGuiEnabled = false; }

    // The download and extraction; the panel runs it on the overlay's component.
    Platform::Engine::Routine UpdateResources(std::string text);

    const std::string& inputText() const { return _inputText; }

    const std::string zipPath;      // where the archive is saved while it is unpacked
    const std::string extractPath;  // the side-load directory
    bool isLoading = false;         // a download or extraction is running

private:
    Options _options;
    std::string _inputText;
};

}  // namespace TestTools::Runtime
