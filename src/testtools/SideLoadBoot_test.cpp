// The side-loader and the boot loader together: a downloaded tree becomes the asset root of the
// next boot.
#include <gtest/gtest.h>

#include "boot/Main.h"
#include "bridge/QvnApiImpl.h"
#include "platform/engine/TestToolData.h"
#include "testtools/ResourceUpdater.h"
#include "testtools/TestToolsTestSupport.h"

namespace TestTools::Runtime {
namespace {

using namespace Testing;

struct Host : Component {};

struct SideLoadBootTest : ToolFixture {
    void SetUp() override {
        ToolFixture::SetUp();
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        Core::Main::Main::ResetForTesting();
        server.server.Get("/download_all", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply, "application/zip");
        });
        UseServer(server);
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void TearDown() override {
        Engine::Instance().Reset();
        Core::Main::Main::ResetForTesting();
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        ToolFixture::TearDown();
    }
    // A boot component waking on a fresh object, as at the next start of the first scene.
    std::shared_ptr<Core::Main::Main> Wake() {
        return GameObject::Create("Main")->AddComponent<Core::Main::Main>();
    }

    LocalServer server;
    std::string reply;
    std::shared_ptr<Host> host;
};

TEST_F(SideLoadBootTest, ADownloadedTreeIsTheAssetRootOfTheNextWake) {
    const std::string packaged = Application::streamingAssetsPath() + "/Word/Android";
    EXPECT_FALSE(TestToolData::isUpdatedResource());
    EXPECT_EQ(Wake()->localAssetsPath(), packaged);
    Engine::Instance().Reset();
    Core::Main::Main::ResetForTesting();

    reply = ZipBuilder().File("Word/Android/HotUpdate.dll.bytes", "module bytes").Bytes();
    auto updater = std::make_shared<ResourceUpdater>(ResourceUpdater::Options{});
    host = GameObject::Create("host")->AddComponent<Host>();
    host->StartCoroutine(updater->UpdateResources("127.0.0.1"));
    ASSERT_TRUE(TickUntil([&] { return !updater->isLoading; }));
    ASSERT_TRUE(TestToolData::isUpdatedResource());

    EXPECT_EQ(Wake()->localAssetsPath(), TestToolData::extractPath() + "/Word/Android");
}

}  // namespace
}  // namespace TestTools::Runtime
