// A module whose methods report what they received, count their calls and fail on request.
#include <stdexcept>
#include <string>

#include "platform/base/Console.h"
#include "platform/base/Exception.h"
#include "platform/hotupdate/ModuleAbi.h"

using Platform::HotUpdate::Arguments;

namespace {

int initCalls = 0;

int CustomDebugInit() {
    return ++initCalls;
}

void Run(const Arguments& args) {
    Platform::Console::Log("Echo.Run received " + std::any_cast<std::string>(args.at(0)));
}

std::string Echo(const Arguments& args) {
    return std::any_cast<std::string>(args.at(0)) + " (" + std::to_string(args.size()) + ")";
}

void Refuse() {
    throw Platform::InvalidOperationException("module refused");
}
void ThrowInt() {
    throw 42;
}
int WantsInt(const Arguments& args) {
    return std::any_cast<int>(args.at(0));
}

}  // namespace

QVN_MODULE("Echo") {
    type("Echo.Entry")
        .method("CustomDebugInit", &CustomDebugInit)
        .method("Run", &Run)
        .method("Echo", &Echo)
        .method("Refuse", &Refuse)
        .method("ThrowInt", &ThrowInt)
        .method("WantsInt", &WantsInt);
    type("Echo.Other").method("Name", [] { return std::string("Echo.Other"); });
}
