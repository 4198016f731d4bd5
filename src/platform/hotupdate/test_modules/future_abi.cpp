// A module built against a later descriptor layout.
#include "platform/hotupdate/ModuleAbi.h"

QVN_MODULE_EXPORT const Platform::HotUpdate::ModuleDescriptor* qvn_module_descriptor() {
    static const Platform::HotUpdate::ModuleDescriptor d{
        Platform::HotUpdate::kModuleAbiVersion + 1, "Future", {}};
    return &d;
}
