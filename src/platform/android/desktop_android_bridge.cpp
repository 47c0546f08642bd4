/*
 * Emulates a small set of Android classes with Emulated records that the handles point to, and
 * dispatches on class name and member name. A share runs from NewObjectWith through the intent
 * setters, and createChooser if used, to startActivity, which passes the text to the clipboard and
 * queues a toast; a toast runs from makeText to show. Names outside android. and java., the player
 * class aside, count as plugins, whose objects accept any method and do nothing. What is not
 * emulated logs a warning and yields an empty value.
 */
#include "platform/android/desktop_android_bridge.h"

#include <SDL.h>

#include <map>

#include "platform/android/toast_queue.h"
#include "platform/engine/application.h"
#include "platform/log/log.h"

namespace engine {
namespace {
constexpr const char* ACTIVITY = "android.app.Activity";
constexpr const char* TOAST = "android.widget.Toast";
constexpr const char* INTENT = "android.content.Intent";
constexpr const char* ACTION_SEND = "android.intent.action.SEND";
constexpr const char* EXTRA_TEXT = "android.intent.extra.TEXT";
constexpr const char* VIBRATOR = "android.os.Vibrator";

// Every emulated object is one of these; each class uses the fields it needs.
struct Emulated : AndroidHandleData {
    std::string text;  // toast text
    int duration = 0;  // toast duration
    std::string action, type;
    std::map<std::string, AndroidValue> extras;
    AndroidObject target;  // a chooser's intent
};

// Null for an empty handle or one whose data is not Emulated.
Emulated* Of(const AndroidHandle& h) {
    return dynamic_cast<Emulated*>(h.Data());
}

template <class H>
H Make(const std::string& className) {
    auto d = std::make_shared<Emulated>();
    d->className = className;
    return H(std::move(d));
}

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching back from position 0 can match only at the start.
    return s.rfind(prefix, 0) == 0;
}
bool IsPlugin(const std::string& cls) {
    return !cls.empty() && !StartsWith(cls, "android.") && !StartsWith(cls, "java.") &&
           cls != AndroidBridge::PLAYER_CLASS;
}
bool Known(const std::string& cls) {
    // android.os.Vibrator is absent: FindClass refuses it, and an object of it comes only from
    // getSystemService.
    return cls == AndroidBridge::PLAYER_CLASS || cls == ACTIVITY || cls == TOAST || cls == INTENT ||
           IsPlugin(cls);
}

const std::string* StringArg(const AndroidArgs& args, size_t i) {
    // Null when the argument is missing or holds another type.
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

AndroidValue Unsupported(const std::string& cls, const std::string& what) {
    Log::Warningf("AndroidBridge: desktop: {}: '{}' is not emulated", cls.empty() ? "null" : cls, what);
    return {};
}
}  // namespace

DesktopAndroidBridge::DesktopAndroidBridge() : activity_(Make<AndroidObject>(ACTIVITY)) {
    clipboard = [](const std::string& text) {
        // The clipboard belongs to SDL's video part, so without it the text is left alone.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
    };
}

AndroidClass DesktopAndroidBridge::FindClass(const std::string& name) {
    if (!Known(name)) {
        Log::Warningf("AndroidBridge: desktop: no class '{}'", name);
        return {};
    }
    // Each call makes new data, so two handles for the same class name do not compare equal.
    return Make<AndroidClass>(name);
}

AndroidValue DesktopAndroidBridge::GetStaticField(const AndroidClass& cls, const std::string& name) {
    const std::string& c = cls.ClassName();
    if (c == PLAYER_CLASS && name == "currentActivity") return activity_;
    if (c == TOAST && name == "LENGTH_SHORT") return LENGTH_SHORT;
    if (c == TOAST && name == "LENGTH_LONG") return LENGTH_LONG;
    if (c == INTENT && name == "ACTION_SEND") return std::string(ACTION_SEND);
    // Drops the six characters of EXTRA_: EXTRA_TEXT gives android.intent.extra.TEXT, the key
    // startActivity looks up.
    if (c == INTENT && StartsWith(name, "EXTRA_")) return "android.intent.extra." + name.substr(6);
    return Unsupported(c, name);
}

AndroidObject DesktopAndroidBridge::NewObjectWith(const std::string& className, const AndroidArgs&) {
    // Toasts are not made this way; makeText builds them.
    if (className == INTENT || IsPlugin(className)) return Make<AndroidObject>(className);
    Unsupported(className, "new");
    return {};
}

AndroidValue DesktopAndroidBridge::CallWith(const AndroidObject& obj, const std::string& method,
                                            const AndroidArgs& args) {
    Emulated* d = Of(obj);
    // A null object or a handle with other data ends here with a warning, so d can be used below.
    if (!d) return Unsupported(obj.ClassName(), method);
    const std::string& c = d->className;
    // Comes before the class checks, so any plugin method gives an empty value without a warning.
    if (IsPlugin(c)) return {};
    if (c == TOAST && method == "show") {
        Log::Infof("Toast: {}", d->text);
        ToastQueue::Show(d->text,
                         d->duration == LENGTH_LONG ? ToastQueue::LONG_SECONDS : ToastQueue::SHORT_SECONDS);
        return {};
    }
    if (c == INTENT) {
        const std::string* a0 = StringArg(args, 0);
        if (method == "setAction" && a0)
            d->action = *a0;
        else if (method == "setType" && a0)
            d->type = *a0;
        else if (method == "putExtra" && a0 && args.size() == 2)
            d->extras[*a0] = args[1];
        else
            return Unsupported(c, method);
        return obj;  // Java's builder style: each setter returns the intent
    }
    if (c == ACTIVITY && method == "getSystemService" && StringArg(args, 0) &&
        *StringArg(args, 0) == "vibrator")
        return Make<AndroidObject>(VIBRATOR);
    if (c == ACTIVITY && method == "getPackageName") return std::string(Application::IDENTIFIER);
    if (c == VIBRATOR && method == "vibrate" && !args.empty()) {
        Log::Infof("AndroidBridge: desktop: vibrate {} ms", Describe(args[0]));
        return {};
    }
    if (c == ACTIVITY && method == "startActivity" && !args.empty()) {
        AndroidObject intent = AsObject(args[0]);
        Emulated* i = Of(intent);
        // One level only: a chooser wrapped in another is not followed further.
        if (i && i->target) i = Of(i->target);  // a chooser: the intent it offers
        if (i && i->action == ACTION_SEND && i->type == "text/plain") {
            auto it = i->extras.find(EXTRA_TEXT);
            // A missing or non-string extra shares an empty text; the clipboard and toast still
            // follow.
            const std::string* text = it != i->extras.end() ? std::get_if<std::string>(&it->second) : nullptr;
            lastShared_ = text ? *text : std::string();
            Log::Infof("AndroidBridge: desktop: shared text: {}", lastShared_);
            if (clipboard) clipboard(lastShared_);
            ToastQueue::Show(SHARE_TOAST);
            return {};
        }
    }
    // Reached too by startActivity with an intent that is not a plain-text send.
    return Unsupported(c, method);
}

AndroidValue DesktopAndroidBridge::CallStaticWith(const AndroidClass& cls, const std::string& method,
                                                  const AndroidArgs& args) {
    const std::string& c = cls.ClassName();
    if (c == TOAST && method == "makeText" && args.size() == 3) {
        auto toast = Make<AndroidObject>(TOAST);
        // Argument 0, the context, is not used.
        const std::string* text = StringArg(args, 1);
        Of(toast)->text = text ? *text : std::string();
        // Another type leaves the duration at 0, which is LENGTH_SHORT.
        if (const int* dur = std::get_if<int>(&args[2])) Of(toast)->duration = *dur;
        return toast;
    }
    if (c == INTENT && method == "createChooser" && !args.empty()) {
        auto chooser = Make<AndroidObject>(INTENT);
        // startActivity unwraps this to find the intent to share.
        Of(chooser)->target = AsObject(args[0]);
        if (const std::string* title = StringArg(args, 1)) Of(chooser)->text = *title;
        return chooser;
    }
    return Unsupported(c, method);
}

void DesktopAndroidBridge::RunOnUiThread(const AndroidObject& activity, std::function<void()> fn) {
    if (!activity) {
        Unsupported("", "runOnUiThread");
        return;
    }
    // Runs at once on the calling thread, before RunOnUiThread returns.
    if (fn) fn();
}

}  // namespace engine
