#include "platform/engine/RuntimeInitializeOnLoad.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/Console.h"
#include "platform/base/Exception.h"

namespace Platform::Engine {
namespace {

std::vector<std::string> g_ran;

void First() { g_ran.push_back("first"); }
void Failing() {
    g_ran.push_back("failing");
    throw InvalidOperationException("hook failed");
}
void Late() { g_ran.push_back("late"); }

QVN_RUNTIME_INITIALIZE_ON_LOAD("Test.First", &First);
QVN_RUNTIME_INITIALIZE_ON_LOAD("Test.Failing", &Failing);

TEST(RuntimeInitializeOnLoadTest, EachHookRunsOnceInRegistrationOrderEvenAfterAFailure) {
    auto names = RuntimeInitializeOnLoad::Registered();
    EXPECT_EQ(names, (std::vector<std::string>{"Test.First", "Test.Failing"}));

    CapturingConsole console;
    RuntimeInitializeOnLoad::RunAll();
    RuntimeInitializeOnLoad::RunAll();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "failing"}));
    EXPECT_TRUE(console.Contains("hook failed"));

    // A library loaded later has its hooks run by the next RunAll.
    RuntimeInitializeOnLoad::Register("Test.Late", &Late);
    RuntimeInitializeOnLoad::RunAll();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "failing", "late"}));
}

}  // namespace
}  // namespace Platform::Engine
