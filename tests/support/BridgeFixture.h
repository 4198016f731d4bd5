#pragma once
// A whole bridge chain over the real engine and a scripted host, with fake time.
#include <gtest/gtest.h>

#include <memory>

#include "bridge/BridgeClient.h"
#include "bridge/NativeBridge.h"
#include "bridge/ObjectTransporter.h"
#include "bridge/ReqProtocol.h"
#include "bridge/RspMsgProtocol.h"
#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/Timers.h"
#include "support/ScriptedHost.h"

namespace QvnTest {

inline constexpr int64_t kNow = 1767225600000;  // 2026-01-01T00:00:00Z

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { Platform::Engine::Engine::Instance().Reset(); }
    void TearDown() override {
        Platform::Engine::Engine::Instance().Reset();
        Quovina::App::UBridge::NativeBridge::ResetCapturedContext();
        Platform::Engine::Application::Reset();
    }
    // Runs n engine frames.
    void Pump(int n = 1) {
        for (int i = 0; i < n; ++i) Platform::Engine::Engine::Instance().Tick();
    }
    // Runs frames until the task ends (at most max frames).
    template <class T>
    bool PumpUntil(const Platform::Task<T>& t, int max = 20) {
        for (int i = 0; i < max && !t.IsCompleted(); ++i) Pump();
        return t.IsCompleted();
    }

    std::shared_ptr<Platform::FakeClock> clock = std::make_shared<Platform::FakeClock>(kNow);
    Platform::ScopedClock scopedClock{clock};
    std::shared_ptr<Platform::FakeTimerService> timers = std::make_shared<Platform::FakeTimerService>();
    Platform::ScopedTimers scopedTimers{timers};
    Platform::CapturingConsole console;
};

// The chain the facade builds: codecs, "NativeBridge", transporter and bridge client.
class BridgeFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Platform::Engine::Application::SetPlatform(Platform::Engine::RuntimePlatform::Android);
        BuildChain();
    }
    void TearDown() override {
        // Ends every call still waiting, so no suspended coroutine outlives the test.
        timers->Advance(Quovina::App::UBridge::CallerCenter::TIME_OUT);
        Pump(2);
        EngineFixture::TearDown();
    }
    void BuildChain() {
        using namespace Quovina::App::UBridge;
        mapper = std::make_shared<TypeMapper>();
        auto req = std::make_shared<ReqProtocol>();
        auto rsp = std::make_shared<RspMsgProtocol>(mapper);
        bridge = NativeBridge::CreateInstance();
        transporter = ObjectTransporter::Create(req, rsp, bridge);
        client = std::make_shared<BridgeClient>(mapper, transporter);
    }

    ScriptedHost host;
    std::shared_ptr<Quovina::App::UBridge::TypeMapper> mapper;
    std::shared_ptr<Quovina::App::UBridge::NativeBridge> bridge;
    std::shared_ptr<Quovina::App::UBridge::ObjectTransporter> transporter;
    std::shared_ptr<Quovina::App::UBridge::BridgeClient> client;
};

}  // namespace QvnTest
