/*
 * Holds the one process-wide bridge and the helpers that read values passed through it. Get and
 * Set both go through Current, so a reference from Get lasts only until the next Set.
 */
#include "platform/android/android_bridge.h"

#include <fmt/format.h>

#include "platform/android/desktop_android_bridge.h"

namespace engine {
namespace {
std::unique_ptr<AndroidBridge>& Current() {
    // Built on first use, so Get works before start-up has set a bridge.
    static std::unique_ptr<AndroidBridge> bridge = std::make_unique<DesktopAndroidBridge>();
    return bridge;
}
}  // namespace

const std::string& AndroidHandle::ClassName() const {
    // Static, since the method returns a reference that must outlive the call.
    static const std::string none;
    return data_ ? data_->className : none;
}

AndroidObject AsObject(const AndroidValue& v) {
    if (const auto* o = std::get_if<AndroidObject>(&v)) return *o;
    return {};
}

std::string Describe(const AndroidValue& v) {
    struct {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{}", f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const AndroidObject& o) const {
            // An empty handle prints as null, like monostate.
            return o ? "<" + o.ClassName() + ">" : "null";
        }
    } visitor;
    return std::visit(visitor, v);
}

AndroidBridge& AndroidBridge::Get() {
    return *Current();
}

void AndroidBridge::Set(std::unique_ptr<AndroidBridge> bridge) {
    Current() = bridge ? std::move(bridge) : std::make_unique<DesktopAndroidBridge>();
}

}  // namespace engine
