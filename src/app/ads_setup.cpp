#include "app/ads_setup.h"

#include <memory>

#include "ads/app_open.h"
#include "ads/helper.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/test_ad_network.h"
#include "platform/engine/application.h"
#include "platform/engine/runtime.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"

void SetUpAds(const AppOptions& options, engine::Runtime& runtime, engine::RenderSystem& render) {
    engine::TestAdSettings settings;
    if (!engine::ParseAdFill(options.ads, settings.fill)) {
        engine::Log::Warningf("Ads: unknown ad network '{}'; using the test network", options.ads);
        settings.fill = engine::AdFill::Fill;
    }
    // A --fixed-dt run's clock is not the wall's: a delay on the network's thread would last
    // hundreds of its frames, so adverts there load as soon as the thread gets to them.
    if (options.fixedDt > 0.0) settings.initDelay = settings.loadDelay = 0.0;
    // The built-in player watches each advert to its end, then closes it.
    if (options.autoplay) settings.autoCloseAfter = 2.0;
    engine::AdNetwork::Set(std::make_unique<engine::TestAdNetwork>(settings));
    runtime.AddSystem(std::make_shared<engine::AdOverlaySystem>(runtime));
    render.AddOverlay(50, engine::DrawAdOverlay);  // over the interface, under toasts
    engine::Application::SetOpensAddresses(!options.headless && !options.autoplay);
    // Run-long managers: the banner from the start, the app-open advert loading for the splash.
    Helper::Instance();
    AppOpen::Instance();
}
