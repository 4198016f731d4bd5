/*
 * Drives a Java VM through JNI so that C++ code can construct objects, call methods and read
 * static fields by name. A call gets the thread's JNIEnv, finds or loads the class, picks an
 * overload by reflection from the argument kinds, converts the arguments, and turns a pending Java
 * exception into a JavaException. The State in g_state holds the VM, the reflection IDs and the
 * class table; CreateVm, ExistingVm or JNI_OnLoad builds it under g_mutex. Classes and resolved
 * members are cached; objects handed out own global references, while local ones live in
 * LocalFrame scopes.
 */
#include "platform/java/JniJavaBackend.h"

#include <jni.h>

#include <map>
#include <mutex>
#include <optional>

#include "platform/base/TextCodes.h"
#include "platform/engine/Engine.h"

namespace Platform::Java {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_8;
constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// ---- threads and local references ----

// Detaches, when its thread ends, a thread that this library attached to the VM.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread. vm stays null on threads that were already attached, such as Java's own, so
// their exit does not detach them here.
thread_local ThreadAttachment t_attachment;

// The JNIEnv is valid on its own thread alone, so it is asked for anew rather than stored. A
// thread the VM does not know yet is attached here and stays attached until it ends, which spares
// later calls the cost.
JNIEnv* EnvOf(JavaVM* vm) {
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) throw JavaException("The Java VM does not support JNI " + std::to_string(kJniVersion));
    // A daemon thread: the VM need not wait for it when it shuts down.
    JavaVMAttachArgs args{kJniVersion, nullptr, nullptr};
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK)
        throw JavaException("The thread cannot be attached to the Java VM");
    // Set after the attach has succeeded, so a failed one leaves nothing to detach.
    t_attachment.vm = vm;
    return env;
}

// Every local reference made inside it is released when it ends (a thread may make any number
// of calls).
class LocalFrame {
public:
    // capacity is the room the VM must guarantee, not a limit on the references made.
    LocalFrame(JNIEnv* env, jint capacity) : _env(env) {
        if (env->PushLocalFrame(capacity) != 0) {
            // A failed push leaves an OutOfMemoryError pending, which must be cleared before other
            // JNI calls. As the constructor throws, the destructor does not run and pops no frame
            // that was not pushed.
            env->ExceptionClear();
            throw JavaException("java.lang.OutOfMemoryError: no room for local references");
        }
    }
    // Passing null carries no reference out of the frame, so whatever must outlive it has to be
    // made global first. JNI allows this call while an exception is pending.
    ~LocalFrame() { _env->PopLocalFrame(nullptr); }
    // A copy would pop a second frame that belongs to someone else.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* _env;
};

// ---- text: UTF-8 here, UTF-16 in Java (JNI's own "modified UTF-8" differs for characters
// outside the basic plane and for NUL) ----

std::u16string ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for the worst case: a character has no more UTF-16 units than UTF-8 bytes, and a
    // malformed byte becomes one unit.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        char32_t c = *p;
        // The lead byte tells how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives 3. A
        // stray continuation byte such as 0x80 gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the text is malformed, and this test keeps p[i] below
        // from reading past the end: with 0xE2 as the last byte, 1 > 2 fails.
        bool ok = extra >= 0 && end - p > extra;
        if (ok && extra > 0) {
            // Strips the length bits from the lead byte, leaving 5, 4 or 3 bits of the character.
            // For E2 82 AC, c goes from 0x02 to 0x82 to 0x20AC as each following byte adds six
            // bits.
            c &= 0x3F >> extra;
            for (int i = 1; i <= extra; ++i) {
                if ((p[i] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (p[i] & 0x3F);
            }
            // The smallest value that needs each length. Longer spellings are refused, as are
            // surrogates and values beyond 0x10FFFF: C0 80 decodes to 0, below kMin[1], and so
            // ends as two replacement characters rather than a NUL.
            static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
            ok = ok && c >= kMin[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        }
        if (!ok) {
            out.push_back(u'\uFFFD');  // one replacement per malformed byte
            // Moves on by one byte, not by extra + 1, so a valid character right after a broken
            // sequence is still read.
            ++p;
            continue;
        }
        p += extra + 1;
        if (c >= 0x10000) {
            // Builds a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits give
            // 0xD83D and whose lower ten give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Joins surrogate pairs before encoding, so a character outside the basic plane is appended as one
// code point and not as two halves.
std::string ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The ++i steps over the low half, so the loop does not meet it again as a lone
            // surrogate. 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        Platform::AppendUtf8(out, c);
    }
    return out;
}

// The text of a Java string; null reads as the empty text.
std::string ReadString(JNIEnv* env, jstring s) {
    if (!s) return {};
    jsize length = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies the units into a buffer owned here, so nothing has to be released afterwards, unlike
    // with GetStringChars.
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        // A failed read counts as empty text; clearing the exception lets the caller go on making
        // JNI calls.
        env->ExceptionClear();
        return {};
    }
    return ToUtf8(units);
}

// ---- the Java side of the seam ----

enum class Kind { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, Reference };

// Works on names as Class.getName gives them: "int" is the primitive, while "java.lang.Integer",
// arrays and other classes are not in the table and count as Reference.
Kind KindOfTypeName(const std::string& name) {
    static const std::map<std::string, Kind> kPrimitives = {
        {"void", Kind::Void}, {"boolean", Kind::Boolean}, {"byte", Kind::Byte},   {"char", Kind::Char},
        {"short", Kind::Short}, {"int", Kind::Int},       {"long", Kind::Long},   {"float", Kind::Float},
        {"double", Kind::Double},
    };
    auto it = kPrimitives.find(name);
    return it == kPrimitives.end() ? Kind::Reference : it->second;
}

// A method or constructor, resolved once per class, name and argument kinds.
struct Resolved {
    // Stays valid while the class is loaded, which the global reference in ClassInfo ensures.
    jmethodID id = nullptr;
    std::vector<Kind> parameters;
    // Remains Void for a constructor, as Construct does not look at it.
    Kind result = Kind::Void;
};

struct StaticField {
    jfieldID id = nullptr;
    Kind kind = Kind::Reference;
};

// What is known of one Java class. The mutex guards members and fields; cls and name are set
// before the entry is shared and do not change afterwards.
struct ClassInfo {
    jclass cls = nullptr;  // a global reference, kept for the life of the process
    std::string name;
    std::mutex mutex;
    // Keyed by KeyOf, so calls with different argument kinds resolve separately.
    std::map<std::string, std::shared_ptr<const Resolved>> members;
    std::map<std::string, StaticField> fields;
};

}  // namespace

// The VM together with what has been looked up in it. It derives from enable_shared_from_this
// because Wrap gives each JniObject a share, which keeps the State alive for as long as such an
// object exists.
struct JniJavaBackend::State : std::enable_shared_from_this<JniJavaBackend::State> {
    JavaVM* vm = nullptr;
    jobject loader = nullptr;  // the player class's loader (null: the bootstrap loader)
    // Global references, since local ones would end with the frame in Initialise. They also keep
    // the method IDs below valid.
    jclass classClass = nullptr, stringClass = nullptr, methodClass = nullptr, constructorClass = nullptr,
           fieldClass = nullptr, throwableClass = nullptr;
    jmethodID forName = nullptr, getName = nullptr, getMethods = nullptr, getConstructors = nullptr, getField = nullptr,
              getClassLoader = nullptr;
    jmethodID methodGetName = nullptr, methodGetModifiers = nullptr, methodIsBridge = nullptr,
              methodGetParameterTypes = nullptr, methodGetReturnType = nullptr;
    jmethodID constructorGetParameterTypes = nullptr;
    jmethodID fieldGetModifiers = nullptr, fieldGetType = nullptr;
    jmethodID throwableGetMessage = nullptr;

    // Guards classes. Neither this mutex nor ClassInfo::mutex is held while Java code runs, so a
    // slow class initialiser does not block lookups of other classes.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<ClassInfo>> classes;  // by binary name

    JNIEnv* Env() const { return EnvOf(vm); }

    // Turns the pending Java exception into a JavaException, clearing it.
    [[noreturn]] void ThrowPending(JNIEnv* env) const {
        jthrowable thrown = env->ExceptionOccurred();
        // The exception has to be cleared before getName and getMessage run, since JNI forbids
        // most calls while one is pending. Either may throw in turn: a failed name leaves the
        // general text, a failed message is dropped. A usual result reads like
        // "java.lang.IllegalStateException: bad state".
        env->ExceptionClear();
        std::string text = "java.lang.Throwable";
        if (auto name = static_cast<jstring>(env->CallObjectMethod(env->GetObjectClass(thrown), getName));
            !env->ExceptionCheck()) {
            text = ReadString(env, name);
        }
        env->ExceptionClear();
        auto message = static_cast<jstring>(env->CallObjectMethod(thrown, throwableGetMessage));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            message = nullptr;
        }
        if (message) text += ": " + ReadString(env, message);
        throw JavaException(text);
    }
    // Belongs after a JNI call that can throw, before its result is used or another call is made.
    void Check(JNIEnv* env) const {
        if (env->ExceptionCheck()) ThrowPending(env);
    }

    std::string NameOf(JNIEnv* env, jclass cls) const {
        auto name = static_cast<jstring>(env->CallObjectMethod(cls, getName));
        Check(env);
        std::string text = ReadString(env, name);
        // Freed at once because Resolve calls this in loops, where the references would pile up
        // until the frame ends.
        env->DeleteLocalRef(name);
        return text;
    }

    jstring NewString(JNIEnv* env, const std::string& text) const {
        std::u16string units = ToUtf16(text);
        // The length is passed along, so a NUL inside the text is kept. The new string is a local
        // reference in the caller's frame.
        jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
        Check(env);
        return s;
    }

    // Puts a loaded class into the table, held by a global reference. Two threads may load the
    // same class at once; the first entry wins, and the later thread drops its own reference and
    // gets the entry already there, so both share one member cache.
    std::shared_ptr<ClassInfo> Adopt(JNIEnv* env, jclass local, std::string name) {
        auto info = std::make_shared<ClassInfo>();
        info->cls = static_cast<jclass>(env->NewGlobalRef(local));
        info->name = std::move(name);
        std::lock_guard lock(mutex);
        auto [it, added] = classes.emplace(info->name, info);
        if (!added) env->DeleteGlobalRef(info->cls);
        return it->second;
    }

    // The class of that binary name, loaded (and initialised) through the player class's loader.
    std::shared_ptr<ClassInfo> FindClass(JNIEnv* env, const std::string& name) {
        {
            // The lock covers the lookup alone: forName can run the class's static initialisers,
            // and Adopt takes the same non-recursive mutex.
            std::lock_guard lock(mutex);
            if (auto it = classes.find(name); it != classes.end()) return it->second;
        }
        LocalFrame frame(env, 8);
        jstring jname = NewString(env, name);
        // forName takes the dotted name, with a dollar sign for nested classes, as in
        // java.util.Map$Entry.
        auto cls = static_cast<jclass>(env->CallStaticObjectMethod(classClass, forName, jname, JNI_TRUE, loader));
        Check(env);
        return Adopt(env, cls, name);
    }

    // The runtime class of an object.
    std::shared_ptr<ClassInfo> ClassOf(JNIEnv* env, jobject object) {
        LocalFrame frame(env, 8);
        jclass cls = env->GetObjectClass(object);
        std::string name = NameOf(env, cls);
        {
            std::lock_guard lock(mutex);
            auto it = classes.find(name);
            // A name alone does not identify a class, since two loaders can each define one, so
            // the class objects are compared as well.
            if (it != classes.end() && env->IsSameObject(it->second->cls, cls)) return it->second;
            if (it != classes.end()) {
                // The same name from another loader: a class of its own, not shared by name.
                auto info = std::make_shared<ClassInfo>();
                info->cls = static_cast<jclass>(env->NewGlobalRef(cls));
                info->name = name;
                return info;
            }
        }
        return Adopt(env, cls, name);
    }

    JavaValue Wrap(JNIEnv* env, jobject local);
    JavaValue Read(JNIEnv* env, Kind kind, const jvalue& v);
    std::shared_ptr<const Resolved> Resolve(JNIEnv* env, ClassInfo& c, const std::string& name, bool isStatic,
                                            bool constructor, const JavaArgs& args);
    JavaValue Invoke(ClassInfo& c, jobject target, const std::string& name, bool isStatic, const JavaArgs& args);
    JavaObjectPtr Construct(ClassInfo& c, const JavaArgs& args);
    JavaValue ReadStatic(ClassInfo& c, const std::string& field);
};

namespace {

using State = JniJavaBackend::State;

// A Java object held by a global reference for as long as the C++ side holds it.
class JniObject : public JavaObject {
public:
    // Takes over ref, which must be a global reference, as the destructor deletes it as one.
    JniObject(std::shared_ptr<State> state, jobject ref, std::shared_ptr<ClassInfo> cls)
        : _state(std::move(state)), _ref(ref), _class(std::move(cls)) {}
    ~JniObject() override {
        try {
            // The last holder may let go on a thread the VM does not know, so Env() may have to
            // attach it first. That can throw, and an exception leaving a destructor would end the
            // program.
            _state->Env()->DeleteGlobalRef(_ref);
        } catch (...) {
            // The thread could not be attached: the reference stays with the VM.
        }
    }
    const std::string& ClassName() const override { return _class->name; }
    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        return _state->Invoke(*_class, _ref, method, false, args);
    }
    // Searches the object's runtime class, so no class name is needed; the null target goes with
    // the static flag.
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        return _state->Invoke(*_class, nullptr, method, true, args);
    }
    JavaValue GetStatic(const std::string& field) override { return _state->ReadStatic(*_class, field); }

    jobject Ref() const { return _ref; }
    jclass Class() const { return _class->cls; }

private:
    std::shared_ptr<State> _state;
    jobject _ref;
    std::shared_ptr<ClassInfo> _class;
};

// The object must not be null, since the message asks it for its class name; callers test that
// first. Objects of another backend fail the cast and are refused.
const JniObject& JniObjectOf(const JavaObjectPtr& object) {
    auto* jni = dynamic_cast<const JniObject*>(object.get());
    if (!jni) throw JavaException("java.lang.IllegalArgumentException: " + object->ClassName() + " is no object of this Java VM");
    return *jni;
}

// The argument kinds a resolution is kept under: objects by class, so that an overload chosen
// for one class is not used for another.
std::string KeyOf(const std::string& name, bool isStatic, bool constructor, const JavaArgs& args) {
    // "add" with an int gives "add(int,)", and a static "hello" with a text gives "static
    // hello(java.lang.String,)". The prefix keeps static and instance lookups of one name apart.
    std::string key = constructor ? "<init>(" : (isStatic ? "static " : "") + name + "(";
    for (const auto& a : args) {
        struct V {
            std::string operator()(std::monostate) const { return "null,"; }
            std::string operator()(bool) const { return "boolean,"; }
            std::string operator()(int32_t) const { return "int,"; }
            std::string operator()(int64_t) const { return "long,"; }
            std::string operator()(float) const { return "float,"; }
            std::string operator()(double) const { return "double,"; }
            std::string operator()(const std::string&) const { return "java.lang.String,"; }
            // A null object and an empty value share a key, as both are passed as a Java null.
            std::string operator()(const JavaObjectPtr& o) const { return o ? o->ClassName() + "," : "null,"; }
        };
        key += std::visit(V{}, a);
    }
    return key + ")";
}

std::string Describe(const JavaArgs& args) {
    std::string out;
    for (const auto& a : args) out += (out.empty() ? "" : ", ") + ToString(a);
    return out;
}

// Depends on the order of the alternatives in JavaValue, so a change there must be followed here.
// Byte, Char and Short are not produced; an empty value, a text and an object come out as
// Reference.
Kind PrimitiveOf(const JavaValue& v) {
    switch (v.index()) {
        case 1: return Kind::Boolean;
        case 2: return Kind::Int;
        case 3: return Kind::Long;
        case 4: return Kind::Float;
        case 5: return Kind::Double;
        default: return Kind::Reference;
    }
}

}  // namespace

JavaValue State::Wrap(JNIEnv* env, jobject local) {
    // A Java null becomes an empty value, the same as a void result.
    if (!local) return {};
    // Texts are copied out as std::string, so no global reference is made for them.
    if (env->IsInstanceOf(local, stringClass)) return ReadString(env, static_cast<jstring>(local));
    // ClassOf may throw, so it comes before NewGlobalRef, which would otherwise leave a reference
    // with no owner.
    auto cls = ClassOf(env, local);
    jobject global = env->NewGlobalRef(local);
    return JavaObjectPtr(std::make_shared<JniObject>(shared_from_this(), global, std::move(cls)));
}

// Reads the union member that kind says was filled. Byte, char and short widen to int32_t: a Java
// char 'A' arrives as 65. A reference is still local here, so this must run before the frame it
// belongs to ends.
JavaValue State::Read(JNIEnv* env, Kind kind, const jvalue& v) {
    switch (kind) {
        case Kind::Void: return {};
        case Kind::Boolean: return v.z == JNI_TRUE;
        case Kind::Byte: return int32_t{v.b};
        case Kind::Char: return int32_t{v.c};
        case Kind::Short: return int32_t{v.s};
        case Kind::Int: return int32_t{v.i};
        case Kind::Long: return int64_t{v.j};
        case Kind::Float: return v.f;
        case Kind::Double: return v.d;
        case Kind::Reference: return Wrap(env, v.l);
    }
    return {};
}

// Searches what getMethods or getConstructors lists, which is public members, inherited methods
// included. Candidates with the right name, staticness and parameter count are scored, and the one
// chosen becomes a method ID cached in c. The lock is held for the map accesses alone, so two
// threads may resolve the same key at once.
std::shared_ptr<const Resolved> State::Resolve(JNIEnv* env, ClassInfo& c, const std::string& name, bool isStatic,
                                               bool constructor, const JavaArgs& args) {
    const std::string key = KeyOf(name, isStatic, constructor, args);
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.members.find(key); it != c.members.end()) return it->second;
    }
    LocalFrame frame(env, 16);
    jmethodID getParameterTypes = constructor ? constructorGetParameterTypes : methodGetParameterTypes;
    auto all = static_cast<jobjectArray>(env->CallObjectMethod(c.cls, constructor ? getConstructors : getMethods));
    Check(env);

    // How well each parameter takes its argument: -1 not at all, 2 exactly, 1 through a supertype.
    auto score = [&](jclass parameter, const JavaValue& arg) -> int {
        Kind kind = KindOfTypeName(NameOf(env, parameter));
        // Primitives must match exactly, without Java's widening or boxing: an int32_t fits int,
        // but not long, Integer or Object.
        if (kind != Kind::Reference) return PrimitiveOf(arg) == kind ? 2 : -1;
        if (std::holds_alternative<std::string>(arg)) {
            // A text scores 2 for a String parameter and 1 for Object or CharSequence.
            if (env->IsSameObject(parameter, stringClass)) return 2;
            return env->IsAssignableFrom(stringClass, parameter) ? 1 : -1;
        }
        if (auto* object = std::get_if<JavaObjectPtr>(&arg); object && *object) {
            jclass cls = JniObjectOf(*object).Class();
            if (env->IsSameObject(parameter, cls)) return 2;
            return env->IsAssignableFrom(cls, parameter) ? 1 : -1;
        }
        return PrimitiveOf(arg) == Kind::Reference ? 1 : -1;  // null
    };
    // True when every parameter of a can be passed to b: a is the more specific.
    auto moreSpecific = [&](jobjectArray a, jobjectArray b) {
        // Both lists are as long as args, because candidates of another length are dropped before
        // this is called, so one index serves both.
        for (jsize i = 0; i < env->GetArrayLength(a); ++i) {
            LocalFrame inner(env, 4);
            auto pa = static_cast<jclass>(env->GetObjectArrayElement(a, i));
            auto pb = static_cast<jclass>(env->GetObjectArrayElement(b, i));
            if (!env->IsAssignableFrom(pa, pb)) return false;
        }
        return true;
    };

    jobject best = nullptr;
    int bestScore = -1;
    const jsize count = env->GetArrayLength(all);
    for (jsize i = 0; i < count; ++i) {
        // Opened by hand rather than as a LocalFrame, because a candidate that is taken has to be
        // carried out of it. One frame per candidate keeps the references of a class with many
        // methods from piling up.
        if (env->PushLocalFrame(16) != 0) {
            env->ExceptionClear();
            throw JavaException("java.lang.OutOfMemoryError: no room for local references");
        }
        jobject candidate = env->GetObjectArrayElement(all, i);
        bool take = false;
        try {
            bool fits = true;
            if (!constructor) {
                auto candidateName = static_cast<jstring>(env->CallObjectMethod(candidate, methodGetName));
                Check(env);
                jint modifiers = env->CallIntMethod(candidate, methodGetModifiers);
                Check(env);
                jboolean bridge = env->CallBooleanMethod(candidate, methodIsBridge);
                Check(env);
                // An instance call does not match a static method, nor the reverse, and bridge
                // methods are passed over.
                fits = ReadString(env, candidateName) == name && ((modifiers & kStaticModifier) != 0) == isStatic &&
                       !bridge;
            }
            // Null when the candidate does not fit; fits is tested first below, so the length of a
            // null array is not asked for.
            auto parameters =
                fits ? static_cast<jobjectArray>(env->CallObjectMethod(candidate, getParameterTypes)) : nullptr;
            Check(env);
            if (fits && env->GetArrayLength(parameters) == static_cast<jsize>(args.size())) {
                int total = 0;
                // Stops at the first argument that does not fit. With no arguments the total stays
                // 0, which counts as a match.
                for (size_t p = 0; p < args.size() && total >= 0; ++p) {
                    auto parameter = static_cast<jclass>(env->GetObjectArrayElement(parameters, static_cast<jsize>(p)));
                    int s = score(parameter, args[p]);
                    total = s < 0 ? -1 : total + s;
                    env->DeleteLocalRef(parameter);
                }
                if (total >= 0 && best) {
                    auto bestParameters = static_cast<jobjectArray>(env->CallObjectMethod(best, getParameterTypes));
                    Check(env);
                    // Replaces the best so far if this one is more specific. For a text, f(String)
                    // with score 2 displaces f(Object) with 1; in the reverse order Object is not
                    // assignable to String, so f(Object) is dropped. For a null both score 1, and
                    // the second test still lets f(String) win. With identical parameter lists the
                    // earlier candidate stays.
                    take = moreSpecific(parameters, bestParameters) &&
                           (total > bestScore || !moreSpecific(bestParameters, parameters));
                } else {
                    take = total >= 0;
                }
                if (take) bestScore = total;
            }
        } catch (...) {
            // The frame was pushed by hand, so it must be popped here; otherwise the enclosing
            // LocalFrame would pop this one in place of its own.
            env->PopLocalFrame(nullptr);
            throw;
        }
        if (take) {
            // Returns a new local reference in the outer frame, as candidate itself ends with the
            // inner one. Deleting the former best keeps the outer frame from filling up.
            jobject kept = env->PopLocalFrame(candidate);
            if (best) env->DeleteLocalRef(best);
            best = kept;
        } else {
            env->PopLocalFrame(nullptr);
        }
    }
    if (!best) {
        // The text shows the values passed, as in "no method com.example.Counter.add(2)".
        throw JavaException("java.lang.NoSuchMethodError: no " + std::string(isStatic ? "static " : "") +
                            (constructor ? "constructor " + c.name : "method " + c.name + "." + name) + "(" +
                            Describe(args) + ")");
    }

    auto resolved = std::make_shared<Resolved>();
    // Accepts a reflected Method as well as a Constructor, hence one path for both.
    resolved->id = env->FromReflectedMethod(best);
    Check(env);
    auto parameters = static_cast<jobjectArray>(env->CallObjectMethod(best, getParameterTypes));
    Check(env);
    for (jsize p = 0; p < env->GetArrayLength(parameters); ++p) {
        auto parameter = static_cast<jclass>(env->GetObjectArrayElement(parameters, p));
        // Kept with the ID so that later calls can convert their arguments without reflection.
        resolved->parameters.push_back(KindOfTypeName(NameOf(env, parameter)));
        env->DeleteLocalRef(parameter);
    }
    if (!constructor) {
        auto result = static_cast<jclass>(env->CallObjectMethod(best, methodGetReturnType));
        Check(env);
        resolved->result = KindOfTypeName(NameOf(env, result));
    }
    std::lock_guard lock(c.mutex);
    // If another thread has stored the key meanwhile, emplace leaves that entry in place and it is
    // the one returned.
    return c.members.emplace(key, std::move(resolved)).first->second;
}

namespace {

// The arguments as JNI values; texts become local strings of the caller's frame.
std::vector<jvalue> ArgumentsOf(JNIEnv* env, const State& state, const Resolved& r, const JavaArgs& args) {
    // Resolve has matched the argument count, so r.parameters[i] exists for each argument.
    std::vector<jvalue> out(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        jvalue& v = out[i];
        // Clears the widest member first, as the smaller ones fill just a part of the union.
        v.j = 0;
        const JavaValue& a = args[i];
        switch (r.parameters[i]) {
            // std::get finds the expected type here and below, because Resolve accepts a primitive
            // parameter just when the argument has that very kind.
            case Kind::Boolean: v.z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE; break;
            case Kind::Int: v.i = std::get<int32_t>(a); break;
            case Kind::Long: v.j = std::get<int64_t>(a); break;
            case Kind::Float: v.f = std::get<float>(a); break;
            case Kind::Double: v.d = std::get<double>(a); break;
            case Kind::Reference:
                if (auto* text = std::get_if<std::string>(&a))
                    v.l = state.NewString(env, *text);
                else if (auto* object = std::get_if<JavaObjectPtr>(&a); object && *object)
                    v.l = JniObjectOf(*object).Ref();
                else
                    v.l = nullptr;
                break;
            // Byte, char and short parameters would end here, but Resolve does not match them.
            default: throw JavaException("java.lang.IllegalArgumentException: unsupported parameter type");
        }
    }
    return out;
}

}  // namespace

// Runs a method on target, or a static one with a null target. Each text argument needs a local
// reference, hence the frame's size. The result is converted before the frame ends, and Wrap takes
// a global reference for an object that has to outlive it.
JavaValue State::Invoke(ClassInfo& c, jobject target, const std::string& name, bool isStatic, const JavaArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env, static_cast<jint>(8 + args.size()));
    auto r = Resolve(env, c, name, isStatic, false, args);
    std::vector<jvalue> values = ArgumentsOf(env, *this, *r, args);
    const jvalue* a = values.data();
    jvalue result;
    result.j = 0;
    // JNI has a call function for each return type, and the one used must suit the method. The
    // resolved kind picks it, along with the union member from which Read takes the result.
    switch (r->result) {
        // clang-format off
        case Kind::Void:      isStatic ? env->CallStaticVoidMethodA(c.cls, r->id, a) : env->CallVoidMethodA(target, r->id, a); break;
        case Kind::Boolean:   result.z = isStatic ? env->CallStaticBooleanMethodA(c.cls, r->id, a) : env->CallBooleanMethodA(target, r->id, a); break;
        case Kind::Byte:      result.b = isStatic ? env->CallStaticByteMethodA(c.cls, r->id, a) : env->CallByteMethodA(target, r->id, a); break;
        case Kind::Char:      result.c = isStatic ? env->CallStaticCharMethodA(c.cls, r->id, a) : env->CallCharMethodA(target, r->id, a); break;
        case Kind::Short:     result.s = isStatic ? env->CallStaticShortMethodA(c.cls, r->id, a) : env->CallShortMethodA(target, r->id, a); break;
        case Kind::Int:       result.i = isStatic ? env->CallStaticIntMethodA(c.cls, r->id, a) : env->CallIntMethodA(target, r->id, a); break;
        case Kind::Long:      result.j = isStatic ? env->CallStaticLongMethodA(c.cls, r->id, a) : env->CallLongMethodA(target, r->id, a); break;
        case Kind::Float:     result.f = isStatic ? env->CallStaticFloatMethodA(c.cls, r->id, a) : env->CallFloatMethodA(target, r->id, a); break;
        case Kind::Double:    result.d = isStatic ? env->CallStaticDoubleMethodA(c.cls, r->id, a) : env->CallDoubleMethodA(target, r->id, a); break;
        case Kind::Reference: result.l = isStatic ? env->CallStaticObjectMethodA(c.cls, r->id, a) : env->CallObjectMethodA(target, r->id, a); break;
        // clang-format on
    }
    // After an exception the result must not be used, so the check comes before Read.
    Check(env);
    return Read(env, r->result, result);
}

// Follows the same steps as Invoke. The constructor flag makes Resolve skip the name and static
// tests and compare parameters alone.
JavaObjectPtr State::Construct(ClassInfo& c, const JavaArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env, static_cast<jint>(8 + args.size()));
    auto r = Resolve(env, c, c.name, false, true, args);
    std::vector<jvalue> values = ArgumentsOf(env, *this, *r, args);
    jobject object = env->NewObjectA(c.cls, r->id, values.data());
    Check(env);
    return std::get<JavaObjectPtr>(Wrap(env, object));
}

// The first read of a field goes through reflection to learn its ID and kind; later reads take
// both from c.fields and fetch the current value, which is not cached.
JavaValue State::ReadStatic(ClassInfo& c, const std::string& field) {
    JNIEnv* env = Env();
    LocalFrame frame(env, 8);
    std::optional<StaticField> known;
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.fields.find(field); it != c.fields.end()) known = it->second;
    }
    if (!known) {
        // getField finds public fields, inherited ones included. An unknown name raises
        // NoSuchFieldException, which Check passes on.
        jobject reflected = env->CallObjectMethod(c.cls, getField, NewString(env, field));
        Check(env);
        jint modifiers = env->CallIntMethod(reflected, fieldGetModifiers);
        Check(env);
        // An instance field's ID must not be used with the GetStatic functions below, so it is
        // refused before it reaches the cache.
        if ((modifiers & kStaticModifier) == 0)
            throw JavaException("java.lang.NoSuchFieldError: " + c.name + "." + field + " is not static");
        auto type = static_cast<jclass>(env->CallObjectMethod(reflected, fieldGetType));
        Check(env);
        known = StaticField{env->FromReflectedField(reflected), KindOfTypeName(NameOf(env, type))};
        std::lock_guard lock(c.mutex);
        c.fields.emplace(field, *known);
    }
    jvalue v;
    v.j = 0;
    switch (known->kind) {
        case Kind::Boolean: v.z = env->GetStaticBooleanField(c.cls, known->id); break;
        case Kind::Byte: v.b = env->GetStaticByteField(c.cls, known->id); break;
        case Kind::Char: v.c = env->GetStaticCharField(c.cls, known->id); break;
        case Kind::Short: v.s = env->GetStaticShortField(c.cls, known->id); break;
        case Kind::Int: v.i = env->GetStaticIntField(c.cls, known->id); break;
        case Kind::Long: v.j = env->GetStaticLongField(c.cls, known->id); break;
        case Kind::Float: v.f = env->GetStaticFloatField(c.cls, known->id); break;
        case Kind::Double: v.d = env->GetStaticDoubleField(c.cls, known->id); break;
        case Kind::Reference: v.l = env->GetStaticObjectField(c.cls, known->id); break;
        case Kind::Void: break;
    }
    Check(env);
    return Read(env, known->kind, v);
}

// ---- creation ----

namespace {

// Guards g_state and is held through the whole set-up, so two threads cannot both initialise it.
std::mutex g_mutex;
std::shared_ptr<State> g_state;  // the process's VM, once known

// The engine's messaging from Java: queued for the main thread, from any Java thread.
void JNICALL UnitySendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring text) {
    try {
        // ReadString turns a null argument into empty text.
        Engine::Engine::SendMessage(ReadString(env, object), ReadString(env, method), ReadString(env, text));
    } catch (const std::exception& e) {
        // A C++ exception must not run into the VM's frames, so it becomes a Java one, raised when
        // this function returns. If FindClass fails, its own exception is pending instead.
        if (jclass failure = env->FindClass("java/lang/IllegalStateException")) env->ThrowNew(failure, e.what());
    }
}

// Looks up the classes and IDs that the other calls rely on. Failure throws before a caller has
// stored the State in g_state, so a later attempt starts afresh. The calling thread must be able
// to find the player class.
std::shared_ptr<State> Initialise(JavaVM* vm) {
    auto s = std::make_shared<State>();
    s->vm = vm;
    JNIEnv* env = s->Env();
    LocalFrame frame(env, 32);
    auto globalClass = [&](const char* name) {
        jclass local = env->FindClass(name);
        s->Check(env);
        return static_cast<jclass>(env->NewGlobalRef(local));
    };
    auto method = [&](jclass cls, const char* name, const char* signature) {
        jmethodID id = env->GetMethodID(cls, name, signature);
        s->Check(env);
        return id;
    };
    s->classClass = globalClass("java/lang/Class");
    s->stringClass = globalClass("java/lang/String");
    s->methodClass = globalClass("java/lang/reflect/Method");
    s->constructorClass = globalClass("java/lang/reflect/Constructor");
    s->fieldClass = globalClass("java/lang/reflect/Field");
    s->throwableClass = globalClass("java/lang/Throwable");
    // ThrowPending calls through these two IDs, so they come ahead of the other method lookups,
    // whose failures it reports.
    s->getName = method(s->classClass, "getName", "()Ljava/lang/String;");
    s->throwableGetMessage = method(s->throwableClass, "getMessage", "()Ljava/lang/String;");
    s->forName = env->GetStaticMethodID(s->classClass, "forName",
                                        "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    s->Check(env);
    s->getMethods = method(s->classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    s->getConstructors = method(s->classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    s->getField = method(s->classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    s->getClassLoader = method(s->classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    s->methodGetName = method(s->methodClass, "getName", "()Ljava/lang/String;");
    s->methodGetModifiers = method(s->methodClass, "getModifiers", "()I");
    s->methodIsBridge = method(s->methodClass, "isBridge", "()Z");
    s->methodGetParameterTypes = method(s->methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    s->methodGetReturnType = method(s->methodClass, "getReturnType", "()Ljava/lang/Class;");
    s->constructorGetParameterTypes = method(s->constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
    s->fieldGetModifiers = method(s->fieldClass, "getModifiers", "()I");
    s->fieldGetType = method(s->fieldClass, "getType", "()Ljava/lang/Class;");

    // The player class anchors the application's class loader; later lookups (possibly from
    // threads that native code attached, where the VM knows only its system classes) use it.
    std::string playerName = kPlayerClass;
    std::string internal = playerName;
    // JNI's FindClass wants slashes, so com.example.Counter would become com/example/Counter. The
    // dotted form stays in playerName as the key for the class table.
    for (auto& ch : internal)
        if (ch == '.') ch = '/';
    jclass player = env->FindClass(internal.c_str());
    s->Check(env);
    jobject loader = env->CallObjectMethod(player, s->getClassLoader);
    s->Check(env);
    s->loader = loader ? env->NewGlobalRef(loader) : nullptr;
    // UnitySendMessage has internal linkage, so the VM cannot find it by symbol name and is given
    // its address. The signature means three Strings and no result, and must match the native
    // method that the player class declares.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("UnitySendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&UnitySendMessage)},
    };
    // Failure leaves a Java exception pending, for instance when the player class has no such
    // native method.
    if (env->RegisterNatives(player, natives, 1) != 0) s->ThrowPending(env);
    // Later lookups of the player class by name then find it in the table without a load.
    s->Adopt(env, player, playerName);
    return s;
}

}  // namespace

std::shared_ptr<JniJavaBackend> JniJavaBackend::CreateVm(const std::string& classPath,
                                                         const std::vector<std::string>& options) {
    std::lock_guard lock(g_mutex);
    if (g_state) throw JavaException("A Java VM already runs in this process");
    std::vector<std::string> texts{"-Djava.class.path=" + classPath};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    // The options point into texts, so texts must be complete before this loop and must outlive
    // the call that creates the VM.
    for (auto& t : texts) vmOptions.push_back({t.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = kJniVersion;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) throw JavaException("The Java VM could not be created (JNI error " + std::to_string(rc) + ")");
    // JNI_CreateJavaVM has attached this thread already, so Env() does not mark it for detaching.
    // If Initialise throws, g_state stays null and ExistingVm() can try again on the VM that now
    // runs.
    g_state = Initialise(vm);
    return std::shared_ptr<JniJavaBackend>(new JniJavaBackend(g_state));
}

std::shared_ptr<JniJavaBackend> JniJavaBackend::ExistingVm() {
    std::lock_guard lock(g_mutex);
    if (!g_state) {
        JavaVM* vm = nullptr;
        jsize count = 0;
        // The call can succeed with a count of 0 when there is no VM, so both are tested.
        if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count == 0)
            throw JavaException("No Java VM runs in this process");
        g_state = Initialise(vm);
    }
    return std::shared_ptr<JniJavaBackend>(new JniJavaBackend(g_state));
}

JavaObjectPtr JniJavaBackend::New(const std::string& className, const JavaArgs& args) {
    JNIEnv* env = _state->Env();
    LocalFrame frame(env, 8);
    // The shared_ptr from FindClass lives until the end of the statement, so the ClassInfo
    // reference holds through the whole call.
    return _state->Construct(*_state->FindClass(env, className), args);
}

JavaValue JniJavaBackend::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    JNIEnv* env = _state->Env();
    LocalFrame frame(env, 8);
    return _state->Invoke(*_state->FindClass(env, className), nullptr, method, true, args);
}

JavaValue JniJavaBackend::GetStatic(const std::string& className, const std::string& field) {
    JNIEnv* env = _state->Env();
    LocalFrame frame(env, 8);
    return _state->ReadStatic(*_state->FindClass(env, className), field);
}

}  // namespace Platform::Java

// Inside the host application the VM loads this library: the engine's player class is reachable
// from this thread, so the backend is set up here for ExistingVm() to hand out.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    try {
        std::lock_guard lock(Platform::Java::g_mutex);
        if (!Platform::Java::g_state) Platform::Java::g_state = Platform::Java::Initialise(vm);
    } catch (...) {
        // ExistingVm() tries again and reports the failure.
    }
    // Returned even when the set-up failed, so that the library still loads; the number tells the
    // VM which JNI version it needs.
    return Platform::Java::kJniVersion;
}
