#include "core/loading_panel.h"

#include "platform/engine/screen.h"
#include "platform/engine/type_registry.h"

ENGINE_REGISTER_COMPONENT(LoadingPanel, "LoadingPanel");

void LoadingPanel::Visit(engine::FieldVisitor& v) {
    v.Field("CanvasGroup", CanvasGroup);
    v.Field("loadingObject", loadingObject);
    v.Field("shieldObject", shieldObject);
    v.Field("bannerShield", bannerShield);
}

void LoadingPanel::OnCreate() {
    instance_ = this;
    engine::DontDestroyOnLoad(gameObject());
}

void LoadingPanel::OnDestroy() {
    if (instance_.Get() == this) instance_.Reset();
}

void LoadingPanel::ShowBannerShield() {
    if (!bannerShield) return;
    // A screen that reports no dpi counts as the baseline 160.
    float dpi = engine::Screen::Dpi() > 0.0f ? engine::Screen::Dpi() : 160.0f;
    float density = dpi / 160.0f;
    float widthDp = static_cast<float>(engine::Screen::Width()) / density;
    float bannerDp = widthDp > 720.0f ? 90.0f : 50.0f;
    float pixels = bannerDp * density;
    // The rect is in canvas units; the canvas scales them to pixels.
    float scale = bannerShield->Layout().scale;
    bannerShield->SetHeight(scale > 0.0f ? pixels / scale : pixels);
    bannerShield->gameObject()->SetActive(true);
}
