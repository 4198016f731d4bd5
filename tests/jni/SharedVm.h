#pragma once
// The test process's one Java VM, created on first use with the class path the build gives
// (QVN_JNI_CLASS_PATH) and with -Xcheck:jni, so that misuse of JNI is reported.
#include <gtest/gtest.h>

#include <memory>

#include "platform/java/JniJavaBackend.h"

namespace QvnTest {

std::shared_ptr<Platform::Java::JniJavaBackend> SharedVm();

// Skips the test where a VM cannot run under the build's sanitizer (reason printed).
#if defined(__SANITIZE_THREAD__)
#define QVN_SKIP_WITHOUT_JVM() \
    GTEST_SKIP() << "the Java VM's threads and signals are outside the thread sanitizer's reach"
#else
#define QVN_SKIP_WITHOUT_JVM() (void)0
#endif

}  // namespace QvnTest
