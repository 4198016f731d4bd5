// The Java seam over a real VM: values, overloads, failures, references and threads.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "SharedVm.h"
#include "platform/engine/Engine.h"

namespace Platform::Java {
namespace {

using namespace std::string_literals;

constexpr const char* kProbe = "com.quovina.test.Probe";

class JniJavaBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        QVN_SKIP_WITHOUT_JVM();
        java = QvnTest::SharedVm();
        scoped.emplace(java);
    }
    // Declared before scoped, so at the end of a test the scope is undone first, while the fixture
    // still holds the backend it refers to.
    std::shared_ptr<JniJavaBackend> java;
    std::optional<ScopedJavaBackend> scoped;
};

// Only a JavaException is turned into text; another exception goes on to the test framework. The
// fallback text equals none of the expected messages, so a call that wrongly succeeds shows up in
// the comparison as just that.
std::string FailureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const JavaException& e) {
        return e.what();
    }
    return "<no JavaException>";
}

TEST_F(JniJavaBackendTest, ValuesOfEveryKindComeBackAsTheirJavaValue) {
    // The read is stored as a function so that it runs inside the loop, under the trace with the
    // row's name, and not while the table is being built.
    struct Case {
        const char* name;
        std::function<JavaValue()> read;
        JavaValue want;
    };
    // Java's char, short and byte all come back as int32_t. The sum is 2^33 + 6 and not 2^33 + 7
    // because the float and the double each lose their fraction on their own: 1 + 2 + 3 = 6, while
    // the full total of 7.25 would give 7. The s suffix keeps the length of a text, so a NUL
    // inside does not end it. Each of the two bad bytes becomes one replacement character.
    const Case kCases[] = {
        {"boolean field", [] { return Jvm::GetStatic(kProbe, "FLAG"); }, true},
        {"int field", [] { return Jvm::GetStatic(kProbe, "NUMBER"); }, int32_t{-7}},
        {"long field", [] { return Jvm::GetStatic(kProbe, "BIG"); }, int64_t{1} << 40},
        {"float field", [] { return Jvm::GetStatic(kProbe, "RATIO"); }, 0.25f},
        {"double field", [] { return Jvm::GetStatic(kProbe, "PRECISE"); }, 1e-300},
        {"char field as its code", [] { return Jvm::GetStatic(kProbe, "LETTER"); }, int32_t{'Q'}},
        {"text field outside the basic plane and with NUL", [] { return Jvm::GetStatic(kProbe, "TEXT"); },
         "h\u00e9llo \u4e16\u754c \U0001F600 nul\0end"s},
        {"null field", [] { return Jvm::GetStatic(kProbe, "NOTHING"); }, JavaValue{}},
        {"short result", [] { return Jvm::CallStatic(kProbe, "small"); }, int32_t{-3}},
        {"byte result", [] { return Jvm::CallStatic(kProbe, "tiny"); }, int32_t{127}},
        {"null result", [] { return Jvm::CallStatic(kProbe, "nothing"); }, JavaValue{}},
        {"void result", [] { return Jvm::CallStatic(kProbe, "forgetTokens"); }, JavaValue{}},
        {"boolean argument", [] { return Jvm::CallStatic(kProbe, "not", {false}); }, true},
        {"four primitive arguments",
         [] { return Jvm::CallStatic(kProbe, "sum", {int32_t{1}, int64_t{1} << 33, 2.5f, 3.75}); },
         int64_t{(int64_t{1} << 33) + 6}},
        {"text both ways", [] { return Jvm::CallStatic(kProbe, "echo", {"\u4e16\U0001F600\0x"s}); }, "\u4e16\U0001F600\0x"s},
        {"a character outside the basic plane is two Java chars",
         [] { return Jvm::CallStatic(kProbe, "length", {"a\U0001F600"s}); }, int32_t{3}},
        {"malformed UTF-8 reaches Java as replacement characters",
         [] { return Jvm::CallStatic(kProbe, "echo", {"a\xff\xc3"s}); }, "a\uFFFD\uFFFD"s},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        JavaValue got = c.read();
        // The kind is compared as well as the text, because an int32_t and an int64_t of equal
        // value can print alike and only the index tells them apart.
        EXPECT_EQ(got.index(), c.want.index()) << ToString(got);
        EXPECT_EQ(ToString(got), ToString(c.want));
    }
}

TEST_F(JniJavaBackendTest, AnOverloadIsChosenByTheKindsOfTheArguments) {
    // Token has an overload of its own while Probe has none, so these two objects cover the exact
    // class and the fall back to Object.
    auto token = As<JavaObjectPtr>(Jvm::CallStatic(kProbe, "token", {int32_t{3}}));
    auto probe = Jvm::New(kProbe);
    struct Case {
        const char* name;
        JavaValue argument;
        const char* chosen;
    };
    // The number 1 appears as int, long, float and double. Only the kind held in the JavaValue
    // differs between these rows, so the choice cannot come from the value.
    const Case kCases[] = {
        {"text", "x"s, "String"},       {"int", int32_t{1}, "int"},   {"long", int64_t{1}, "long"},
        {"boolean", true, "boolean"},   {"float", 1.0f, "float"},    {"double", 1.0, "double"},
        {"object of a class with its own overload", token, "Token"},
        {"object of another class", probe, "Object"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(As<std::string>(Jvm::CallStatic(kProbe, "kind", {c.argument})), c.chosen);
    }
    // Constructors are chosen in the same way: no argument, a text, an int and a Token each reach
    // a different one, and the label shows which.
    EXPECT_EQ(As<std::string>(Jvm::New(kProbe)->Call("label", {})), "unnamed");
    EXPECT_EQ(As<std::string>(Jvm::New(kProbe, {"named"s})->Call("label", {})), "named");
    EXPECT_EQ(As<std::string>(Jvm::New(kProbe, {int32_t{5}})->Call("label", {})), "n=5");
    EXPECT_EQ(As<std::string>(Jvm::New(kProbe, {token})->Call("label", {})), "token 3");
    EXPECT_EQ(token->ClassName(), "com.quovina.test.Token");
    EXPECT_EQ(As<int32_t>(token->Call("value", {})), 3);
    // A static method reached through an object, and an object read from a static field.
    EXPECT_EQ(As<std::string>(probe->CallStatic("echo", {"via object"s})), "via object");
    EXPECT_EQ(As<std::string>(As<JavaObjectPtr>(probe->GetStatic("shared"))->Call("label", {})), "shared");
}

TEST_F(JniJavaBackendTest, AJavaFailureBecomesAJavaExceptionWithItsClassAndMessageAndIsCleared) {
    // This second backend needs no VM. It serves only to make an object that the real VM has no
    // reference for; the last row passes that object to Java and expects it to be refused.
    auto scripted = std::make_shared<ScriptedJavaBackend>();
    scripted->RegisterClass("Other", {});
    auto foreign = scripted->New("Other", {});
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    // The expected text is the Java class name, then a colon and the message, with no colon when
    // the exception has none. A failed method lookup lists the argument values, as in nope(1). The
    // lookup is strict: an int is not converted to a text for echo, and an instance method is not
    // found by a static call.
    const Case kCases[] = {
        {"missing class", [] { Jvm::New("com.quovina.test.Missing"); },
         "java.lang.ClassNotFoundException: com.quovina.test.Missing"},
        {"thrown with a message", [] { Jvm::CallStatic(kProbe, "fail", {"boom"s}); },
         "java.lang.IllegalStateException: boom"},
        {"thrown without a message", [] { Jvm::CallStatic(kProbe, "failWithoutMessage"); },
         "java.lang.UnsupportedOperationException"},
        {"missing field", [] { Jvm::GetStatic(kProbe, "missing"); }, "java.lang.NoSuchFieldException: missing"},
        {"field that is not static", [] { Jvm::GetStatic(kProbe, "notStatic"); },
         "java.lang.NoSuchFieldError: com.quovina.test.Probe.notStatic is not static"},
        {"missing method", [] { Jvm::CallStatic(kProbe, "nope", {int32_t{1}}); },
         "java.lang.NoSuchMethodError: no static method com.quovina.test.Probe.nope(1)"},
        {"arguments no overload takes", [] { Jvm::CallStatic(kProbe, "echo", {int32_t{1}}); },
         "java.lang.NoSuchMethodError: no static method com.quovina.test.Probe.echo(1)"},
        {"an instance method called as static", [] { Jvm::CallStatic(kProbe, "label"); },
         "java.lang.NoSuchMethodError: no static method com.quovina.test.Probe.label()"},
        {"no constructor for the arguments", [] { Jvm::New(kProbe, {true}); },
         "java.lang.NoSuchMethodError: no constructor com.quovina.test.Probe(true)"},
        {"an object of another backend", [&] { Jvm::CallStatic(kProbe, "kind", {foreign}); },
         "java.lang.IllegalArgumentException: Other is no object of this Java VM"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureOf(c.call), c.message);
        // Nothing is left pending: the next call works (and -Xcheck:jni would object otherwise).
        EXPECT_EQ(As<std::string>(Jvm::CallStatic(kProbe, "echo", {"after"s})), "after");
    }
}

TEST_F(JniJavaBackendTest, AnObjectStaysReachableExactlyAsLongAsTheCSideHoldsIt) {
    // Tokens made by earlier tests are dropped from the count, so the numbers below concern this
    // test's object alone.
    Jvm::CallStatic(kProbe, "forgetTokens");
    JavaObjectPtr held = As<JavaObjectPtr>(Jvm::CallStatic(kProbe, "token", {int32_t{1}}));
    JavaObjectPtr copy = held;
    // One of two owners lets go. The shared pointer still has an owner in copy, so the Java object
    // must remain reachable.
    held.reset();
    EXPECT_EQ(As<int32_t>(Jvm::CallStatic(kProbe, "reachableTokens")), 1);
    // Let go on another thread than the one that made it.
    std::thread([&] { copy.reset(); }).join();
    EXPECT_EQ(As<int32_t>(Jvm::CallStatic(kProbe, "reachableTokens")), 0);
}

TEST_F(JniJavaBackendTest, ManyCallsFromManyThreadsLeaveNoReferenceBehindAndEachThreadAttachesOnce) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2084;  // six calls a round: 100,032 calls in all
    Jvm::CallStatic(kProbe, "forgetTokens");
    // The VM runs threads of its own, so only the difference from this number means anything. The
    // main thread has already called into Java and is part of it.
    const int threadsBefore = As<int32_t>(Jvm::CallStatic(kProbe, "threadCount"));

    // Two latches hold the workers at a known point: the first tells that all of them have
    // finished their calls, the second keeps them alive while the main thread takes its counts.
    std::latch called(kThreads);
    std::latch release(1);
    // Workers only count mismatches here, and the main thread checks the total after joining them.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread sends its own text, so an answer that ended up in another thread would
            // be noticed.
            const std::string name = "t" + std::to_string(t);
            for (int i = 0; i < kRounds; ++i) {
                // An exception leaving a thread's function would end the whole process, so a
                // failure is counted as a mismatch and the loop goes on.
                try {
                    // An object made, used and dropped; a text both ways; a static object read;
                    // an object constructed and used.
                    auto token = As<JavaObjectPtr>(Jvm::CallStatic(kProbe, "token", {int32_t{i}}));
                    if (As<int32_t>(token->Call("value", {})) != i) ++wrong;
                    if (As<std::string>(Jvm::CallStatic(kProbe, "echo", {name})) != name) ++wrong;
                    if (!std::holds_alternative<JavaObjectPtr>(Jvm::GetStatic(kProbe, "shared"))) ++wrong;
                    if (As<std::string>(Jvm::New(kProbe, {name})->Call("label", {})) != name) ++wrong;
                } catch (const std::exception&) {
                    ++wrong;
                }
            }
            // Stands after the loop and outside the try, so a thread whose calls failed still
            // reports in; otherwise the main thread would wait for ever.
            called.count_down();
            release.wait();  // still attached while the main thread looks
        });
    }
    called.wait();
    // Local references of a call that were not released would keep its objects reachable as
    // long as its thread is attached; global ones for ever.
    EXPECT_EQ(As<int32_t>(Jvm::CallStatic(kProbe, "reachableTokens")), 0);
    // Attaching for each call and detaching again would leave no extra threads here. The exact
    // difference of 8 shows that every worker is attached once and stays so. These checks are
    // EXPECT and not ASSERT because returning now would destroy threads that are not yet joined,
    // which ends the process.
    EXPECT_EQ(As<int32_t>(Jvm::CallStatic(kProbe, "threadCount")), threadsBefore + kThreads);
    // May come only after both counts above, since the workers end as soon as it opens.
    release.count_down();
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(As<int32_t>(Jvm::CallStatic(kProbe, "threadCount")), threadsBefore);  // detached as they ended
}

// Receives what Java sends through the player class, noting the thread it ran on.
class Receiver : public Engine::Component {
public:
    // Java names the object and the method as texts, so the name registered here has to match the
    // one passed to sendFromThread. The handler captures this and writes to the component's own
    // lists.
    Receiver() {
        RegisterMessage("OnText", [this](const std::string& text) {
            texts.push_back(text);
            onMainThread.push_back(Engine::Engine::Instance().IsMainThread());
        });
    }
    // Both lists grow together in the handler, so entry i of one belongs to entry i of the other.
    std::vector<std::string> texts;
    std::vector<bool> onMainThread;
};

TEST_F(JniJavaBackendTest, JavaMessagesASceneObjectFromAnyThreadAndTheEngineDeliversOnItsMainThread) {
    // Starts from an engine without leftover objects or messages, since this fixture, unlike the
    // engine's own, does not prepare one.
    Engine::Engine::Instance().Reset();
    auto receiver = Engine::GameObject::Create("Receiver")->AddComponent<Receiver>();
    const JavaValue kTexts[] = {"hé 世 😀"s, ""s, JavaValue{} /* Java's null reads as empty */};
    for (const auto& text : kTexts) Jvm::CallStatic(kProbe, "sendFromThread", {"Receiver"s, "OnText"s, text});
    // Had the handler been run directly on the Java thread, the texts would already be here.
    EXPECT_TRUE(receiver->texts.empty());  // queued for the next frame
    Engine::Engine::Instance().Tick();
    // One frame delivers all three messages in the order they were sent. The empty text and Java's
    // null both arrive as an empty string and cannot be told apart.
    EXPECT_EQ(receiver->texts, (std::vector<std::string>{"hé 世 😀", "", ""}));
    EXPECT_EQ(receiver->onMainThread, (std::vector<bool>{true, true, true}));
    Engine::Engine::Instance().Reset();
}

TEST_F(JniJavaBackendTest, TheVmThatAlreadyRunsIsObtainedWithoutCreatingAnother) {
    // SetUp has already obtained the shared VM, so there is one to find. The echo proves that the
    // second backend is usable and sees the same classes.
    auto existing = JniJavaBackend::ExistingVm();
    EXPECT_EQ(As<std::string>(existing->CallStatic(kProbe, "echo", {"same VM"s})), "same VM");
    // A process can hold only one VM, so the attempt to create another has to fail.
    EXPECT_THROW(JniJavaBackend::CreateVm(QVN_JNI_CLASS_PATH), JavaException);
}

}  // namespace
}  // namespace Platform::Java
