#pragma once
// The Android platform reached by name, as Java code would: classes, static fields, new objects,
// method calls, and work posted to the activity's interface thread. Game code talks to this
// interface only; which implementation answers is chosen at start-up:
//   desktop  DesktopAndroidBridge   emulates the few classes the game uses (toasts drawn by the
//                                   game, the share sheet as clipboard + toast)
//   tests    FakeAndroidBridge      records every call
//   Android  JniAndroidBridge       JNIEnv through reflection (jni_android_bridge.h), global
//                                   references held by the handle data, RunOnUiThread onto
//                                   Activity.runOnUiThread with a native Runnable
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// What an implementation keeps behind a handle (a JNI global reference, emulated state...).
struct AndroidHandleData {
    virtual ~AndroidHandleData() = default;
    // Two handle data may name one object (JNI hands out a new reference per call).
    virtual bool SameAs(const AndroidHandleData& other) const { return this == &other; }
    std::string className;
};

// A Java class or object; empty when it does not exist. Copies share one reference, and two
// handles are equal when they name the same Java object.
class AndroidHandle {
  public:
    AndroidHandle() = default;
    explicit AndroidHandle(std::shared_ptr<AndroidHandleData> data) : data_(std::move(data)) {}

    bool IsNull() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }
    // Empty for an empty handle.
    const std::string& ClassName() const;
    AndroidHandleData* Data() const { return data_.get(); }
    bool operator==(const AndroidHandle& o) const {
        return data_ == o.data_ || (data_ && o.data_ && data_->SameAs(*o.data_));
    }

  private:
    std::shared_ptr<AndroidHandleData> data_;
};

class AndroidClass : public AndroidHandle {
  public:
    using AndroidHandle::AndroidHandle;
};

class AndroidObject : public AndroidHandle {
  public:
    using AndroidHandle::AndroidHandle;
};

// Arguments and results of calls; monostate is Java's void (or null for a missing object).
using AndroidValue = std::variant<std::monostate, bool, int, float, std::string, AndroidObject>;
using AndroidArgs = std::vector<AndroidValue>;

// The object held in `v`, or an empty handle.
AndroidObject AsObject(const AndroidValue& v);
// For log lines: "42", "\"text\"", "<android.app.Activity>", "null".
std::string Describe(const AndroidValue& v);

class AndroidBridge {
  public:
    // The engine's Android player class; its static field "currentActivity" is the running activity.
    static constexpr const char* PLAYER_CLASS = "org.vorplex.engine.PlayerActivity";
    // Toast durations, as android.widget.Toast's LENGTH_SHORT and LENGTH_LONG.
    static constexpr int LENGTH_SHORT = 0;
    static constexpr int LENGTH_LONG = 1;

    virtual ~AndroidBridge() = default;

    // Empty (and one warning) when the class is unknown.
    virtual AndroidClass FindClass(const std::string& name) = 0;
    virtual AndroidValue GetStaticField(const AndroidClass& cls, const std::string& name) = 0;
    virtual AndroidObject NewObjectWith(const std::string& className, const AndroidArgs& args) = 0;
    virtual AndroidValue CallWith(const AndroidObject& obj, const std::string& method,
                                  const AndroidArgs& args) = 0;
    virtual AndroidValue CallStaticWith(const AndroidClass& cls, const std::string& method,
                                        const AndroidArgs& args) = 0;
    // Runs fn on the activity's interface thread (may be another thread than the caller's).
    virtual void RunOnUiThread(const AndroidObject& activity, std::function<void()> fn) = 0;

    template <class... A>
    AndroidObject NewObject(const std::string& className, A&&... args) {
        return NewObjectWith(className, AndroidArgs{Arg(std::forward<A>(args))...});
    }
    template <class... A>
    AndroidValue Call(const AndroidObject& obj, const std::string& method, A&&... args) {
        return CallWith(obj, method, AndroidArgs{Arg(std::forward<A>(args))...});
    }
    template <class... A>
    AndroidValue CallStatic(const AndroidClass& cls, const std::string& method, A&&... args) {
        return CallStaticWith(cls, method, AndroidArgs{Arg(std::forward<A>(args))...});
    }

    // The process-wide bridge: the desktop one until start-up or a test sets another.
    // Handles from one bridge mean nothing to the next, so drop them when replacing it.
    static AndroidBridge& Get();
    // Null installs a fresh desktop bridge.
    static void Set(std::unique_ptr<AndroidBridge> bridge);

  private:
    template <class T>
    static AndroidValue Arg(T&& v) {
        // a string literal would otherwise become a bool
        if constexpr (std::is_convertible_v<T, std::string>)
            return std::string(std::forward<T>(v));
        else
            return AndroidValue(std::forward<T>(v));
    }
};

}  // namespace engine
