/*
 * Exercises the Jvm entry points without a Java VM. One test scripts a class in C++ and checks
 * results, recorded calls and the exceptions for unknown names; the other installs no backend and
 * expects JavaException from New, CallStatic and GetStatic.
 */
#include "platform/java/Java.h"

#include <gtest/gtest.h>

namespace Platform::Java {
namespace {

TEST(JavaTest, ScriptedClassesRecordEveryCallInOrder) {
    auto backend = std::make_shared<ScriptedJavaBackend>();
    ScriptedClass cls;
    cls.Constructor = [](ScriptedObject& self, const JavaArgs&) { self.Fields["n"] = int32_t{0}; };
    cls.Methods["add"] = [](ScriptedObject& self, const JavaArgs& a) -> JavaValue {
        // The constructor set n to 0, so add(2) stores and returns 0 + 2 = 2.
        self.Fields["n"] = As<int32_t>(self.Fields["n"]) + As<int32_t>(a.at(0));
        return self.Fields["n"];
    };
    cls.StaticMethods["hello"] = [](const JavaArgs& a) -> JavaValue { return "hi " + As<std::string>(a.at(0)); };
    cls.StaticFields["VERSION"] = int32_t{3};
    backend->RegisterClass("com.example.Counter", cls);
    ScopedJavaBackend scoped(backend);

    auto obj = Jvm::New("com.example.Counter");
    EXPECT_EQ(As<int32_t>(obj->Call("add", {int32_t{2}})), 2);
    EXPECT_EQ(As<std::string>(obj->CallStatic("hello", {std::string("x")})), "hi x");
    EXPECT_EQ(As<int32_t>(Jvm::GetStatic("com.example.Counter", "VERSION")), 3);
    std::vector<std::string> calls;
    for (auto& c : backend->Calls()) calls.push_back(c.ToString());
    // Records drop the package, name the constructor <init> and mark a field read with get:.
    EXPECT_EQ(calls, (std::vector<std::string>{"Counter.<init>()", "Counter.add(2)", "Counter.hello(\"x\")",
                                               "Counter.get:VERSION()"}));
    // The failing calls come after the comparison, so the expected list need not account for them.
    EXPECT_THROW(obj->Call("missing", {}), JavaException);
    EXPECT_THROW(Jvm::New("com.example.Missing"), JavaException);
}

TEST(JavaTest, TheAbsentBackendFailsEveryCall) {
    ScopedJavaBackend scoped(nullptr);
    EXPECT_THROW(Jvm::New("any.Class"), JavaException);
    EXPECT_THROW(Jvm::CallStatic("any.Class", "m"), JavaException);
    EXPECT_THROW(Jvm::GetStatic("any.Class", "f"), JavaException);
}

}  // namespace
}  // namespace Platform::Java
