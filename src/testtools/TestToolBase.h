#pragma once
// The common base of the tools listed by the testers' overlay. The overlay knows a tool only
// through this base: it draws a button with the tool's name, forwards presses to Click(), draws the
// tool's panel with OnGUI() while isGuiEnabled is set, and calls OnDisable() when it goes away.
#include <string>

namespace TestTools::Runtime {

class TestToolBase {
public:
    virtual ~TestToolBase() = default;

    virtual std::string s_name() const { return _name; }
    virtual void set_s_name(std::string name) { _name = std::move(name); }
    virtual void Click() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual bool IsFullScreenOverlay() const { return false; }

    std::string Name() const { return s_name(); }

    bool isGuiEnabled = false;  // the tool's panel is open

protected:
    TestToolBase() = default;
    explicit TestToolBase(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
};

}  // namespace TestTools::Runtime
