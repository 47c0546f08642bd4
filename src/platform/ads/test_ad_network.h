#pragma once
// The desktop ad network: adverts load on its own thread after a short delay and show as test
// cards the game draws (AdOverlaySystem). Its fill setting stands in for the real network's
// moods: every load fills, none does ("No fill"), or loads and shows fail.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/main_thread_link.h"
#include "platform/ads/timed_worker.h"

namespace engine {

enum class AdFill { Fill, NoFill, Fail };
// "test", "none", "fail"; false for anything else.
bool ParseAdFill(const std::string& text, AdFill& out);

struct TestAdSettings {
    AdFill fill = AdFill::Fill;
    double initDelay = 0.2;  // wall seconds, on the network's thread
    double loadDelay = 0.5;
    double rewardedCountdown = 5.0;  // real seconds before a rewarded card can be closed
    // Real seconds after which a card closes by itself (a patient viewer); negative: never.
    double autoCloseAfter = -1.0;
};

class TestAdNetwork : public AdNetwork {
  public:
    explicit TestAdNetwork(AdFill fill) : TestAdNetwork(TestAdSettings{fill}) {}
    explicit TestAdNetwork(TestAdSettings settings);
    ~TestAdNetwork() override;

    void Initialize(std::function<void(const AdapterStatus&)> done) override;
    void SetTestDeviceIds(const std::vector<std::string>& ids) override { testDevices_ = ids; }
    std::shared_ptr<AdHandle> Load(AdKind kind, const std::string& unitId) override;
    void Show(const std::shared_ptr<AdHandle>& ad) override;
    void Destroy(const std::shared_ptr<AdHandle>& ad) override;
    void BindMainThread(Runtime* runtime) override { link_->Bind(runtime); }

    const TestAdSettings& Settings() const { return settings_; }

    // The card on screen (main thread). It counts from the first update that sees it.
    struct Card {
        std::shared_ptr<AdHandle> ad;
        std::optional<double> openedAt;  // real seconds
    };
    const std::optional<Card>& CurrentCard() const { return card_; }
    // Seconds left before the card may be closed (rewarded cards count down), at real time now.
    double CloseLocked(double now) const;
    // The close button: false while locked or with no card.
    bool CloseCard(double now);
    // Starts a shown card's clock and closes it when it has been up long enough.
    void Update(double now);
    bool BannerShown() const { return banner_ != nullptr; }

  private:
    void Post(std::shared_ptr<AdHandle> ad, AdState next, std::string error, bool reward = false);

    TestAdSettings settings_;
    std::vector<std::string> testDevices_;
    std::optional<Card> card_;
    std::shared_ptr<AdHandle> banner_;
    std::shared_ptr<MainThreadLink> link_ = std::make_shared<MainThreadLink>();
    // Last: jobs reach the link, so the thread stops before it goes.
    TimedWorker worker_;
};

}  // namespace engine
