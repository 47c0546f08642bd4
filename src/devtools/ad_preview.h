#pragma once
// Puts a test advert on the screen as soon as the network has one (scenes AdsPreview*), with the
// banner below, so the cards can be looked at and photographed.
#include <memory>
#include <string>

#include "platform/engine/component.h"

namespace engine {
class AdHandle;
}

class AdPreview : public engine::Behaviour {
  public:
    std::string kind = "interstitial";  // "interstitial", "rewarded", "appOpen"; "" for the banner alone
    bool banner = true;

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;

  private:
    std::shared_ptr<engine::AdHandle> card_, banner_;
};
