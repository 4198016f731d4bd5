#pragma once
// The Java seam over a real Java VM through JNI.
//
// Classes are found by their binary name ("a.b.Outer$Inner") through the class loader of the
// engine's player class, so that a thread attached from native code finds the application's
// classes too. A call finds its method by reflection: among the class's public methods (or
// constructors) of that name, static or not as asked, it takes the one whose parameters accept
// the arguments (int for an int32, long for an int64, String or a supertype for a text, a
// reference type for null, the object's class or a supertype for an object), preferring exact
// matches; the method's declared return type decides how the result is read. A resolved method
// is kept per class, name and argument kinds.
//
// Results: Java null is null, a String is a text, any other reference is an object held by a
// global reference that is released, from whatever thread, when the last JavaObjectPtr goes.
// A Java exception becomes a JavaException "<class name>: <message>" and is cleared before the
// call returns. Calls may come from any thread: a thread is attached on its first call and
// detached when it ends; each call's local references are released when it returns.
//
// The backend registers the player class's native UnitySendMessage(object, method, text), which
// queues the message for the engine's main thread (Engine::SendMessage), from any Java thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/java/Java.h"

namespace Platform::Java {

class JniJavaBackend : public IJavaBackend {
public:
    // Creates the process's Java VM (desktop; a process holds at most one) with this class path,
    // which must hold the player class, and further VM options ("-Xcheck:jni", ...).
    static std::shared_ptr<JniJavaBackend> CreateVm(const std::string& classPath,
                                                    const std::vector<std::string>& options = {});
    // The VM that already runs this process (inside the host application, where the VM loaded this
    // library, or one created earlier). Throws JavaException when there is none.
    static std::shared_ptr<JniJavaBackend> ExistingVm();

    JavaObjectPtr New(const std::string& className, const JavaArgs& args) override;
    JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& className, const std::string& field) override;

    struct State;

private:
    explicit JniJavaBackend(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

}  // namespace Platform::Java
