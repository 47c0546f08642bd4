// [SECTION] Threads, frames, exceptions and strings
// [SECTION] Handles
// [SECTION] Start-up: the classes and methods the bridge stands on
// [SECTION] Resolving a call to a method, constructor or field
// [SECTION] Calls
#include "platform/android/jni_android_bridge.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/log/log.h"

namespace engine {

// ----------------------------------------------------------------------------------------------
// [SECTION] Threads, frames, exceptions and strings
// ----------------------------------------------------------------------------------------------
namespace {

// A thread we attached is detached when it ends, whoever started it.
struct AttachedThread {
    // Set only once an attach has succeeded, so the destructor detaches nothing otherwise.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

// A JNIEnv belongs to one thread, so it is asked for at each use and not kept. A thread the VM
// already knows returns at the GetEnv line and is never registered for detaching here, which would
// pull it from under its Java frames.
JNIEnv* EnvFor(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("vorplex-native"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        Log::Error("AndroidBridge: jni: the VM refused to attach this thread");
        return nullptr;
    }
    // Constructed the first time this thread gets here and destroyed when the thread ends.
    // Android's runtime aborts the process when a native thread exits while still attached.
    thread_local AttachedThread attached;
    attached.vm = vm;
    return env;
}

// Every call's local references die with its frame, whatever path it leaves by.
class LocalFrame {
  public:
    // Accepts a null env, so callers can pass Env() straight in and test Ok() alone before they
    // touch JNI.
    explicit LocalFrame(JNIEnv* env, jint capacity = 32) : env_(env) {
        ok_ = env_ && env_->PushLocalFrame(capacity) == 0;
        if (env_ && !ok_) env_->ExceptionClear();  // OutOfMemoryError
    }
    ~LocalFrame() {
        // Popping with null carries no reference out. Whatever must outlive the frame has to be a
        // global reference or a copied value by then.
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool Ok() const { return ok_; }

  private:
    JNIEnv* env_;
    bool ok_ = false;
};

// Expects a valid code point; FromJavaString replaces lone surrogates before calling. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// JNI's UTF functions speak modified UTF-8 (no four-byte forms), so texts cross as UTF-16.
// Bytes that are not UTF-8 become U+FFFD.
jstring ToJava(JNIEnv* env, const std::string& s) {
    std::vector<jchar> u;
    u.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        uint32_t c = p[i];
        // The leading byte tells how many continuation bytes follow: 0xC3 gives 1, 0xE2 gives 2,
        // 0xF0 gives 3. A stray continuation byte such as 0x80 gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Rejects a sequence cut off by the end of the text before the loop below reads its
        // missing bytes.
        bool ok = extra >= 0 && i + extra < n;
        if (ok && extra > 0) {
            // Keeps only the payload bits of the leading byte: the mask is 0x1F, 0x0F or 0x07 for
            // 1, 2 or 3 continuation bytes.
            c &= 0x3F >> extra;
            for (int k = 1; k <= extra && ok; ++k) {
                ok = (p[i + k] & 0xC0) == 0x80;
                c = (c << 6) | (p[i + k] & 0x3F);
            }
            // The smallest code point each length may encode, which rules out overlong forms. C0
            // 80 decodes to 0, below 0x80, and is refused. Encoded surrogates and values above
            // 0x10FFFF are refused by the same test.
            static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
            ok = ok && c >= kMin[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        }
        if (!ok) {
            // Only one byte is skipped, so decoding picks up again at the next byte and a valid
            // character after a broken one survives. C0 80 therefore yields two replacement
            // characters.
            u.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair. U+1F600 leaves 0xF600, whose upper ten
            // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            c -= 0x10000;
            u.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
            u.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
        } else {
            u.push_back(static_cast<jchar>(c));
        }
    }
    return env->NewString(u.data(), static_cast<jsize>(u.size()));
}

std::string FromJavaString(JNIEnv* env, jstring s) {
    std::string out;
    // A null reference reads as an empty string, so callers that need to tell the two apart test
    // the reference first.
    if (!s) return out;
    const jsize n = env->GetStringLength(s);
    std::vector<jchar> u(static_cast<size_t>(n));
    env->GetStringRegion(s, 0, n, u.data());
    out.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        uint32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            // Reverses the split made in ToJava: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment steps over the second half of the pair.
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

// Parameter and result kinds, as JNI's signature letters; 'L' is any object.
char TypeCode(const std::string& primitiveName) {
    static const std::pair<const char*, char> kCodes[] = {{"boolean", 'Z'}, {"byte", 'B'},   {"char", 'C'},
                                                          {"short", 'S'},   {"int", 'I'},    {"long", 'J'},
                                                          {"float", 'F'},   {"double", 'D'}, {"void", 'V'}};
    for (const auto& [name, code] : kCodes)
        if (primitiveName == name) return code;
    return 'L';
}

// Describes the arguments for a cache key: one letter per value, objects by class.
std::string ArgKinds(const AndroidArgs& args) {
    std::string k;
    for (const AndroidValue& a : args) {
        // The case numbers follow the order of AndroidValue's alternatives: null, bool, int,
        // float, string, object. Fit relies on the same order, so a change to the variant has to
        // be carried through both.
        switch (a.index()) {
            case 0:
                k += '0';
                break;
            case 1:
                k += 'Z';
                break;
            case 2:
                k += 'I';
                break;
            case 3:
                k += 'F';
                break;
            case 4:
                k += 'T';
                break;
            default:
                // The class name is part of the key because overload choice depends on it, and ';'
                // ends it so that neighbouring arguments cannot run together. The values true, 5,
                // "a" and an Intent give "ZITLandroid.content.Intent;".
                k += 'L' + std::get<AndroidObject>(a).ClassName() + ';';
                break;
        }
    }
    return k;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// [SECTION] Handles
// ----------------------------------------------------------------------------------------------
namespace {
// Owns one global reference, which stays valid across threads and frames. Copies of a handle share
// this object, and the last one to go releases the reference.
struct JniHandle : AndroidHandleData {
    JavaVM* vm = nullptr;  // not the bridge: a handle may outlive it
    jobject ref = nullptr;

    ~JniHandle() override {
        // The last copy may be dropped on any thread, so the env is looked up here, which can
        // attach that thread. An empty handle skips the lookup.
        if (JNIEnv* env = ref ? EnvFor(vm) : nullptr) env->DeleteGlobalRef(ref);
    }
    // Compares Java identity, not equals(): two strings with the same text are different objects.
    // Handles made by another kind of bridge never match.
    bool SameAs(const AndroidHandleData& other) const override {
        const auto* o = dynamic_cast<const JniHandle*>(&other);
        if (!o) return false;
        JNIEnv* env = EnvFor(vm);
        return env && env->IsSameObject(ref, o->ref);
    }
};

// Makes a handle with a global reference of its own; the local one still belongs to the caller's
// frame. When no global reference can be made the result is a null handle, not a handle around
// nothing.
template <class H>
H Wrap(JavaVM* vm, JNIEnv* env, jobject local, std::string className) {
    auto d = std::make_shared<JniHandle>();
    d->vm = vm;
    d->ref = env->NewGlobalRef(local);
    d->className = std::move(className);
    if (!d->ref) return H();
    return H(std::move(d));
}
}  // namespace

// The reference is borrowed and lasts only as long as some copy of the handle does. Null handles
// and handles of another bridge both give null.
jobject JniAndroidBridge::Ref(const AndroidHandle& h) {
    const auto* d = dynamic_cast<const JniHandle*>(h.Data());
    return d ? d->ref : nullptr;
}

// ----------------------------------------------------------------------------------------------
// [SECTION] Start-up: the classes and methods the bridge stands on
// ----------------------------------------------------------------------------------------------
struct JniAndroidBridge::Member {
    // A member that was found has either method or field set, and Invoke tests field first to tell
    // them apart.
    jmethodID method = nullptr;
    jfieldID field = nullptr;
    // Runs parallel to the arguments: Invoke reads params[i] to decide how args[i] is converted.
    std::string params;  // one TypeCode per parameter
    // The TypeCode of a field's or method's value. Constructors leave it at 'V', and Invoke goes
    // by kind for them before it looks here.
    char result = 'V';
    char kind = 'm';  // 'm' method, 's' static method, 'c' constructor, 'f' static field
};

// The class and loader members are global references that need deleting, while method ids are
// plain ids that do not. `runnable` is borrowed from the class cache, so it must not be deleted a
// second time.
struct JniAndroidBridge::Ids {
    jclass object = nullptr, string = nullptr, cls = nullptr, loaderClass = nullptr;
    jclass runnable = nullptr;
    jobject loader = nullptr;
    jmethodID toString = nullptr, getClass = nullptr, className = nullptr, isPrimitive = nullptr;
    jmethodID getMethods = nullptr, getConstructors = nullptr, getField = nullptr;
    jmethodID methodName = nullptr, methodParams = nullptr, methodReturn = nullptr, methodModifiers = nullptr;
    jmethodID ctorParams = nullptr, fieldType = nullptr, fieldModifiers = nullptr;
    jmethodID loadClass = nullptr, runnableNew = nullptr, runnableCancel = nullptr;
};

namespace {
constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

// Reflection's answers: an exception there (none is expected) reads as no answer.
jobject Checked(JNIEnv* env, jobject r) {
    // JNI allows very few calls while an exception is pending, so it is cleared before the result
    // is dealt with. DeleteLocalRef is among the few allowed either way.
    if (!env->ExceptionCheck()) return r;
    env->ExceptionClear();
    if (r) env->DeleteLocalRef(r);
    return nullptr;
}
jint Checked(JNIEnv* env, jint r) {
    if (!env->ExceptionCheck()) return r;
    env->ExceptionClear();
    // As modifiers, 0 has no static bit, so a member whose modifiers cannot be read counts as an
    // instance member.
    return 0;
}
bool Checked(JNIEnv* env, jboolean r) {
    if (!env->ExceptionCheck()) return r != JNI_FALSE;
    env->ExceptionClear();
    // For isPrimitive, false makes the type count as an object.
    return false;
}

// The text of a pending exception, which it clears; empty when none was pending.
std::string TakeException(JNIEnv* env, jmethodID toString) {
    if (!env->ExceptionCheck()) return {};
    jthrowable t = env->ExceptionOccurred();
    // The exception has to be cleared before toString can be called on it.
    env->ExceptionClear();
    // Stays in place when toString itself throws or returns null, so callers that test for an
    // empty text still notice the exception.
    std::string text = "unknown exception";
    if (t && toString) {
        auto s = static_cast<jstring>(Checked(env, env->CallObjectMethod(t, toString)));
        if (s) text = FromJavaString(env, s);
        if (s) env->DeleteLocalRef(s);
    }
    if (t) env->DeleteLocalRef(t);
    return text;
}

// Runs on whatever thread the activity posts to; the function was handed over with `new`.
void JNICALL NativeRun(JNIEnv*, jclass, jlong handle) {
    // Ownership passes to this unique_ptr at once, so the function is freed whether it returns or
    // throws. A zero handle and an empty function are ignored.
    std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(handle));
    if (!fn || !*fn) return;
    // A C++ exception must not unwind through the Java frames that called this function, so it
    // ends here as a log line.
    try {
        (*fn)();
    } catch (const std::exception& e) {
        Log::Errorf("AndroidBridge: jni: runOnUiThread: {}", e.what());
    } catch (...) {
        Log::Error("AndroidBridge: jni: runOnUiThread: unknown exception");
    }
}
}  // namespace

// Does no Java work. Create does it all, since it can give up and return null.
JniAndroidBridge::JniAndroidBridge(JavaVM* vm) : vm_(vm), ids_(std::make_unique<Ids>()) {}

// Builds the bridge in steps that depend on each other: core classes and their method ids, then
// the class loader, then the runnable class loaded through it, then its native method. Any failure
// returns null, and destroying `b` releases the global references gathered so far.
std::unique_ptr<JniAndroidBridge> JniAndroidBridge::Create(JavaVM* vm, jobject classLoader) {
    JNIEnv* env = EnvFor(vm);
    if (!env) return nullptr;
    LocalFrame frame(env);
    if (!frame.Ok()) return nullptr;
    std::unique_ptr<JniAndroidBridge> b(new JniAndroidBridge(vm));
    Ids& ids = *b->ids_;
    std::string missing;
    // Finds a core class and keeps a global reference, because the local one dies with the frame.
    // Only the first name that fails is remembered for the log.
    auto global = [&](const char* name) -> jclass {
        jclass c = env->FindClass(name);
        if (!c) {
            env->ExceptionClear();
            if (missing.empty()) missing = name;
            return nullptr;
        }
        return static_cast<jclass>(env->NewGlobalRef(c));
    };
    // Takes a null class and returns a null id for it, so the list below can run to its end after
    // a failed lookup and be judged once.
    auto method = [&](jclass c, bool isStatic, const char* name, const char* sig) -> jmethodID {
        if (!c) return nullptr;
        jmethodID m = isStatic ? env->GetStaticMethodID(c, name, sig) : env->GetMethodID(c, name, sig);
        if (!m) {
            env->ExceptionClear();
            if (missing.empty()) missing = name;
        }
        return m;
    };
    ids.object = global("java/lang/Object");
    ids.string = global("java/lang/String");
    ids.cls = global("java/lang/Class");
    ids.loaderClass = global("java/lang/ClassLoader");
    // Only method ids are taken from these three classes, so local references are enough for them.
    jclass methodClass = env->FindClass("java/lang/reflect/Method");
    jclass ctorClass = env->FindClass("java/lang/reflect/Constructor");
    jclass fieldClass = env->FindClass("java/lang/reflect/Field");
    if (!methodClass || !ctorClass || !fieldClass) {
        env->ExceptionClear();
        if (missing.empty()) missing = "java/lang/reflect";
    }
    ids.toString = method(ids.object, false, "toString", "()Ljava/lang/String;");
    ids.getClass = method(ids.object, false, "getClass", "()Ljava/lang/Class;");
    ids.className = method(ids.cls, false, "getName", "()Ljava/lang/String;");
    ids.isPrimitive = method(ids.cls, false, "isPrimitive", "()Z");
    ids.getMethods = method(ids.cls, false, "getMethods", "()[Ljava/lang/reflect/Method;");
    ids.getConstructors = method(ids.cls, false, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    ids.getField = method(ids.cls, false, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    ids.methodName = method(methodClass, false, "getName", "()Ljava/lang/String;");
    ids.methodParams = method(methodClass, false, "getParameterTypes", "()[Ljava/lang/Class;");
    ids.methodReturn = method(methodClass, false, "getReturnType", "()Ljava/lang/Class;");
    ids.methodModifiers = method(methodClass, false, "getModifiers", "()I");
    ids.ctorParams = method(ctorClass, false, "getParameterTypes", "()[Ljava/lang/Class;");
    ids.fieldType = method(fieldClass, false, "getType", "()Ljava/lang/Class;");
    ids.fieldModifiers = method(fieldClass, false, "getModifiers", "()I");
    ids.loadClass = method(ids.loaderClass, false, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // Checked before any id is used: the steps below call Java through them, and TakeException
    // uses toString.
    if (!missing.empty()) {
        Log::Errorf("AndroidBridge: jni: the VM lacks {}", missing);
        return nullptr;
    }

    // On a natively attached thread Android's FindClass searches with the system loader, which
    // does not see the app's own classes. The loader passed in is therefore kept, and ClassRef
    // asks it by name.
    jobject loader = classLoader;
    if (!loader) {
        // Without a loader from the caller, the VM's system class loader is used.
        jmethodID system = method(ids.loaderClass, true, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        loader = system ? env->CallStaticObjectMethod(ids.loaderClass, system) : nullptr;
        const std::string e = TakeException(env, ids.toString);
        if (!loader) {
            Log::Errorf("AndroidBridge: jni: no class loader{}{}", e.empty() ? "" : ": ", e);
            return nullptr;
        }
    }
    ids.loader = env->NewGlobalRef(loader);

    // The engine's own Java class: without it nothing can be posted to the interface thread.
    ids.runnable = b->ClassRef(env, RUNNABLE_CLASS);
    // The constructor takes the address of the function as a long, and cancel returns a long that
    // RunOnUiThread compares with that address.
    ids.runnableNew = method(ids.runnable, false, "<init>", "(J)V");
    ids.runnableCancel = method(ids.runnable, false, "cancel", "()J");
    if (!ids.runnable || !ids.runnableNew || !ids.runnableCancel) {
        Log::Errorf(
            "AndroidBridge: jni: {} is missing or incomplete: the engine's Java side is not "
            "in the package",
            RUNNABLE_CLASS);
        return nullptr;
    }
    // NativeRun has internal linkage, so the VM could not find it by an exported name. It is bound
    // by this table instead.
    static const JNINativeMethod kNatives[] = {
        {const_cast<char*>("nativeRun"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&NativeRun)}};
    if (env->RegisterNatives(ids.runnable, kNatives, 1) != 0) {
        const std::string e = TakeException(env, ids.toString);
        Log::Errorf("AndroidBridge: jni: {}.nativeRun cannot be bound: {}", RUNNABLE_CLASS, e);
        return nullptr;
    }
    return b;
}

JniAndroidBridge::~JniAndroidBridge() {
    JNIEnv* env = EnvFor(vm_);
    if (!env) return;
    // The cache also holds null entries for classes that were not found.
    for (auto& [name, c] : classes_)
        if (c) env->DeleteGlobalRef(c);
    // The casts give the list one element type. Some entries are null when Create gave up early.
    for (jobject r : {static_cast<jobject>(ids_->object), static_cast<jobject>(ids_->string),
                      static_cast<jobject>(ids_->cls), static_cast<jobject>(ids_->loaderClass), ids_->loader})
        if (r) env->DeleteGlobalRef(r);
    // ids_->runnable is one of classes_.
}

JNIEnv* JniAndroidBridge::Env() const {
    return EnvFor(vm_);
}

// Returns a reference owned by `classes_`, valid for the life of the bridge; callers must not
// delete it. Names are written with dots, as ClassLoader.loadClass takes them, unlike the slashes
// FindClass needs in Create.
jclass JniAndroidBridge::ClassRef(JNIEnv* env, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The stored value may be null: an earlier miss is answered without asking the loader again.
    if (auto it = classes_.find(name); it != classes_.end()) return it->second;
    LocalFrame frame(env, 8);
    jclass found = nullptr;
    std::string error;
    if (frame.Ok()) {
        jobject c = env->CallObjectMethod(ids_->loader, ids_->loadClass, ToJava(env, name));
        error = TakeException(env, ids_->toString);
        // Made global before the frame closes, which drops the local reference.
        if (c && error.empty()) found = static_cast<jclass>(env->NewGlobalRef(c));
    }
    // Told once: the game asks for the same classes again and again.
    if (!found) Log::Errorf("AndroidBridge: jni: no class '{}'{}{}", name, error.empty() ? "" : ": ", error);
    classes_[name] = found;
    return found;
}

// ----------------------------------------------------------------------------------------------
// [SECTION] Resolving a call to a method, constructor or field
// ----------------------------------------------------------------------------------------------
namespace {
// How well an argument fits a parameter: higher is closer, negative does not fit.
int Fit(JNIEnv* env, jclass stringClass, char code, jclass param, const AndroidValue& a) {
    switch (a.index()) {
        case 0:
            // Null fits any object parameter equally, so among overloads that differ only there
            // the first one listed wins.
            return code == 'L' ? 1 : -1;
        case 1:
            return code == 'Z' ? 3 : -1;
        case 2:
            // An int may widen to long, float or double, with the exact type preferred. It does
            // not match byte, short or char, nor a boxed Integer, whose code is 'L'.
            return code == 'I' ? 3 : code == 'J' ? 2 : (code == 'F' || code == 'D') ? 1 : -1;
        case 3:
            // A float widens to double but is never cut down to an integer.
            return code == 'F' ? 3 : code == 'D' ? 2 : -1;
        case 4:
            if (code != 'L') return -1;
            if (env->IsSameObject(param, stringClass)) return 3;
            // Lets a string go to a wider parameter such as CharSequence or Object, ranked below a
            // parameter of type String.
            return env->IsAssignableFrom(stringClass, param) ? 2 : -1;
        default: {
            if (code != 'L') return -1;
            jobject ref = JniAndroidBridge::Ref(std::get<AndroidObject>(a));
            // An object argument without a Java reference fits no parameter. A null argument has
            // to arrive as the variant's null, handled in case 0.
            if (!ref || !env->IsInstanceOf(ref, param)) return -1;
            jclass own = env->GetObjectClass(ref);
            const bool exact = env->IsSameObject(own, param);
            env->DeleteLocalRef(own);
            return exact ? 3 : 2;
        }
    }
}
}  // namespace

const JniAndroidBridge::Member* JniAndroidBridge::Resolve(JNIEnv* env, char kind, jclass cls,
                                                          const std::string& className,
                                                          const std::string& name, const AndroidArgs& args) {
    // For example "android.content.Intent m putExtra(TT)". The kind is included because static and
    // instance lookups of one name have separate answers.
    const std::string key = className + ' ' + kind + ' ' + name + '(' + ArgKinds(args) + ')';
    // Held through the whole reflection search. ClassRef locks the same non-recursive mutex, so it
    // must be called before Resolve and never from inside it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = members_.find(key); it != members_.end()) return it->second.get();

    const Ids& ids = *ids_;
    // Gives a type's letter by asking Java whether it is primitive and, if so, for its name. A
    // null type counts as an object.
    auto code = [&](jobject typeClass) {
        if (!typeClass || !Checked(env, env->CallBooleanMethod(typeClass, ids.isPrimitive))) return 'L';
        auto n = static_cast<jstring>(Checked(env, env->CallObjectMethod(typeClass, ids.className)));
        const char c = TypeCode(FromJavaString(env, n));
        env->DeleteLocalRef(n);
        return c;
    };
    auto m = std::make_unique<Member>();
    m->kind = kind;
    std::string error;
    LocalFrame frame(env, 16);
    if (kind == 'f') {
        // Class.getField sees public fields only, inherited ones included. A missing field arrives
        // as an exception, whose text becomes the logged error.
        jobject f = env->CallObjectMethod(cls, ids.getField, ToJava(env, name));
        error = TakeException(env, ids.toString);
        if (f && error.empty()) {
            if ((Checked(env, env->CallIntMethod(f, ids.fieldModifiers)) & kStatic) == 0) {
                error = "not static";
            } else {
                jobject type = Checked(env, env->CallObjectMethod(f, ids.fieldType));
                m->result = code(type);
                m->field = env->FromReflectedField(f);
            }
        }
    } else {
        const bool ctor = kind == 'c';
        // Both lists hold public members only, and getMethods includes the inherited ones.
        // Non-public members therefore end as "no such method".
        auto all = static_cast<jobjectArray>(
            env->CallObjectMethod(cls, ctor ? ids.getConstructors : ids.getMethods));
        error = TakeException(env, ids.toString);
        const jsize n = all && error.empty() ? env->GetArrayLength(all) : 0;
        int best = -1;
        for (jsize i = 0; i < n; ++i) {
            // Each candidate creates several local references and a class can have hundreds of
            // methods, so they are released once per round. The `continue` statements below
            // release them as well.
            LocalFrame each(env, 16);
            jobject candidate = env->GetObjectArrayElement(all, i);
            if (!ctor) {
                auto mn =
                    static_cast<jstring>(Checked(env, env->CallObjectMethod(candidate, ids.methodName)));
                if (!mn || FromJavaString(env, mn) != name) continue;
                const bool isStatic =
                    (Checked(env, env->CallIntMethod(candidate, ids.methodModifiers)) & kStatic) != 0;
                if (isStatic != (kind == 's')) continue;
            }
            auto params = static_cast<jobjectArray>(
                Checked(env, env->CallObjectMethod(candidate, ctor ? ids.ctorParams : ids.methodParams)));
            if (!params || env->GetArrayLength(params) != static_cast<jsize>(args.size())) continue;
            std::string codes;
            int score = 0;
            // Stops at the first argument that does not fit, with score -1. The incomplete `codes`
            // is then never used, because -1 cannot beat `best`.
            for (size_t p = 0; p < args.size() && score >= 0; ++p) {
                auto type = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(p)));
                const char c = code(type);
                const int fit = Fit(env, ids.string, c, type, args[p]);
                score = fit < 0 ? -1 : score + fit;
                codes += c;
            }
            // The highest total wins and a tie keeps the earlier candidate. For putExtra with two
            // strings, (String, String) scores 3 + 3 = 6 and beats (String, CharSequence) with 3 +
            // 2 = 5. A call without arguments scores 0, which still beats the initial -1.
            if (score <= best) continue;
            best = score;
            m->params = codes;
            // A method id is not a local reference, so it stays usable after this round's frame is
            // popped.
            m->method = env->FromReflectedMethod(candidate);
            m->result = ctor ? 'V' : code(Checked(env, env->CallObjectMethod(candidate, ids.methodReturn)));
        }
        if (error.empty() && !m->method) error = "no such method for these arguments";
    }
    // Catches an exception left by a call that was not checked above. It must be cleared before
    // the caller goes on, and it turns an otherwise successful lookup into a miss.
    if (const std::string late = TakeException(env, ids.toString); !late.empty() && error.empty())
        error = late;
    const bool found = error.empty() && (m->method || m->field);
    if (!found) {
        if (kind == 'f')
            Log::Errorf("AndroidBridge: jni: {}.{}: {}", className, name, error);
        else
            Log::Errorf("AndroidBridge: jni: {}.{}({}): {}", className, kind == 'c' ? "<init>" : name,
                        ArgKinds(args), error);
        m.reset();
    }
    // A miss is kept too, so a missing method is reported once, not at every call.
    auto& slot = members_[key];
    slot = std::move(m);
    // The Member sits in its own allocation and entries are not removed here, so the pointer stays
    // valid after the lock is released and as the map grows.
    return slot.get();
}

// ----------------------------------------------------------------------------------------------
// [SECTION] Calls
// ----------------------------------------------------------------------------------------------
AndroidValue JniAndroidBridge::FromJava(JNIEnv* env, jobject local) {
    if (!local) return {};
    // Strings are copied out as text and need no handle.
    if (env->IsInstanceOf(local, ids_->string)) return FromJavaString(env, static_cast<jstring>(local));
    // The handle is named after the object's runtime class, not the declared result type. A method
    // declared to return Object thus gives a handle whose own public methods CallWith can resolve.
    // Boxed numbers are not unwrapped and come back as objects.
    jobject type = Checked(env, env->CallObjectMethod(local, ids_->getClass));
    auto n =
        type ? static_cast<jstring>(Checked(env, env->CallObjectMethod(type, ids_->className))) : nullptr;
    std::string name = n ? FromJavaString(env, n) : std::string();
    return Wrap<AndroidObject>(vm_, env, local, std::move(name));
}

// Expects the arguments `m` was resolved for: params[i] is read for each one, and the conversions
// rely on Fit having accepted the pair. The strings made here are local references, so the caller
// must have a LocalFrame open.
AndroidValue JniAndroidBridge::Invoke(JNIEnv* env, const Member& m, jclass cls, jobject target,
                                      const AndroidArgs& args, const std::string& what, bool* failed) {
    std::vector<jvalue> v(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const AndroidValue& a = args[i];
        const int* n = std::get_if<int>(&a);
        const float* f = std::get_if<float>(&a);
        switch (m.params[i]) {
            case 'Z':
                v[i].z = std::get<bool>(a) ? JNI_TRUE : JNI_FALSE;
                break;
            case 'I':
                // Fit lets only an int reach an 'I' or 'J' parameter, so `n` is not null here.
                v[i].i = *n;
                break;
            case 'J':
                v[i].j = *n;
                break;
            case 'F':
                // Either an int or a float can arrive for 'F' and 'D'; an int 3 is passed as 3.0.
                v[i].f = f ? *f : static_cast<float>(*n);
                break;
            case 'D':
                v[i].d = f ? *f : static_cast<double>(*n);
                break;
            default:
                if (const auto* s = std::get_if<std::string>(&a))
                    v[i].l = ToJava(env, *s);
                else if (const auto* o = std::get_if<AndroidObject>(&a))
                    v[i].l = Ref(*o);
                else
                    v[i].l = nullptr;
        }
    }
    const jvalue* p = v.data();
    AndroidValue out;
    jobject object = nullptr;  // read only once no exception is pending
    if (m.field) {
        switch (m.result) {
            case 'Z':
                out = env->GetStaticBooleanField(cls, m.field) != JNI_FALSE;
                break;
            case 'B':
                out = static_cast<int>(env->GetStaticByteField(cls, m.field));
                break;
            case 'C':
                // A Java char becomes its UTF-16 code as a number: 'A' reads as 65.
                out = static_cast<int>(env->GetStaticCharField(cls, m.field));
                break;
            case 'S':
                out = static_cast<int>(env->GetStaticShortField(cls, m.field));
                break;
            case 'I':
                out = static_cast<int>(env->GetStaticIntField(cls, m.field));
                break;
            case 'J':
                // AndroidValue has no 64-bit integer, so a long is held to the int range instead
                // of wrapping: 3000000000 reads as 2147483647.
                out = static_cast<int>(
                    std::clamp<jlong>(env->GetStaticLongField(cls, m.field), INT_MIN, INT_MAX));
                break;
            case 'F':
                out = env->GetStaticFloatField(cls, m.field);
                break;
            case 'D':
                // Narrowed because float is the only floating-point alternative, so digits beyond
                // float precision are lost.
                out = static_cast<float>(env->GetStaticDoubleField(cls, m.field));
                break;
            default:
                object = env->GetStaticObjectField(cls, m.field);
                break;
        }
    } else if (m.kind == 'c') {
        object = env->NewObjectA(cls, m.method, p);
    } else if (target) {
        // JNI has a separate call function for each result type, so the letter found by Resolve
        // selects it. A 'V' method leaves `out` as null.
        switch (m.result) {
            case 'V':
                env->CallVoidMethodA(target, m.method, p);
                break;
            case 'Z':
                out = env->CallBooleanMethodA(target, m.method, p) != JNI_FALSE;
                break;
            case 'B':
                out = static_cast<int>(env->CallByteMethodA(target, m.method, p));
                break;
            case 'C':
                out = static_cast<int>(env->CallCharMethodA(target, m.method, p));
                break;
            case 'S':
                out = static_cast<int>(env->CallShortMethodA(target, m.method, p));
                break;
            case 'I':
                out = static_cast<int>(env->CallIntMethodA(target, m.method, p));
                break;
            case 'J':
                out = static_cast<int>(
                    std::clamp<jlong>(env->CallLongMethodA(target, m.method, p), INT_MIN, INT_MAX));
                break;
            case 'F':
                out = env->CallFloatMethodA(target, m.method, p);
                break;
            case 'D':
                out = static_cast<float>(env->CallDoubleMethodA(target, m.method, p));
                break;
            default:
                object = env->CallObjectMethodA(target, m.method, p);
                break;
        }
    } else {
        switch (m.result) {
            case 'V':
                env->CallStaticVoidMethodA(cls, m.method, p);
                break;
            case 'Z':
                out = env->CallStaticBooleanMethodA(cls, m.method, p) != JNI_FALSE;
                break;
            case 'B':
                out = static_cast<int>(env->CallStaticByteMethodA(cls, m.method, p));
                break;
            case 'C':
                out = static_cast<int>(env->CallStaticCharMethodA(cls, m.method, p));
                break;
            case 'S':
                out = static_cast<int>(env->CallStaticShortMethodA(cls, m.method, p));
                break;
            case 'I':
                out = static_cast<int>(env->CallStaticIntMethodA(cls, m.method, p));
                break;
            case 'J':
                // Clamped as above: System.currentTimeMillis() would come back as INT_MAX.
                out = static_cast<int>(
                    std::clamp<jlong>(env->CallStaticLongMethodA(cls, m.method, p), INT_MIN, INT_MAX));
                break;
            case 'F':
                out = env->CallStaticFloatMethodA(cls, m.method, p);
                break;
            case 'D':
                out = static_cast<float>(env->CallStaticDoubleMethodA(cls, m.method, p));
                break;
            default:
                object = env->CallStaticObjectMethodA(cls, m.method, p);
                break;
        }
    }
    // Checked before any result is used, since a value returned along with a pending exception
    // means nothing. `failed` lets a caller tell a throw from a method that returned null or void.
    // It is only ever set to true, so the caller initialises it.
    if (const std::string e = TakeException(env, ids_->toString); !e.empty()) {
        Log::Errorf("AndroidBridge: jni: {}: {}", what, e);
        if (failed) *failed = true;
        return {};
    }
    return object ? FromJava(env, object) : out;
}

AndroidClass JniAndroidBridge::FindClass(const std::string& name) {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    if (!frame.Ok()) return {};
    jclass c = ClassRef(env, name);
    // Each call returns a new handle with its own global reference, so it does not depend on the
    // cached one or on the bridge's lifetime.
    return c ? Wrap<AndroidClass>(vm_, env, c, name) : AndroidClass();
}

AndroidValue JniAndroidBridge::GetStaticField(const AndroidClass& cls, const std::string& name) {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    auto c = static_cast<jclass>(Ref(cls));
    if (!frame.Ok() || !c) {
        if (frame.Ok()) Log::Errorf("AndroidBridge: jni: static field {} of a null class", name);
        return {};
    }
    const Member* m = Resolve(env, 'f', c, cls.ClassName(), name, {});
    return m ? Invoke(env, *m, c, nullptr, {}, cls.ClassName() + "." + name) : AndroidValue();
}

AndroidObject JniAndroidBridge::NewObjectWith(const std::string& className, const AndroidArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    if (!frame.Ok()) return {};
    jclass c = ClassRef(env, className);
    if (!c) return {};
    // "<init>" only labels the cache key and log lines here; kind 'c' is what makes Resolve search
    // the constructors.
    const Member* m = Resolve(env, 'c', c, className, "<init>", args);
    return m ? AsObject(Invoke(env, *m, c, nullptr, args, className + ".<init>")) : AndroidObject();
}

AndroidValue JniAndroidBridge::CallWith(const AndroidObject& obj, const std::string& method,
                                        const AndroidArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    if (!frame.Ok()) return {};
    jobject target = Ref(obj);
    if (!target) {
        Log::Errorf("AndroidBridge: jni: {} called on a null object", method);
        return {};
    }
    // Methods are looked up on the object's actual class, so those a subclass adds are found too.
    jclass c = env->GetObjectClass(target);
    const Member* m = Resolve(env, 'm', c, obj.ClassName(), method, args);
    return m ? Invoke(env, *m, c, target, args, obj.ClassName() + "." + method) : AndroidValue();
}

AndroidValue JniAndroidBridge::CallStaticWith(const AndroidClass& cls, const std::string& method,
                                              const AndroidArgs& args) {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    if (!frame.Ok()) return {};
    auto c = static_cast<jclass>(Ref(cls));
    if (!c) {
        Log::Errorf("AndroidBridge: jni: static {} called on a null class", method);
        return {};
    }
    // Kind 's' skips instance methods of the same name, which could not be called without an
    // object.
    const Member* m = Resolve(env, 's', c, cls.ClassName(), method, args);
    return m ? Invoke(env, *m, c, nullptr, args, cls.ClassName() + "." + method) : AndroidValue();
}

void JniAndroidBridge::RunOnUiThread(const AndroidObject& activity, std::function<void()> fn) {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    if (!frame.Ok()) return;
    if (!Ref(activity)) {
        Log::Error("AndroidBridge: jni: runOnUiThread without an activity");
        return;
    }
    // The function moves to the heap because it may run after this call has returned. From here on
    // exactly one side frees it: NativeRun, or one of the two failure paths below.
    auto* handed = new std::function<void()>(std::move(fn));
    // Goes through intptr_t so that the pointer converts to a 64-bit jlong on 32-bit devices too.
    const auto handle = static_cast<jlong>(reinterpret_cast<intptr_t>(handed));
    jobject runnable = env->NewObject(ids_->runnable, ids_->runnableNew, handle);
    if (const std::string e = TakeException(env, ids_->toString); !e.empty() || !runnable) {
        Log::Errorf("AndroidBridge: jni: runOnUiThread: {}", e.empty() ? "no runnable" : e);
        // No runnable came back to carry the handle, so it is deleted without asking cancel.
        delete handed;
        return;
    }
    // Wrapped so that the runnable can travel as an ordinary argument through Resolve and Invoke.
    AndroidObject r = Wrap<AndroidObject>(vm_, env, runnable, RUNNABLE_CLASS);
    jclass c = env->GetObjectClass(Ref(activity));
    const Member* m = Resolve(env, 'm', c, activity.ClassName(), "runOnUiThread", AndroidArgs{r});
    bool failed = !m;
    if (m)
        Invoke(env, *m, c, Ref(activity), AndroidArgs{r}, activity.ClassName() + ".runOnUiThread", &failed);
    // A post that threw or found no method never runs: take the function back, unless it ran.
    if (failed && env->CallLongMethod(runnable, ids_->runnableCancel) == handle) delete handed;
    // The text is dropped; the call is made to clear an exception cancel may have thrown, so none
    // is left pending on return.
    TakeException(env, ids_->toString);
}

}  // namespace engine
