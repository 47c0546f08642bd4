#pragma once
// The Android bridge on desktop: emulates the few Android classes the game reaches by name.
//   PLAYER_CLASS            static "currentActivity": one activity object for the whole run
//   android.app.Activity    "startActivity"(intent): a text share goes to the clipboard, plus a toast;
//                           "getSystemService"("vibrator"): an android.os.Vibrator whose
//                           "vibrate"(ms) logs "AndroidBridge: desktop: vibrate <ms> ms";
//                           "getPackageName"(): the application's identifier
//   android.widget.Toast    static "makeText"(context, text, duration), then "show": ToastQueue
//   android.content.Intent  new, "setAction", "setType", "putExtra", static "createChooser",
//                           static fields ACTION_SEND, EXTRA_TEXT, EXTRA_SUBJECT, EXTRA_TITLE
// Classes outside android.* and java.* are the app's own Java plug-ins, which have no desktop
// side: their objects take every call and do nothing. Anything else logs a warning and is null.
// The interface thread is the caller's thread here: RunOnUiThread runs fn at once.
#include <functional>
#include <string>

#include "platform/android/android_bridge.h"

namespace engine {

class DesktopAndroidBridge : public AndroidBridge {
  public:
    static constexpr const char* SHARE_TOAST = "Copied to the clipboard";

    DesktopAndroidBridge();

    AndroidClass FindClass(const std::string& name) override;
    AndroidValue GetStaticField(const AndroidClass& cls, const std::string& name) override;
    AndroidObject NewObjectWith(const std::string& className, const AndroidArgs& args) override;
    AndroidValue CallWith(const AndroidObject& obj, const std::string& method,
                          const AndroidArgs& args) override;
    AndroidValue CallStaticWith(const AndroidClass& cls, const std::string& method,
                                const AndroidArgs& args) override;
    void RunOnUiThread(const AndroidObject& activity, std::function<void()> fn) override;

    // Where shared text goes; default: SDL's clipboard when SDL's video is up, else nowhere.
    std::function<void(const std::string&)> clipboard;
    // The text of the last share (headless runs and tests).
    const std::string& LastSharedText() const { return lastShared_; }

  private:
    AndroidObject activity_;
    std::string lastShared_;
};

}  // namespace engine
