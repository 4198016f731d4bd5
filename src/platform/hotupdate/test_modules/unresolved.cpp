// A module that needs a function nobody defines, so binding it at load time fails.
#include "platform/hotupdate/ModuleAbi.h"

extern "C" int qvn_function_nobody_defines();

QVN_MODULE("Unresolved") {
    type("Unresolved.Main").method("Run", [] { return qvn_function_nobody_defines(); });
}
