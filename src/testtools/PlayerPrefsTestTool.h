#pragma once
// The tool "清除本地储存": deletes chosen stored settings, or all of them, so that testers can
// replay first-time prompts and switch states.
#include <string>

#include "testtools/TestToolBase.h"

namespace TestTools::Runtime {

class PlayerPrefsTestTool : public TestToolBase {
public:
    static constexpr float ButtonWidth = 220.0f;
    static constexpr float ButtonHeight = 40.0f;

    PlayerPrefsTestTool() : TestToolBase("清除本地储存") {}

    void Click() override { isGuiEnabled = !isGuiEnabled; }
    void OnGUI() override;
};

}  // namespace TestTools::Runtime
