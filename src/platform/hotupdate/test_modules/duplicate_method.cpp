// A module that declares one method name twice on a type, which the runtime refuses.
#include "platform/hotupdate/ModuleAbi.h"

QVN_MODULE("Duplicate") {
    type("Duplicate.Main").method("Run", [] {}).method("Run", [] {});
}
