#include "device/PlatformObjectSwitcher.h"

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace {

using Platform::Engine::Component;
using Platform::Engine::Engine;
using Platform::Engine::GameObject;
using Platform::Engine::RuntimePlatform;
using Lines = std::vector<std::string>;

// Notes when its object is switched on or off.
struct Witness : Component {
    Lines* log;
    explicit Witness(Lines* l) : log(l) {}
    void OnEnable() override { log->push_back(gameObject()->name() + " on"); }
    void OnDisable() override { log->push_back(gameObject()->name() + " off"); }
};

struct PlatformObjectSwitcherTest : ::testing::Test {
    void SetUp() override { Engine::Instance().Reset(); }
    void TearDown() override { Engine::Instance().Reset(); }

    std::shared_ptr<GameObject> Make(const std::string& name, bool active) {
        auto o = GameObject::Create(name);
        o->SetActive(active);
        o->AddComponent<Witness>(&log);
        return o;
    }
    Lines log;
};

TEST_F(PlatformObjectSwitcherTest, OnStartTheIosObjectGoesOffThenTheAndroidObjectComesOn) {
    for (auto platform : {RuntimePlatform::Android, RuntimePlatform::Desktop}) {
        SCOPED_TRACE(static_cast<int>(platform));
        Engine::Instance().Reset();
        Platform::Engine::ScopedPlatform scoped(platform);
        auto ios = Make("ios", true);
        auto android = Make("android", false);
        auto bystander = Make("bystander", false);
        auto switcher = GameObject::Create("switcher")->AddComponent<PlatformObjectSwitcher>();
        switcher->objectForIOS = ios;
        switcher->objectForAndroid = android;
        log.clear();

        Engine::Instance().Tick();
        EXPECT_EQ(log, (Lines{"ios off", "android on"}));
        EXPECT_FALSE(ios->activeSelf());
        EXPECT_TRUE(android->activeSelf());
        EXPECT_FALSE(bystander->activeSelf());

        // Start runs once: switching back by hand sticks.
        ios->SetActive(true);
        Engine::Instance().Tick();
        EXPECT_TRUE(ios->activeSelf());
    }
}

TEST_F(PlatformObjectSwitcherTest, OnlyTheObjectsThatAreSetAndAliveAreTouched) {
    struct Case {
        const char* name;
        bool setIos, setAndroid, destroyIos;
        Lines switched;
    };
    const Case kCases[] = {
        {"only android", false, true, false, {"android on"}},
        {"only ios", true, false, false, {"ios off"}},
        {"neither", false, false, false, {}},
        {"ios destroyed", true, true, true, {"android on"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Engine::Instance().Reset();
        auto ios = Make("ios", true);
        auto android = Make("android", false);
        if (c.destroyIos) {
            GameObject::Destroy(ios);
            Engine::Instance().Tick();
            ASSERT_FALSE(ios->IsAlive());
        }
        auto switcher = GameObject::Create("switcher")->AddComponent<PlatformObjectSwitcher>();
        if (c.setIos) switcher->objectForIOS = ios;
        if (c.setAndroid) switcher->objectForAndroid = android;
        log.clear();
        Engine::Instance().Tick();
        EXPECT_EQ(log, c.switched);
        EXPECT_EQ(android->activeSelf(), c.setAndroid);
        if (!c.destroyIos) {
            EXPECT_EQ(ios->activeSelf(), !c.setIos);
        }
    }
}

}  // namespace
