/*
 * Drives two implementations of AndroidBridge with the same sort of calls: find a class, make an
 * object or call a static method, then call methods on the result. The desktop bridge turns toasts
 * and shares into queue entries, clipboard text and log lines, and runs UI work at once. The fake
 * records calls and holds UI work until RunUiThread. The last test replaces the process-wide
 * bridge and ends by setting null, which brings the desktop one back for whatever runs next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_test_support.h"
#include "platform/android/android_bridge.h"
#include "platform/android/desktop_android_bridge.h"
#include "platform/android/fake_android_bridge.h"
#include "platform/android/toast_queue.h"
#include "platform/log/log.h"

using namespace engine;

namespace {
class DesktopBridge : public EngineTest {
  protected:
    AndroidObject Activity() {
        return AsObject(
            bridge.GetStaticField(bridge.FindClass(AndroidBridge::PLAYER_CLASS), "currentActivity"));
    }
    DesktopAndroidBridge bridge;
};
}  // namespace

TEST_F(DesktopBridge, ToastGoesToTheToastQueue) {
    AndroidObject activity = Activity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(Activity(), activity);  // one activity for the run

    LogCapture log;
    AndroidClass toastClass = bridge.FindClass("android.widget.Toast");
    bool ran = false;
    // The lambda captures locals by reference, which works because this bridge runs it before
    // RunOnUiThread returns, as the check of ran shows.
    bridge.RunOnUiThread(activity, [&] {
        ran = true;
        AndroidObject toast = AsObject(bridge.CallStatic(toastClass, "makeText", activity, "Hello", 0));
        bridge.Call(toast, "show");
    });
    EXPECT_TRUE(ran);
    auto shown = ToastQueue::Current();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "Hello");
    // The 0 passed to makeText is Android's short toast length. No frame runs between show and
    // this check, so the whole time is still left.
    EXPECT_FLOAT_EQ(shown->remaining, ToastQueue::SHORT_SECONDS);
    EXPECT_EQ(log.Count(LogLevel::Info, "Toast: Hello"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DesktopBridge, TextShareGoesToTheClipboardWithAToast) {
    std::string clip;
    bridge.clipboard = [&](const std::string& text) { clip = text; };
    AndroidClass intentClass = bridge.FindClass("android.content.Intent");
    auto field = [&](const char* name) { return bridge.GetStaticField(intentClass, name); };
    LogCapture log;
    AndroidObject intent = bridge.NewObject("android.content.Intent");
    bridge.Call(intent, "setAction", field("ACTION_SEND"));
    bridge.Call(intent, "setType", "text/plain");
    bridge.Call(intent, "putExtra", field("EXTRA_TEXT"), "first");
    // Putting the same key twice must replace the first text, as a real Intent does.
    bridge.Call(intent, "putExtra", field("EXTRA_TEXT"), "second");
    AndroidObject chooser = AsObject(bridge.CallStatic(intentClass, "createChooser", intent, "Share Via"));
    // The bridge gets the chooser, not the intent, so it has to find the text through the object
    // that createChooser wrapped.
    bridge.Call(Activity(), "startActivity", chooser);

    EXPECT_EQ(clip, "second");
    EXPECT_EQ(bridge.LastSharedText(), "second");
    ASSERT_TRUE(ToastQueue::Current());
    EXPECT_EQ(ToastQueue::Current()->text, DesktopAndroidBridge::SHARE_TOAST);
    for (const auto& l : log.Lines())
        EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

TEST_F(DesktopBridge, PluginObjectsTakeAnyCallAndUnknownAndroidClassesWarn) {
    LogCapture log;
    AndroidObject plugin = bridge.NewObject("com.example.Plugin");
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin.ClassName(), "com.example.Plugin");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.Call(plugin, "SetActivity", Activity())));
    EXPECT_TRUE(log.Lines().empty());

    // An unknown name under android. gives an empty handle, while the plugin name above gave a
    // usable object. These two calls and the one on an empty object account for the three
    // warnings.
    EXPECT_FALSE(bridge.FindClass("android.hardware.Camera"));
    EXPECT_FALSE(bridge.NewObject("android.hardware.Camera"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.Call(AndroidObject(), "show")));
    int warnings = 0;
    for (const auto& l : log.Lines())
        warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 3);
}

TEST(FakeAndroidBridge, RecordsCallsAndHoldsInterfaceThreadWork) {
    FakeAndroidBridge fake;
    AndroidClass player = fake.FindClass(AndroidBridge::PLAYER_CLASS);
    EXPECT_EQ(AsObject(fake.GetStaticField(player, "currentActivity")), fake.activity);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(fake.GetStaticField(player, "other")));

    fake.missingClasses.insert("com.example.Gone");
    EXPECT_FALSE(fake.FindClass("com.example.Gone"));
    EXPECT_FALSE(fake.NewObject("com.example.Gone"));

    AndroidObject obj = fake.NewObject("com.example.Thing");
    // With no entry in results, a call returns a new object named after its class and method, so
    // chained calls have something to work on.
    AndroidValue r = fake.Call(obj, "make", "text", 3);
    EXPECT_EQ(AsObject(r).ClassName(), "com.example.Thing.make");
    const auto& call = fake.calls.back();
    EXPECT_EQ(call.kind, "Call");
    EXPECT_EQ(call.target, obj);
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(call.args[0]), "text");  // a literal stays a string
    EXPECT_EQ(std::get<int>(call.args[1]), 3);
    // A preset result is keyed by the method name alone and replaces the made object.
    fake.results["count"] = 7;
    EXPECT_EQ(std::get<int>(fake.Call(obj, "count")), 7);

    int ran = 0;
    fake.RunOnUiThread(fake.activity, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(fake.PendingUiWork(), 1u);
    fake.RunUiThread();
    EXPECT_EQ(ran, 1);
    // Only the calls to make and count are of kind "Call"; the class lookups, the object creation
    // and the field reads don't add to it.
    EXPECT_EQ(fake.Count("Call"), 2);
    EXPECT_EQ(fake.Count("Call", "make"), 1);
}

TEST(AndroidBridge, ProcessWideBridgeDefaultsToDesktop) {
    AndroidBridge::Set(std::make_unique<FakeAndroidBridge>());
    EXPECT_NE(dynamic_cast<FakeAndroidBridge*>(&AndroidBridge::Get()), nullptr);
    AndroidBridge::Set(nullptr);
    EXPECT_NE(dynamic_cast<DesktopAndroidBridge*>(&AndroidBridge::Get()), nullptr);
}
