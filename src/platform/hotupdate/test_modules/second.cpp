// A second module with a method of the same name as the echo module's, to tell them apart.
#include "platform/base/Console.h"
#include "platform/hotupdate/ModuleAbi.h"

namespace {
void Run(const Platform::HotUpdate::Arguments&) {
    Platform::Console::Log("Second.Run");
}
}  // namespace

QVN_MODULE("Second") {
    type("Second.Main").method("Run", &Run);
}
