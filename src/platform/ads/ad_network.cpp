/*
 * Keeps each advert on a fixed path of states and holds the one network the process uses. Networks
 * report through Deliver and DeliverReward, which check the current state before a handler is
 * called. Loading leads to Loaded or LoadFailed, Loaded to Showing or ShowFailed, and Showing to
 * Closed.
 */
#include "platform/ads/ad_network.h"

#include "platform/ads/test_ad_network.h"

namespace engine {

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "appOpen";
        case AdKind::Banner:
            return "banner";
    }
    return "?";
}

void AdHandle::Deliver(AdState next, const std::string& error) {
    auto allowed = [&] {
        switch (next) {
            case AdState::Loaded:
            case AdState::LoadFailed:
                return state_ == AdState::Loading;
            case AdState::Showing:
            case AdState::ShowFailed:
                return state_ == AdState::Loaded;
            case AdState::Closed:
                return state_ == AdState::Showing;
            case AdState::Loading:
                return false;
        }
        return false;
    }();
    if (!allowed) return;
    // Set before the handler runs, so a handler that asks for State sees the new one, and a
    // repeated Closed is dropped because the state is no longer Showing.
    state_ = next;
    // Copies: a handler may replace this advert's handlers (or drop the advert) while it runs.
    switch (next) {
        case AdState::Loaded:
            if (auto f = onLoaded) f();
            break;
        case AdState::LoadFailed:
            if (auto f = onFailedToLoad) f(error);
            break;
        case AdState::Showing:
            if (auto f = onOpened) f();
            break;
        case AdState::Closed:
            if (auto f = onClosed) f();
            break;
        case AdState::ShowFailed:
            if (auto f = onFailedToShow) f(error);
            break;
        case AdState::Loading:
            break;
    }
}

void AdHandle::DeliverReward() {
    // A network must therefore deliver the reward before Closed; one that comes later is ignored.
    if (state_ != AdState::Showing) return;
    if (auto f = onEarnedReward) f();
}

namespace {
std::unique_ptr<AdNetwork>& Slot() {
    static std::unique_ptr<AdNetwork> network;
    return network;
}
}  // namespace

AdNetwork& AdNetwork::Get() {
    auto& s = Slot();
    if (!s) s = std::make_unique<TestAdNetwork>(AdFill::NoFill);
    return *s;
}

void AdNetwork::Set(std::unique_ptr<AdNetwork> network) {
    // The previous network is destroyed here, so a reference kept from Get doesn't survive this
    // call.
    Slot() = std::move(network);
}

}  // namespace engine
