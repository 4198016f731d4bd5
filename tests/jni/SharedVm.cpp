#include "SharedVm.h"

namespace QvnTest {

std::shared_ptr<Platform::Java::JniJavaBackend> SharedVm() {
    static const auto backend = Platform::Java::JniJavaBackend::CreateVm(QVN_JNI_CLASS_PATH, {"-Xcheck:jni"});
    return backend;
}

}  // namespace QvnTest
