#pragma once
// The banner at the bottom of the screen for the whole run, and what interface buttons ask of
// the platform: sharing the game as text, store and web pages, going back to the gameplay screen.
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/engine/game_object.h"

namespace engine {
class AdHandle;
}

class Helper : public Singleton<Helper> {
  public:
    static constexpr const char* BANNER_UNIT_ID = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* STORE_PAGE = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* DEVELOPER_PAGE = "https://play.google.com/store/apps/dev?id=pellmork";
    static constexpr const char* FACEBOOK_PAGE = "https://www.facebook.com/pellmork.games";
    static constexpr const char* PLUMBEX_PAGE =
        "https://play.google.com/store/apps/details?id=com.pellmork.plumbex";
    static constexpr const char* WEB_SITE = "https://pellmork.example.com";
    // This game's page in the store: the details address and the application's own identifier.
    static std::string StorePage();

    std::string subject =
        "Hey I am playing this awesome new game called 'Vorplex', Do give it try and enjoy.";
    std::string body;  // subject, a space, the game's store page
    engine::Ref<engine::GameObject> homeButton;

    Helper();
    ~Helper() override;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;

    void RequestBanner();
    void homeActive();
    void HomeButton();
    void MoreApp();
    void RateApp();
    void Facebook();
    void PlumbexAds();
    void Tarnwick();
    void OnAndroidTextSharingClick();
    // Over two frames: the share sheet opens at the end of this one.
    void ShareAndroidText();

    const std::shared_ptr<engine::AdHandle>& Banner() const { return bannerView; }

  private:
    std::shared_ptr<engine::AdHandle> bannerView;
    std::shared_ptr<Helper*> self;
};
