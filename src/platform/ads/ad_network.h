#pragma once
// The ad network as the game sees it, shaped like a mobile ad SDK: initialise, load an advert of
// a kind for a unit id, show it once. Every event reaches the advert's handlers on the main
// thread, whatever thread the network produced it on. Implementations:
//   TestAdNetwork  desktop: loads after a short delay and shows test cards drawn by the game;
//                  its fill setting gives the "--ads test", "--ads none" and "--ads fail" runs
//   FakeAdNetwork  tests: records calls, completes loads and shows when told
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Runtime;

enum class AdKind { Interstitial, Rewarded, AppOpen, Banner };
const char* AdKindName(AdKind kind);  // "interstitial", "rewarded", "appOpen", "banner"

enum class AdState { Loading, Loaded, LoadFailed, Showing, Closed, ShowFailed };

// One advert object as the network hands it out. Shown at most once.
class AdHandle {
  public:
    AdHandle(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}

    AdKind Kind() const { return kind_; }
    const std::string& UnitId() const { return unitId_; }
    AdState State() const { return state_; }
    bool IsLoaded() const { return state_ == AdState::Loaded; }

    // Handlers, attached by the game right after Load; each is optional.
    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void(const std::string& error)> onFailedToShow;
    std::function<void()> onEarnedReward;

    // For networks, on the main thread: moves the advert on and calls the matching handler.
    // Out-of-order events (a close for an advert never shown) are ignored.
    void Deliver(AdState next, const std::string& error = {});
    void DeliverReward();

  private:
    AdKind kind_;
    std::string unitId_;
    AdState state_ = AdState::Loading;
};

// Adapter name and whether it is ready, as the network reports them after initialising.
using AdapterStatus = std::vector<std::pair<std::string, bool>>;

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    // done runs on the main thread once the network is ready.
    virtual void Initialize(std::function<void(const AdapterStatus&)> done) = 0;
    virtual void SetTestDeviceIds(const std::vector<std::string>& ids) = 0;
    // A new advert, loading; its outcome arrives as an event in a later frame.
    virtual std::shared_ptr<AdHandle> Load(AdKind kind, const std::string& unitId) = 0;
    // Shows a loaded advert (full screen, or the banner strip); anything else fails to show.
    virtual void Show(const std::shared_ptr<AdHandle>& ad) = 0;
    // Takes a banner off the screen, drops a loaded advert.
    virtual void Destroy(const std::shared_ptr<AdHandle>& ad) = 0;
    // Whether the device has any network to load over.
    virtual bool Reachable() const { return true; }
    // Networks with a thread of their own post their events through this runtime; null unbinds.
    virtual void BindMainThread(Runtime* /*runtime*/) {}

    // The process-wide network: a no-fill test network until start-up or a test sets another.
    static AdNetwork& Get();
    // Null installs that default again. Drop handles of the old network first.
    static void Set(std::unique_ptr<AdNetwork> network);
};

}  // namespace engine
