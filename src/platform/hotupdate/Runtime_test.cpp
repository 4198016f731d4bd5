#include "platform/hotupdate/Runtime.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/Console.h"

namespace Platform::HotUpdate {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<std::uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<std::string> Names(const Runtime& runtime) {
    std::vector<std::string> names;
    for (const auto* m : runtime.LoadedModules()) names.push_back(m->Name());
    return names;
}

std::size_t OpenFdCount() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Runs f, expects it to throw E, and returns the message.
template <class E, class F>
std::string MessageOfFailure(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected failure kind: " << e.what();
        return {};
    }
    ADD_FAILURE() << "no failure";
    return {};
}

TEST(Runtime, InvokesStaticMethodsOfALoadedModuleWithTheirArguments) {
    CapturingConsole console;
    Runtime runtime;
    const Module& module = runtime.LoadModule(ReadFile(QVN_TEST_MODULE_ECHO));
    EXPECT_EQ(module.Name(), "Echo");
    EXPECT_FALSE(module.IsSystem());
    const Type& entry = module.GetType("Echo.Entry");
    EXPECT_EQ(&entry.DeclaringModule(), &module);

    // The module's Console is the host's: the line reaches the test's capture.
    entry.GetMethod("Run").Invoke({std::string("{\"gameType\":3}")});
    EXPECT_THAT(console.Lines(), ElementsAre("Echo.Run received {\"gameType\":3}"));

    EXPECT_EQ(std::any_cast<std::string>(entry.GetMethod("Echo").Invoke({std::string("hi")})), "hi (1)");
    const Method& init = entry.GetMethod("CustomDebugInit");
    EXPECT_FALSE(init.TakesArguments());
    EXPECT_EQ(std::any_cast<int>(init.Invoke()), 1);
    EXPECT_EQ(std::any_cast<int>(init.Invoke()), 2);

    const Type& other = module.GetType("Echo.Other");
    EXPECT_EQ(std::any_cast<std::string>(other.GetMethod("Name").Invoke()), "Echo.Other");
}

TEST(Runtime, ListsSystemModulesFirstThenLoadedModulesInLoadOrder) {
    CapturingConsole console;
    Runtime runtime({"Core.Main", "Quovina.App.UBridge"});
    runtime.LoadModule(ReadFile(QVN_TEST_MODULE_SECOND));
    runtime.LoadModule(ReadFile(QVN_TEST_MODULE_ECHO));
    runtime.RegisterSystemModule("Quovina.App.Study");
    runtime.RegisterSystemModule("Core.Main");  // already listed: no second entry

    EXPECT_THAT(Names(runtime),
                ElementsAre("Core.Main", "Quovina.App.UBridge", "Quovina.App.Study", "Second", "Echo"));
    ASSERT_NE(runtime.FindModule("Quovina.App.UBridge"), nullptr);
    EXPECT_TRUE(runtime.FindModule("Quovina.App.UBridge")->IsSystem());
    EXPECT_EQ(runtime.FindModule("Quovina.App.UBridge")->FindType("Quovina.App.UBridge.X"), nullptr);
    EXPECT_EQ(runtime.FindModule("echo"), nullptr);  // case-sensitive
    EXPECT_EQ(runtime.FindModule("HotUpdate"), nullptr);

    // Same-named functions of two modules stay apart.
    runtime.FindModule("Second")->GetType("Second.Main").GetMethod("Run").Invoke({});
    runtime.FindModule("Echo")->GetType("Echo.Entry").GetMethod("Run").Invoke({std::string("x")});
    EXPECT_THAT(console.Lines(), ElementsAre("Second.Run", "Echo.Run received x"));
}

TEST(Runtime, SealsTheImageAgainstEveryChange) {
    Runtime runtime({"Core.Main"});
    const Module& module = runtime.LoadModule(ReadFile(QVN_TEST_MODULE_ECHO));
    int fd = module.ImageFd();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GET_SEALS), F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL);
    EXPECT_EQ(pwrite(fd, "x", 1, 0), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(pwrite(fd, "x", 1, lseek(fd, 0, SEEK_END)), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(ftruncate(fd, 0), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(fcntl(fd, F_ADD_SEALS, 0), -1);  // the seal set itself is sealed
    EXPECT_EQ(runtime.FindModule("Core.Main")->ImageFd(), -1);
}

TEST(Runtime, NamesTheMissingTypeOrMethod) {
    Runtime runtime;
    const Module& module = runtime.LoadModule(ReadFile(QVN_TEST_MODULE_ECHO));
    EXPECT_EQ(module.FindType("HotUpdate.HotMain"), nullptr);
    EXPECT_EQ(MessageOfFailure<TypeLoadException>([&] { module.GetType("HotUpdate.HotMain"); }),
              "Type HotUpdate.HotMain not found in module Echo");
    EXPECT_EQ(module.FindType("echo.entry"), nullptr);  // case-sensitive

    const Type& entry = module.GetType("Echo.Entry");
    EXPECT_EQ(entry.FindMethod("run"), nullptr);
    EXPECT_EQ(MessageOfFailure<MissingMethodException>([&] { entry.GetMethod("Main"); }),
              "Method Main not found on Echo.Entry");
}

TEST(Runtime, WrapsTheFailureOfAnInvokedMethod) {
    Runtime runtime;
    const Type& entry = runtime.LoadModule(ReadFile(QVN_TEST_MODULE_ECHO)).GetType("Echo.Entry");
    struct Case {
        const char* method;
        Arguments args;
        const char* messageStart;
        const char* innerMessage;
    };
    const Case cases[] = {
        {"Refuse", {}, "Echo.Entry.Refuse failed: module refused", "module refused"},
        {"ThrowInt", {}, "Echo.Entry.ThrowInt failed: Unknown failure", "Unknown failure"},
        {"WantsInt", {std::string("3")}, "Echo.Entry.WantsInt failed: bad any_cast", "bad any_cast"},
        {"Run", {}, "Echo.Entry.Run failed: vector::_M_range_check", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        try {
            entry.GetMethod(c.method).Invoke(c.args);
            ADD_FAILURE() << "no failure";
        } catch (const TargetInvocationException& e) {
            EXPECT_THAT(e.what(), StartsWith(c.messageStart));
            ASSERT_TRUE(e.InnerException());
            if (c.innerMessage) {
                EXPECT_EQ(MessageOf(e.InnerException()), c.innerMessage);
            }
        }
    }
    // The module's own failure kind survives the boundary as the inner failure.
    try {
        entry.GetMethod("Refuse").Invoke();
    } catch (const TargetInvocationException& e) {
        EXPECT_NE(As<InvalidOperationException>(e.InnerException()), nullptr);
    }
    EXPECT_EQ(MessageOfFailure<ArgumentException>(
                  [&] { entry.GetMethod("CustomDebugInit").Invoke({std::string("x")}); }),
              "Method CustomDebugInit on Echo.Entry takes no arguments, but 1 were given");
}

TEST(Runtime, RefusesImagesThatAreNotSoundModulesAndLeavesNothingBehind) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* messagePart;
    };
    const Case cases[] = {
        {"garbage", {'h', 'e', 'l', 'l', 'o'}, "Cannot load module from 5 bytes: not an ELF image"},
        {"empty", {}, "Cannot load module from 0 bytes: not an ELF image"},
        {"ELF header only", Truncated(ReadFile(QVN_TEST_MODULE_ECHO), sizeof(Elf64_Ehdr)),
         "Cannot load module from 64 bytes: program headers lie past the end of the image"},
        {"truncated in its code", Truncated(ReadFile(QVN_TEST_MODULE_ECHO), 8192),
         "Cannot load module from 8192 bytes: a segment lies past the end of the image"},
        {"unresolved symbol", ReadFile(QVN_TEST_MODULE_UNRESOLVED),
         "undefined symbol: qvn_function_nobody_defines"},
        {"no descriptor", ReadFile(QVN_TEST_MODULE_NO_DESCRIPTOR),
         "Module has no descriptor function qvn_module_descriptor: "},
        {"later ABI", ReadFile(QVN_TEST_MODULE_FUTURE_ABI),
         "Malformed module descriptor: module ABI version 2, host supports 1"},
        {"method twice", ReadFile(QVN_TEST_MODULE_DUPLICATE_METHOD),
         "Malformed module descriptor: method Run declared twice on Duplicate.Main"},
    };
    Runtime runtime;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::size_t fds = OpenFdCount();
        EXPECT_THAT(MessageOfFailure<ModuleLoadException>([&] { runtime.LoadModule(c.bytes); }),
                    HasSubstr(c.messagePart));
        EXPECT_EQ(OpenFdCount(), fds);
        EXPECT_TRUE(runtime.LoadedModules().empty());
    }
}

TEST(Runtime, RefusesASecondModuleOfAListedName) {
    CapturingConsole console;
    Runtime runtime;
    const auto bytes = ReadFile(QVN_TEST_MODULE_ECHO);
    const Module& first = runtime.LoadModule(bytes);
    const Method& init = first.GetType("Echo.Entry").GetMethod("CustomDebugInit");
    EXPECT_EQ(std::any_cast<int>(init.Invoke()), 1);

    EXPECT_EQ(MessageOfFailure<InvalidOperationException>([&] { runtime.LoadModule(bytes); }),
              "Module Echo is already loaded");
    EXPECT_THAT(Names(runtime), ElementsAre("Echo"));
    EXPECT_EQ(runtime.FindModule("Echo"), &first);
    EXPECT_EQ(std::any_cast<int>(init.Invoke()), 2);  // the first copy and its state are untouched

    EXPECT_EQ(MessageOfFailure<InvalidOperationException>([&] { runtime.RegisterSystemModule("Echo"); }),
              "Module Echo is already loaded");
    Runtime withSystemName({"Second"});
    EXPECT_EQ(MessageOfFailure<InvalidOperationException>(
                  [&] { withSystemName.LoadModule(ReadFile(QVN_TEST_MODULE_SECOND)); }),
              "Module Second is already loaded");
    EXPECT_THAT(Names(withSystemName), ElementsAre("Second"));
}

TEST(Runtime, UnloadsItsModulesWhenDestroyed) {
    std::size_t fds = OpenFdCount();
    std::string path;
    {
        Runtime runtime;
        path =
            "/proc/self/fd/" + std::to_string(runtime.LoadModule(ReadFile(QVN_TEST_MODULE_ECHO)).ImageFd());
        EXPECT_EQ(OpenFdCount(), fds + 1);
    }
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(Runtime, RecordsEverySuccessfulMetadataRegistration) {
    Runtime runtime;
    const std::vector<std::uint8_t> image = {1, 2, 3};
    struct Case {
        std::vector<std::uint8_t> image;
        MetadataMode mode;
        MetadataResult result;
    };
    const Case cases[] = {
        {image, MetadataMode::Superset, MetadataResult::Ok},
        {{}, MetadataMode::Superset, MetadataResult::EmptyImage},
        {image, static_cast<MetadataMode>(7), MetadataResult::UnknownMode},
        {image, MetadataMode::Superset, MetadataResult::Ok},  // registering again is allowed
        {{9}, MetadataMode::Exact, MetadataResult::Ok},
    };
    for (const auto& c : cases) EXPECT_EQ(runtime.RegisterSupplementaryMetadata(c.image, c.mode), c.result);

    auto records = runtime.RegisteredMetadata();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Mode, MetadataMode::Superset);
    EXPECT_EQ(*records[0].Image, image);
    EXPECT_EQ(*records[1].Image, image);
    EXPECT_EQ(records[2].Mode, MetadataMode::Exact);
    EXPECT_EQ(*records[2].Image, std::vector<std::uint8_t>{9});
}

}  // namespace
}  // namespace Platform::HotUpdate
