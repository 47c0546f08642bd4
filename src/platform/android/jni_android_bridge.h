#pragma once
// The Android bridge on a real Java VM. Classes come from the app's class loader, methods,
// constructors and static fields are found by name through java.lang.reflect and matched to the
// call's arguments (an int fits a long parameter, a text a CharSequence), then cached: a second
// call with the same kinds of argument does no lookup.
//   - every call runs in its own local frame, so no call leaves a local reference behind;
//   - objects that outlive a call (handles) hold global references, freed with the handle;
//   - a Java exception is cleared and logged as one "AndroidBridge: jni:" error line, and the
//     call answers null; none is ever left pending;
//   - a thread the VM does not know is attached on its first call and detached when it ends;
//   - RunOnUiThread posts an org.vorplex.engine.NativeRunnable to Activity.runOnUiThread.
#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/android/android_bridge.h"

namespace engine {

class JniAndroidBridge : public AndroidBridge {
  public:
    // The engine's own Java class behind RunOnUiThread (src/platform/android/java).
    static constexpr const char* RUNNABLE_CLASS = "org.vorplex.engine.NativeRunnable";

    // Empty, with one error line, when the VM lacks what the bridge stands on (reflection, the
    // engine's runnable). `classLoader` finds the app's classes (on Android the activity's
    // getClassLoader(): FindClass on a native thread sees only the system's); null uses the
    // system class loader.
    static std::unique_ptr<JniAndroidBridge> Create(JavaVM* vm, jobject classLoader = nullptr);
    ~JniAndroidBridge() override;

    AndroidClass FindClass(const std::string& name) override;
    AndroidValue GetStaticField(const AndroidClass& cls, const std::string& name) override;
    AndroidObject NewObjectWith(const std::string& className, const AndroidArgs& args) override;
    AndroidValue CallWith(const AndroidObject& obj, const std::string& method,
                          const AndroidArgs& args) override;
    AndroidValue CallStaticWith(const AndroidClass& cls, const std::string& method,
                                const AndroidArgs& args) override;
    void RunOnUiThread(const AndroidObject& activity, std::function<void()> fn) override;

    // The calling thread's environment, attaching the thread if the VM does not know it; null
    // (and an error line) when the VM refuses.
    JNIEnv* Env() const;
    // The global reference behind a handle of this bridge; null for any other handle.
    static jobject Ref(const AndroidHandle& h);

    struct Member;  // a resolved method, constructor or static field

  private:
    struct Ids;
    explicit JniAndroidBridge(JavaVM* vm);

    const Member* Resolve(JNIEnv* env, char kind, jclass cls, const std::string& className,
                          const std::string& name, const AndroidArgs& args);
    AndroidValue Invoke(JNIEnv* env, const Member& m, jclass cls, jobject target, const AndroidArgs& args,
                        const std::string& what, bool* failed = nullptr);
    AndroidValue FromJava(JNIEnv* env, jobject local);
    jclass ClassRef(JNIEnv* env, const std::string& name);

    JavaVM* vm_;
    std::unique_ptr<Ids> ids_;
    std::mutex mutex_;  // the caches: calls may come from any thread
    std::unordered_map<std::string, jclass> classes_;
    std::unordered_map<std::string, std::unique_ptr<Member>> members_;
};

}  // namespace engine
