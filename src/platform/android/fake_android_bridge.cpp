/*
 * Stands in for the Java side with no VM behind it. The recorded calls append a Record to `calls`
 * first and then look for an answer, so a failed lookup is counted like a successful one. Handles
 * carry nothing but a class name, which is also what keys `staticFields`. Work given to
 * RunOnUiThread stays in `ui_` until RunUiThread runs it, so a test sets its tables before a call
 * and drains the queue at the moment it chooses.
 */
#include "platform/android/fake_android_bridge.h"

#include <algorithm>

namespace engine {

FakeAndroidBridge::FakeAndroidBridge() : activity(MakeObject("android.app.Activity")) {
    staticFields[std::string(PLAYER_CLASS) + ".currentActivity"] = activity;
}

AndroidObject FakeAndroidBridge::MakeObject(const std::string& className) {
    auto d = std::make_shared<AndroidHandleData>();
    d->className = className;
    return AndroidObject(std::move(d));
}

// An empty name matches any record of the kind. FindClass and NewObject keep their class in
// className and leave name empty, so giving a name for those kinds counts 0.
int FakeAndroidBridge::Count(const std::string& kind, const std::string& name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Record& r) {
        return r.kind == kind && (name.empty() || r.name == name);
    }));
}

void FakeAndroidBridge::RunUiThread() {
    // The queue is emptied before anything runs, so work that posts more work adds to `ui_`
    // without disturbing this loop, and the addition waits for the next RunUiThread.
    auto work = std::move(ui_);
    ui_.clear();
    for (auto& fn : work)
        fn();
}

AndroidValue FakeAndroidBridge::Result(const std::string& className, const std::string& method) const {
    // Keyed by method alone, so one entry answers for every class that has a method of that name.
    if (auto it = results.find(method); it != results.end()) return it->second;
    return MakeObject(className + "." + method);
}

AndroidClass FakeAndroidBridge::FindClass(const std::string& name) {
    calls.push_back({"FindClass", name, "", {}, {}});
    if (missingClasses.count(name)) return {};
    auto d = std::make_shared<AndroidHandleData>();
    d->className = name;
    return AndroidClass(std::move(d));
}

AndroidValue FakeAndroidBridge::GetStaticField(const AndroidClass& cls, const std::string& name) {
    calls.push_back({"GetStaticField", cls.ClassName(), name, {}, cls});
    auto it = staticFields.find(cls.ClassName() + "." + name);
    return it != staticFields.end() ? it->second : AndroidValue{};
}

AndroidObject FakeAndroidBridge::NewObjectWith(const std::string& className, const AndroidArgs& args) {
    calls.push_back({"NewObject", className, "", args, {}});
    if (missingClasses.count(className)) return {};
    return MakeObject(className);
}

AndroidValue FakeAndroidBridge::CallWith(const AndroidObject& obj, const std::string& method,
                                         const AndroidArgs& args) {
    calls.push_back({"Call", obj.ClassName(), method, args, obj});
    return Result(obj.ClassName(), method);
}

AndroidValue FakeAndroidBridge::CallStaticWith(const AndroidClass& cls, const std::string& method,
                                               const AndroidArgs& args) {
    calls.push_back({"CallStatic", cls.ClassName(), method, args, cls});
    return Result(cls.ClassName(), method);
}

void FakeAndroidBridge::RunOnUiThread(const AndroidObject& activity, std::function<void()> fn) {
    calls.push_back({"RunOnUiThread", activity.ClassName(), "runOnUiThread", {}, activity});
    ui_.push_back(std::move(fn));
}

}  // namespace engine
