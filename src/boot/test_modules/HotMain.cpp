// An entry module for the boot tests: its two methods only report what they received.
#include <string>

#include "platform/base/Console.h"
#include "platform/hotupdate/ModuleAbi.h"

using Platform::HotUpdate::Arguments;

namespace {

void CustomDebugInit() { Platform::Console::Log("HotMain(" QVN_TEST_VARIANT ").CustomDebugInit"); }

void Run(const Arguments& args) {
    std::string text = "HotMain(" QVN_TEST_VARIANT ").Run with " + std::to_string(args.size()) + " argument(s): ";
    for (const auto& a : args) {
        if (const auto* s = std::any_cast<std::string>(&a))
            text += "[" + *s + "]";
        else if (!a.has_value())
            text += "[null]";
        else
            text += "[?]";
    }
    Platform::Console::Log(text);
}

}  // namespace

QVN_MODULE("HotUpdate") {
    type("HotUpdate.HotMain").method("CustomDebugInit", &CustomDebugInit).method("Run", &Run);
}
