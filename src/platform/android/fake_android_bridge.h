#pragma once
// The Android bridge for tests: records every call, answers from tables the test fills, and holds
// interface-thread work until the test runs it, so a test can tell what happens on which thread.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/android/android_bridge.h"

namespace engine {

class FakeAndroidBridge : public AndroidBridge {
  public:
    struct Record {
        std::string
            kind;  // "FindClass", "GetStaticField", "NewObject", "Call", "CallStatic", "RunOnUiThread"
        std::string className;  // of the class or object the call went to
        std::string name;       // field or method; empty for FindClass and NewObject
        AndroidArgs args;
        AndroidHandle target;  // the class or object itself (empty for NewObject)
    };

    // Starts with PLAYER_CLASS's "currentActivity" answering `activity`.
    FakeAndroidBridge();

    AndroidObject activity;  // an object of class "android.app.Activity"
    // "class.field" -> value; a field not listed reads as null.
    std::map<std::string, AndroidValue> staticFields;
    // method -> result; a method not listed returns a fresh object of class "<class>.<method>".
    std::map<std::string, AndroidValue> results;
    // Classes FindClass does not find, and classes NewObject cannot create.
    std::set<std::string> missingClasses;

    std::vector<Record> calls;
    // Calls of this kind (and name, when given).
    int Count(const std::string& kind, const std::string& name = "") const;

    // Runs the work posted to the interface thread so far, in order.
    void RunUiThread();
    size_t PendingUiWork() const { return ui_.size(); }

    static AndroidObject MakeObject(const std::string& className);

    AndroidClass FindClass(const std::string& name) override;
    AndroidValue GetStaticField(const AndroidClass& cls, const std::string& name) override;
    AndroidObject NewObjectWith(const std::string& className, const AndroidArgs& args) override;
    AndroidValue CallWith(const AndroidObject& obj, const std::string& method,
                          const AndroidArgs& args) override;
    AndroidValue CallStaticWith(const AndroidClass& cls, const std::string& method,
                                const AndroidArgs& args) override;
    void RunOnUiThread(const AndroidObject& activity, std::function<void()> fn) override;

  private:
    AndroidValue Result(const std::string& className, const std::string& method) const;
    std::vector<std::function<void()>> ui_;
};

}  // namespace engine
