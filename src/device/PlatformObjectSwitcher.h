#pragma once
// A scene component that, when it starts, switches off the object prepared for iOS and switches
// on the object prepared for Android. Every platform this core runs on (Android, and the desktop
// player standing in for it) takes the Android object; an object that is not set, or has been
// destroyed, is left alone.
#include <memory>

#include "platform/engine/GameObject.h"

class PlatformObjectSwitcher : public Platform::Engine::Component {
public:
    // Set when the scene is authored; either may be absent.
    std::weak_ptr<Platform::Engine::GameObject> objectForIOS;
    std::weak_ptr<Platform::Engine::GameObject> objectForAndroid;

    void Start() override;
};
