#pragma once
// The test double: records what the game asked for and completes nothing until told. Events
// are delivered at once on the calling thread (tests are the main thread).
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_network.h"

namespace engine {

class FakeAdNetwork : public AdNetwork {
  public:
    void Initialize(std::function<void(const AdapterStatus&)> done) override;
    void SetTestDeviceIds(const std::vector<std::string>& ids) override { testDeviceIds = ids; }
    std::shared_ptr<AdHandle> Load(AdKind kind, const std::string& unitId) override;
    void Show(const std::shared_ptr<AdHandle>& ad) override;
    void Destroy(const std::shared_ptr<AdHandle>& ad) override;
    bool Reachable() const override { return reachable; }

    // Test controls.
    void FinishInitialize(const AdapterStatus& adapters = {{"FakeAdapter", true}});
    // Completes every advert still loading (of the kind, or all), filled or not.
    int FinishLoads(bool filled = true);
    int FinishLoads(AdKind kind, bool filled = true);
    // Opens, or fails to show, what Show was given.
    void CompleteShow(const std::shared_ptr<AdHandle>& ad, bool ok = true);
    // Closes an advert on screen; a rewarded one earns its reward first.
    void Close(const std::shared_ptr<AdHandle>& ad);
    int LoadCount(AdKind kind) const;
    int ShowCount(AdKind kind) const;

    bool reachable = true;
    bool showOpensAtOnce = true;  // false: Show waits for CompleteShow
    std::vector<std::string> testDeviceIds;
    std::vector<std::shared_ptr<AdHandle>> loads;  // every advert made, in order
    std::vector<std::shared_ptr<AdHandle>> shows;  // every Show call's advert
    std::vector<std::shared_ptr<AdHandle>> destroyed;
    bool initializeCalled = false;

  private:
    std::function<void(const AdapterStatus&)> initDone_;
};

}  // namespace engine
