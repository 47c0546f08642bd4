/*
 * Loads a banner and at most one larger advert at start, each shown from its own load callback.
 */
#include "devtools/ad_preview.h"

#include "platform/ads/ad_network.h"
#include "platform/engine/field_visitor.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"

ENGINE_REGISTER_COMPONENT(AdPreview, "AdPreview");

void AdPreview::Visit(engine::FieldVisitor& v) {
    v.Field("kind", kind);
    v.Field("banner", banner);
}

void AdPreview::OnStart() {
    auto showWhenLoaded = [](std::shared_ptr<engine::AdHandle>& slot, engine::AdKind k) {
        slot = engine::AdNetwork::Get().Load(k, "preview");
        std::weak_ptr<engine::AdHandle> weak = slot;
        // The handle stores this callback, so capturing a shared_ptr to it would make the handle
        // keep itself alive. Once the handle is gone, lock() gives null and nothing is shown.
        slot->onLoaded = [weak] {
            if (auto ad = weak.lock()) engine::AdNetwork::Get().Show(ad);
        };
        slot->onFailedToLoad = [](const std::string& e) { engine::Log::Warning("AdPreview: " + e); };
    };
    if (banner) showWhenLoaded(banner_, engine::AdKind::Banner);
    // A kind that matches none of the three names loads no card and logs nothing.
    if (kind == "interstitial")
        showWhenLoaded(card_, engine::AdKind::Interstitial);
    else if (kind == "rewarded")
        showWhenLoaded(card_, engine::AdKind::Rewarded);
    else if (kind == "appOpen")
        showWhenLoaded(card_, engine::AdKind::AppOpen);
}
