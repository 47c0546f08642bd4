/*
 * Shows the banner advert and turns button presses into web pages or an Android share sheet.
 * OnStart initializes the ad network and requests the banner, and the load callback then puts it
 * on screen. Most buttons open an address directly, but sharing goes through a coroutine that
 * waits for the end of the frame and drives Java classes by name through AndroidBridge.
 */
#include "ads/helper.h"

#include "core/scene_master.h"
#include "platform/ads/ad_network.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/application.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/field_visitor.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(Helper, "Helper");

namespace {

// Both strings are taken by value so the coroutine owns its copies: it suspends before reading
// them, and references to a Helper's fields could dangle by then.
engine::Coroutine ShareAtEndOfFrame(std::string subject, std::string body) {
    co_await engine::EndOfFrame{};
    auto& bridge = engine::AndroidBridge::Get();
    const char* INTENT = "android.content.Intent";
    engine::AndroidClass intentClass = bridge.FindClass(INTENT);
    engine::AndroidObject intent = bridge.NewObject(INTENT);
    // Both lookups must succeed; otherwise the share ends here with a warning and no sheet.
    if (!intentClass || !intent) {
        engine::Log::Warning("Helper: no share intent on this platform");
        co_return;
    }
    auto field = [&](const char* name) { return bridge.GetStaticField(intentClass, name); };
    bridge.Call(intent, "setAction", field("ACTION_SEND"));
    bridge.Call(intent, "setType", "text/plain");
    bridge.Call(intent, "putExtra", field("EXTRA_SUBJECT"), subject);
    bridge.Call(intent, "putExtra", field("EXTRA_TITLE"), "TITLE");
    bridge.Call(intent, "putExtra", field("EXTRA_TEXT"), subject);
    bridge.Call(intent, "putExtra", field("EXTRA_TEXT"), body);
    engine::AndroidClass player = bridge.FindClass(engine::AndroidBridge::PLAYER_CLASS);
    engine::AndroidObject activity = engine::AsObject(bridge.GetStaticField(player, "currentActivity"));
    engine::AndroidValue chooser = bridge.CallStatic(intentClass, "createChooser", intent, "Share Via");
    if (!activity) {
        engine::Log::Warning("Helper: no activity to share from");
        co_return;
    }
    bridge.Call(activity, "startActivity", chooser);
}

}  // namespace

std::string Helper::StorePage() {
    // STORE_PAGE ends in "id=", so an identifier of com.a.b gives an address ending in id=com.a.b.
    return STORE_PAGE + engine::Application::Identifier();
}

Helper::Helper() : self(std::make_shared<Helper*>(this)) {
    // Composed once, here: changing subject later leaves body with the old text.
    body = subject + " " + StorePage();
}

Helper::~Helper() = default;

void Helper::Visit(engine::FieldVisitor& v) {
    v.Field("homeButton", homeButton);
}

void Helper::OnStart() {
    engine::AdNetwork::Get().Initialize(nullptr);
    RequestBanner();
}

void Helper::RequestBanner() {
    auto& network = engine::AdNetwork::Get();
    // A repeat call destroys the old banner while its handle is still at hand, before the next
    // line overwrites it.
    if (bannerView) network.Destroy(bannerView);
    bannerView = network.Load(engine::AdKind::Banner, BANNER_UNIT_ID);
    // A banner view shows itself as soon as it has an advert.
    std::weak_ptr<Helper*> weak = self;
    // The network may call back after this component is gone. self dies with the Helper, so the
    // lock then fails and nothing is touched, where a captured this would dangle.
    bannerView->onLoaded = [weak] {
        if (auto alive = weak.lock()) engine::AdNetwork::Get().Show((*alive)->bannerView);
    };
    bannerView->onFailedToLoad = [](const std::string& e) {
        engine::Log::Warning("Helper: no banner: " + e);
    };
}

void Helper::homeActive() {
    if (homeButton) homeButton->SetActive(true);
    engine::Log::Info("homeactive");
}

void Helper::HomeButton() {
    if (SceneMaster* m = SceneMaster::Instance()) m->ReloadScene(SceneID::Gameplay);
}

void Helper::MoreApp() {
    engine::Application::OpenURL(DEVELOPER_PAGE);
}

void Helper::RateApp() {
    engine::Application::OpenURL(StorePage());
}

void Helper::Facebook() {
    engine::Application::OpenURL(FACEBOOK_PAGE);
}

void Helper::PlumbexAds() {
    engine::Application::OpenURL(PLUMBEX_PAGE);
}

void Helper::Tarnwick() {
    engine::Application::OpenURL(WEB_SITE);
}

void Helper::OnAndroidTextSharingClick() {
    ShareAndroidText();
}

void Helper::ShareAndroidText() {
    StartCoroutine(ShareAtEndOfFrame(subject, body));
}
