// The JNI bridge against a real JVM, whose Android classes are stand-ins that record their calls
// (java/): what the game's own calls deliver, argument by argument; the same answers as the
// desktop emulation; exceptions, missing classes and methods; references and threads.
#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ads/helper.h"
#include "core/core_test_support.h"
#include "core/user_settings.h"
#include "core/utils.h"
#include "core/vibration.h"
#include "platform/android/desktop_android_bridge.h"
#include "platform/android/jni_android_bridge.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

// Set by JvmEnvironment before the first test and shared by the whole process. It stays null if
// the VM could not be created, which the fixture checks.
JavaVM* g_vm = nullptr;

// One VM per process: a second JNI_CreateJavaVM fails.
class JvmEnvironment : public ::testing::Environment {
  public:
    // The thread that creates the VM becomes its main thread, which is why calls made directly by
    // the tests are recorded as "[main]".
    void SetUp() override {
        // The options hold bare pointers into these two strings, so both must live until
        // JNI_CreateJavaVM has returned.
        std::string classPath = std::string("-Djava.class.path=") + VORPLEX_JAVA_CLASS_PATH;
        std::string checked = "-Xcheck:jni";  // the VM stops at a call made with an exception pending
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = checked.data();
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know fails the start instead of being dropped, so the tests
        // cannot run without the JNI checks unnoticed.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
};
// Registered while globals are initialised, so it is in place before the tests are run. GoogleTest
// owns and deletes the environment; the pointer exists only to make the call happen.
const auto* kJvm [[maybe_unused]] = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Splits at line ends. Empty text gives an empty list, so a look that recorded nothing compares
// equal to {}, and a final line end adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Lines of that level that open with the prefix (error lines end with the VM's own words).
int Starting(const LogCapture& log, LogLevel level, std::string_view prefix) {
    int n = 0;
    for (const auto& l : log.Lines())
        n += l.level == level && std::string_view(l.text).starts_with(prefix);
    return n;
}

// Counts error lines whatever their text. Tests use it beside a check for a particular line, to
// prove that no other error came with it.
int Errors(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.Lines())
        n += l.level == LogLevel::Error;
    return n;
}

// Gives each test a new JNI bridge on the shared VM and installs it as the current AndroidBridge,
// so game code reaches Java through it. The installed slot owns the bridge; `jni_` only borrows it
// and is valid until TearDown.
class JniBridge : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_NE(g_vm, nullptr);
        // Create answers null when the bridge cannot be set up, so it has to be checked before
        // use.
        auto b = JniAndroidBridge::Create(g_vm);
        ASSERT_NE(b, nullptr);
        // Taken before the move, which leaves `b` empty.
        jni_ = b.get();
        AndroidBridge::Set(std::move(b));
        recorder_ = jni_->FindClass("org.vorplex.test.Recorder");
        ASSERT_TRUE(recorder_);
        // The recorder lives in the VM and outlasts a test, so lines left from before are thrown
        // away here.
        Take();
    }
    void TearDown() override {
        // Lets go of the Java class while the bridge it came from still exists; the next line
        // destroys that bridge.
        recorder_ = {};
        AndroidBridge::Set(nullptr);
        CoreTest::TearDown();
    }
    // What the stand-ins recorded since the last look, after the interface thread caught up.
    std::vector<std::string> Take() {
        // Posted work runs on another Java thread. Without this wait its "[ui]" lines could be
        // missing here and turn up in a later look.
        jni_->CallStatic(recorder_, "drainUi");
        // std::get throws if the call failed and gave no string, so a broken recorder fails the
        // test instead of looking like an empty record.
        return Lines(std::get<std::string>(jni_->CallStatic(recorder_, "take")));
    }
    // Takes the bridge as a parameter because the comparison test needs the activity of both the
    // JNI bridge and the desktop one.
    AndroidObject Activity(AndroidBridge& b) {
        return AsObject(b.GetStaticField(b.FindClass(AndroidBridge::PLAYER_CLASS), "currentActivity"));
    }

    JniAndroidBridge* jni_ = nullptr;
    AndroidClass recorder_;
};

}  // namespace

TEST_F(JniBridge, EveryCallTheGameMakesArrivesInJavaArgumentByArgument) {
    // Opened before the first call, so the check at the end covers the plugin's start as well as
    // the rows.
    LogCapture log;
    kestrune::Utils::InitPlugin();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Utils.<init> [main]",
                                                "Utils.SetActivity android.app.Activity [main]"}));

    // The vibration row depends on this, and the last row switches it off again, so the order of
    // the rows matters.
    UserSettings::Instance()->SetVibrateOn(true);
    Helper* helper = Helper::Instance();
    ASSERT_NE(helper, nullptr);
    Frames(1);
    // Read from the helper itself, so the expected lines follow its texts.
    const std::string subject = helper->subject, body = helper->body;
    // These characters take two, three and four bytes in UTF-8. The emoji is the hard one: Java
    // stores it as a surrogate pair, and JNI's own modified UTF-8 encodes it differently from
    // standard UTF-8, so passing the bytes straight through would spoil it.
    const std::string text = "Level 12 \xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80";  // é, a tick, an emoji

    struct Row {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> arrives;
    };
    const Row rows[] = {
        {"toast on the interface thread",
         [&] { kestrune::Utils::Toast(text); },
         {"Activity.runOnUiThread [main]", "Toast.makeText android.app.Activity \"" + text + "\" 0 [ui]",
          "Toast.show \"" + text + "\" [ui]"}},
        {"vibration",
         [] { EXPECT_TRUE(Vibration::Vibrate(60)); },
         {"Activity.getSystemService vibrator [main]", "Vibrator.vibrate 60 [main]"}},
        {"text share at the end of the frame",
         [&] {
             // The call only queues the share. The frames after it are what make the intent reach
             // Java.
             helper->ShareAndroidText();
             Frames(2);
         },
         {"Intent.setAction android.intent.action.SEND [main]", "Intent.setType text/plain [main]",
          "Intent.putExtra android.intent.extra.SUBJECT = " + subject + " [main]",
          "Intent.putExtra android.intent.extra.TITLE = TITLE [main]",
          "Intent.putExtra android.intent.extra.TEXT = " + subject + " [main]",
          "Intent.putExtra android.intent.extra.TEXT = " + body + " [main]",
          "Intent.createChooser Share Via [main]",
          "Activity.startActivity Intent{android.intent.action.CHOOSER title=Share Via "
          "target=Intent{android.intent.action.SEND type=text/plain android.intent.extra.SUBJECT=" +
              subject + " android.intent.extra.TITLE=TITLE android.intent.extra.TEXT=" + subject +
              " android.intent.extra.TEXT=" + body + "}} [main]"}},
        {"no vibration while switched off",
         [] {
             // Has to stay in the last row, as the setting would silence any vibration after it.
             // The empty list proves that Java is not even asked for the vibrator.
             UserSettings::Instance()->SetVibrateOn(false);
             EXPECT_FALSE(Vibration::Vibrate(60));
         },
         {}},
    };
    // Each Take empties the record, so the lines compared belong to the row just run, and a stray
    // call from one row cannot hide in the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        EXPECT_EQ(Take(), row.arrives);
    }
    // A call can arrive correctly and still have logged trouble on the way, so any line at Warning
    // or above fails the test too.
    for (const auto& l : log.Lines())
        EXPECT_LT(static_cast<int>(l.level), static_cast<int>(LogLevel::Warning)) << l.text;
}

// One table of calls, two bridges: the desktop emulation answers as Java does.
TEST_F(JniBridge, AnswersAsTheDesktopEmulationDoes) {
    using Call = std::function<AndroidValue(AndroidBridge&, AndroidObject activity)>;
    // Builds a table entry that reads one static field. The pointers are captured by value and
    // point to literals, so they stay valid after this lambda returns.
    auto field = [](const char* cls, const char* name) {
        return [=](AndroidBridge& b, AndroidObject) { return b.GetStaticField(b.FindClass(cls), name); };
    };
    const char* INTENT = "android.content.Intent";
    const char* TOAST = "android.widget.Toast";
    // Makes a new send intent on whichever bridge is being asked, so the rows share no state and
    // no object passes from one bridge to the other.
    auto intent = [=](AndroidBridge& b) {
        AndroidObject i = b.NewObject(INTENT);
        b.Call(i, "setAction", "android.intent.action.SEND");
        b.Call(i, "setType", "text/plain");
        return i;
    };
    // Each row pairs the text Describe must give with the call that produces it: strings stand in
    // quotes, objects as their class in angle brackets, and calls without a result as null.
    const std::pair<const char*, Call> table[] = {
        {"<android.app.Activity>",
         [](AndroidBridge& b, AndroidObject) {
             return AndroidValue(
                 AsObject(b.GetStaticField(b.FindClass(AndroidBridge::PLAYER_CLASS), "currentActivity")));
         }},
        {"0", field(TOAST, "LENGTH_SHORT")},
        {"1", field(TOAST, "LENGTH_LONG")},
        {"\"android.intent.action.SEND\"", field(INTENT, "ACTION_SEND")},
        {"\"android.intent.extra.TEXT\"", field(INTENT, "EXTRA_TEXT")},
        {"\"android.intent.extra.SUBJECT\"", field(INTENT, "EXTRA_SUBJECT")},
        {"\"android.intent.extra.TITLE\"", field(INTENT, "EXTRA_TITLE")},
        {"<android.content.Intent>",
         [=](AndroidBridge& b, AndroidObject) { return AndroidValue(b.NewObject(INTENT)); }},
        {"<android.content.Intent>",
         [=](AndroidBridge& b, AndroidObject) {
             return b.Call(intent(b), "putExtra", "android.intent.extra.TEXT", "hi");
         }},
        {"true",
         [=](AndroidBridge& b, AndroidObject) {  // a setter answers its own intent
             // Compares object identity: a bridge that wrapped the returned intent as a different
             // object would answer false here.
             AndroidObject i = b.NewObject(INTENT);
             return AndroidValue(AsObject(b.Call(i, "setType", "text/plain")) == i);
         }},
        {"<android.content.Intent>",
         [=](AndroidBridge& b, AndroidObject) {
             return b.CallStatic(b.FindClass(INTENT), "createChooser", intent(b), "Share Via");
         }},
        {"null",
         [=](AndroidBridge& b, AndroidObject a) {
             return b.Call(a, "startActivity",
                           b.CallStatic(b.FindClass(INTENT), "createChooser", intent(b), "Share Via"));
         }},
        {"<android.widget.Toast>",
         [=](AndroidBridge& b, AndroidObject a) {
             return b.CallStatic(b.FindClass(TOAST), "makeText", a, "Hi", AndroidBridge::LENGTH_LONG);
         }},
        {"null",
         [=](AndroidBridge& b, AndroidObject a) {
             return b.Call(AsObject(b.CallStatic(b.FindClass(TOAST), "makeText", a, "Hi", 0)), "show");
         }},
        {"<android.os.Vibrator>",
         [](AndroidBridge& b, AndroidObject a) { return b.Call(a, "getSystemService", "vibrator"); }},
        {"null",
         [](AndroidBridge& b, AndroidObject a) {
             return b.Call(AsObject(b.Call(a, "getSystemService", "vibrator")), "vibrate", 40);
         }},
        {"\"com.pellmork.vorplex\"",
         [](AndroidBridge& b, AndroidObject a) { return b.Call(a, "getPackageName"); }},
        {"<com.pellmork.utilslibrary.Utils>",
         [](AndroidBridge& b, AndroidObject) {
             return AndroidValue(b.NewObject(kestrune::Utils::PLUGIN_CLASS));
         }},
        {"null",
         [](AndroidBridge& b, AndroidObject a) {
             return b.Call(b.NewObject(kestrune::Utils::PLUGIN_CLASS), "SetActivity", a);
         }},
        {"false", [](AndroidBridge& b,
                     AndroidObject) { return AndroidValue(bool(b.FindClass("android.hardware.Camera"))); }},
        {"null", [](AndroidBridge& b, AndroidObject) { return b.Call(AndroidObject(), "show"); }},
        {"true",
         [](AndroidBridge& b, AndroidObject a) {
             bool ran = false;
             // The function writes to a local by reference. Waiting for the interface thread
             // before returning both makes the answer certain and keeps `ran` alive until the
             // write is done.
             b.RunOnUiThread(a, [&] { ran = true; });
             b.CallStatic(b.FindClass("org.vorplex.test.Recorder"), "drainUi");  // Java posts it
             return AndroidValue(ran);
         }},
    };
    DesktopAndroidBridge desktop;
    desktop.clipboard = nullptr;
    // Each bridge gets the activity it handed out itself.
    AndroidObject jniActivity = Activity(*jni_), desktopActivity = Activity(desktop);
    // Java is held to the written answer and the desktop to Java's, so a failure tells whether the
    // expectation or the emulation is off.
    for (const auto& [expected, call] : table) {
        const std::string onJava = Describe(call(*jni_, jniActivity));
        const std::string onDesktop = Describe(call(desktop, desktopActivity));
        EXPECT_EQ(onJava, expected);
        EXPECT_EQ(onDesktop, onJava);
    }
}

TEST_F(JniBridge, AJavaExceptionIsLoggedClearedAndTheNextCallWorks) {
    LogCapture log;
    // A call that threw gives the empty value, the same as a method without a result. Only the log
    // tells the two apart.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(jni_->CallStatic(recorder_, "fail", "boom")));
    EXPECT_EQ(
        log.Count(
            LogLevel::Error,
            "AndroidBridge: jni: org.vorplex.test.Recorder.fail: java.lang.IllegalStateException: boom"),
        1);
    // Under -Xcheck:jni any call with the exception still pending would stop the VM.
    EXPECT_EQ(std::get<std::string>(jni_->CallStatic(recorder_, "echo", "after")), "after");
    // Still one error, so the call after the exception added none.
    EXPECT_EQ(Errors(log), 1);
}

TEST_F(JniBridge, MissingClassesAndMethodsAreClearErrorsOnce) {
    LogCapture log;
    AndroidObject activity = Activity(*jni_);
    // Two of the rows call methods on the activity. With an empty one they would fail for another
    // reason than the one expected.
    ASSERT_TRUE(activity);
    struct Row {
        const char* what;
        std::function<AndroidValue()> call;
        const char* error;
    };
    // The `(I)` in the third message is the JNI signature built from the arguments: an int was
    // passed where the method takes a string. A wrong argument type is therefore reported as a
    // missing method, with the types that were tried.
    const Row rows[] = {
        {"class",
         [&] { return jni_->FindClass("android.hardware.Camera") ? AndroidValue(true) : AndroidValue(); },
         "AndroidBridge: jni: no class 'android.hardware.Camera'"},
        {"method", [&] { return jni_->Call(activity, "finishAffinity"); },
         "AndroidBridge: jni: android.app.Activity.finishAffinity(): no such method for these arguments"},
        {"arguments", [&] { return jni_->Call(activity, "getSystemService", 3); },
         "AndroidBridge: jni: android.app.Activity.getSystemService(I): no such method for these arguments"},
        {"static field",
         [&] { return jni_->GetStaticField(jni_->FindClass("android.widget.Toast"), "LENGTH_FOREVER"); },
         "AndroidBridge: jni: android.widget.Toast.LENGTH_FOREVER: java.lang.NoSuchFieldException: "
         "LENGTH_FOREVER"},
        {"constructor",
         [&] {
             // An empty object is turned into the empty value, so this row can be checked like the
             // others.
             AndroidObject o = jni_->NewObject("android.widget.Toast");
             return o ? AndroidValue(o) : AndroidValue();
         },
         "AndroidBridge: jni: android.widget.Toast.<init>(): no such method for these arguments"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The same miss is repeated three times: every try must give the empty value, but only the
        // first may log.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::holds_alternative<std::monostate>(row.call()));
        EXPECT_EQ(Starting(log, LogLevel::Error, row.error), 1);
    }
    // Five rows of three tries make fifteen failed calls and five errors, one for each row.
    EXPECT_EQ(Errors(log), 5);
}

TEST_F(JniBridge, AVmWithoutTheEnginesJavaSideRefusesTheBridgeAtStartUp) {
    // A JNIEnv belongs to one thread, so this is the one for the thread running the test.
    JNIEnv* env = jni_->Env();
    ASSERT_NE(env, nullptr);
    // A loader that sees the platform's classes but not the app's.
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    // This method came with Java 9, so the test needs at least that, although the VM is started
    // with the JNI 1.8 interface.
    jmethodID platform =
        env->GetStaticMethodID(loaderClass, "getPlatformClassLoader", "()Ljava/lang/ClassLoader;");
    jobject bare = env->CallStaticObjectMethod(loaderClass, platform);
    // Checked before the bridge is created: under the JNI checks, further calls with an exception
    // pending would stop the VM.
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(bare, nullptr);
    LogCapture log;
    // Uses the VM that is already running, with only the class loader changed. The fixture's own
    // bridge stays installed.
    EXPECT_EQ(JniAndroidBridge::Create(g_vm, bare), nullptr);
    EXPECT_EQ(
        Starting(log, LogLevel::Error, "AndroidBridge: jni: org.vorplex.engine.NativeRunnable is missing"),
        1);
    // The failed class lookup raises a Java exception, and the refusal must not leave it pending
    // for the caller.
    EXPECT_FALSE(env->ExceptionCheck());
    // Local references are normally freed when native code returns to Java. This thread was never
    // called from Java, so they would stay until it detaches and are deleted by hand.
    env->DeleteLocalRef(bare);
    env->DeleteLocalRef(loaderClass);
}

TEST_F(JniBridge, TenThousandCallsHoldNoJavaObject) {
    AndroidObject activity = Activity(*jni_);
    AndroidClass toast = jni_->FindClass("android.widget.Toast");
    AndroidObject intent = jni_->NewObject("android.content.Intent");
    // `t` goes out of scope on each pass, so the bridge has the chance to release the toast before
    // the next one is made. The running number gives every toast and extra a string of its own.
    for (int i = 0; i < 10000; ++i) {
        AndroidObject t = AsObject(jni_->CallStatic(toast, "makeText", activity, "t" + std::to_string(i), 0));
        jni_->Call(t, "show");
        jni_->Call(intent, "putExtra", "k", "v" + std::to_string(i));
        // Runs at 999, 1999 and so on, ten times in all. It keeps the record short and stops it
        // from holding the texts.
        if (i % 1000 == 999) Take();  // the recorder's own lines
    }
    // Every toast, its text and every extra went through a local or global reference of ours;
    // a single leaked one keeps its object alive.
    Take();
    // The intent holds extras of its own, so our reference has to go before the collection or it
    // would be counted as a leak.
    intent = {};
    const AndroidValue alive = jni_->CallStatic(recorder_, "aliveAfterCollection");
    EXPECT_EQ(Describe(alive), "0");
}

TEST_F(JniBridge, AWorkerThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    LogCapture log;
    std::string name, vibrated;
    // A plain C++ thread is unknown to the VM, so its first call through the bridge has to attach
    // it. The later calls go through on the same attachment, as the thread name in the record
    // shows.
    std::thread worker([&] {
        name = std::get<std::string>(jni_->CallStatic(recorder_, "threadName"));
        AndroidObject activity = Activity(*jni_);
        jni_->Call(AsObject(jni_->Call(activity, "getSystemService", "vibrator")), "vibrate", 25);
        // Checked from inside the worker, to show that the name is found while the thread is
        // attached. Otherwise the false answer after the join would prove nothing.
        EXPECT_TRUE(std::get<bool>(jni_->CallStatic(recorder_, "threadAlive", "vorplex-native")));
    });
    // `name` may be read only after the join, and the thread has to end before its detaching can
    // be checked.
    worker.join();
    EXPECT_EQ(name, "vorplex-native");
    // The name in brackets shows that the calls ran on the worker itself and were not passed to
    // the main thread.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Activity.getSystemService vibrator [vorplex-native]",
                                                "Vibrator.vibrate 25 [vorplex-native]"}));
    // A thread that ended without detaching would still count as alive in the VM.
    EXPECT_FALSE(std::get<bool>(jni_->CallStatic(recorder_, "threadAlive", "vorplex-native")));
    EXPECT_EQ(Errors(log), 0);
}

TEST_F(JniBridge, PostsToAnObjectThatCannotTakeThemNeverRun) {
    LogCapture log;
    // A real Java object, but its class has no runOnUiThread, so the failure comes from the method
    // lookup and not from an empty reference.
    AndroidObject vibrator = AsObject(jni_->Call(Activity(*jni_), "getSystemService", "vibrator"));
    bool ran = false;
    jni_->RunOnUiThread(vibrator, [&] { ran = true; });
    // Waits for the interface thread, so a function posted by mistake would have run before `ran`
    // is checked.
    Take();
    EXPECT_FALSE(ran);
    EXPECT_EQ(Starting(log, LogLevel::Error, "AndroidBridge: jni: android.os.Vibrator.runOnUiThread"), 1);
}
