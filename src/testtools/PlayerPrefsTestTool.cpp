#include "testtools/PlayerPrefsTestTool.h"

#include <string_view>

#include "platform/engine/GUI.h"
#include "platform/engine/PlayerPrefs.h"

namespace TestTools::Runtime {
namespace {

using Platform::Engine::GUILayout;
using Platform::Engine::PlayerPrefs;

struct ClearButton {
    std::string_view group;  // empty: the button continues the group above
    std::string_view label;
    std::string_view key;
};

constexpr ClearButton kButtons[] = {
    {"学习流程", "清除新学切换键缓存", "SETTTING_SPELL_NewLearning"},
    {"", "清除新学拼写切换缓存", "SETTTING_SPELL_NewLearnSpelling"},
    {"", "清除复习拼写缓存", "SETTTING_SPELL_Review"},
    {"", "清除复习题型提示缓存", "SETTTING_REVIEW||SPELL"},
    {"Wiki 开关", "重置日语例句假名切换", "JAPANESE_WIKI_SENTENCE_SWITCH"},
    {"教程与弹窗", "清除专题教程数据", "TopicTutorialData"},
    {"", "重置无限红心弹窗记录", "SPELL_INFINITY_HEART"},
    {"权限与红星", "重置麦克风权限提示", "FirstMicroPhonePermission"},
    {"", "恢复红星版本设置", "LeaningWindow_IsRedStr_Version"},
};

constexpr float kGroupSpace = 10;

}  // namespace

void PlayerPrefsTestTool::OnGUI() {
    auto size = {GUILayout::Width(ButtonWidth), GUILayout::Height(ButtonHeight)};
    bool first = true;
    for (auto& b : kButtons) {
        if (!b.group.empty()) {
            if (!first) GUILayout::Space(kGroupSpace);
            GUILayout::Label(b.group);
            first = false;
        }
        if (GUILayout::Button(b.label, size) && !b.key.empty()) {
            PlayerPrefs::DeleteKey(b.key);
            PlayerPrefs::Save();
        }
    }
    GUILayout::Space(kGroupSpace);
    if (GUILayout::Button("清除所有 PlayerPrefs", size)) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Save();
    }
}

}  // namespace TestTools::Runtime
