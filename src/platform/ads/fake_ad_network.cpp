/*
 * Keeps each request in public lists and plays the network's part by delivering states straight
 * into the advert handles. Load only records a new handle, FinishLoads settles it as loaded or
 * failed, Show opens it at once or leaves that to CompleteShow, and Close ends it.
 */
#include "platform/ads/fake_ad_network.h"

#include <algorithm>

namespace engine {

void FakeAdNetwork::Initialize(std::function<void(const AdapterStatus&)> done) {
    initializeCalled = true;
    initDone_ = std::move(done);
}

void FakeAdNetwork::FinishInitialize(const AdapterStatus& adapters) {
    // Emptied before the call, so a second FinishInitialize does nothing and done may itself call
    // Initialize again.
    if (auto done = std::exchange(initDone_, nullptr)) done(adapters);
}

std::shared_ptr<AdHandle> FakeAdNetwork::Load(AdKind kind, const std::string& unitId) {
    loads.push_back(std::make_shared<AdHandle>(kind, unitId));
    return loads.back();
}

void FakeAdNetwork::Show(const std::shared_ptr<AdHandle>& ad) {
    shows.push_back(ad);
    if (!ad->IsLoaded())
        ad->Deliver(AdState::ShowFailed, "not loaded");
    else if (showOpensAtOnce)
        ad->Deliver(AdState::Showing);
}

void FakeAdNetwork::Destroy(const std::shared_ptr<AdHandle>& ad) {
    destroyed.push_back(ad);
}

int FakeAdNetwork::FinishLoads(bool filled) {
    int n = 0;
    // Walks a copy: code run by Deliver may call Load, which grows loads. Such a new advert waits
    // for the next FinishLoads and is not in the count.
    for (auto& ad : std::vector(loads))
        if (ad->State() == AdState::Loading) {
            ad->Deliver(filled ? AdState::Loaded : AdState::LoadFailed, filled ? "" : "No fill");
            ++n;
        }
    return n;
}

int FakeAdNetwork::FinishLoads(AdKind kind, bool filled) {
    int n = 0;
    for (auto& ad : std::vector(loads))
        if (ad->Kind() == kind && ad->State() == AdState::Loading) {
            ad->Deliver(filled ? AdState::Loaded : AdState::LoadFailed, filled ? "" : "No fill");
            ++n;
        }
    return n;
}

void FakeAdNetwork::CompleteShow(const std::shared_ptr<AdHandle>& ad, bool ok) {
    ad->Deliver(ok ? AdState::Showing : AdState::ShowFailed, ok ? "" : "fake failure");
}

void FakeAdNetwork::Close(const std::shared_ptr<AdHandle>& ad) {
    // The reward goes first, so it is already earned when Closed arrives.
    if (ad->Kind() == AdKind::Rewarded) ad->DeliverReward();
    ad->Deliver(AdState::Closed);
}

int FakeAdNetwork::LoadCount(AdKind kind) const {
    return static_cast<int>(
        std::count_if(loads.begin(), loads.end(), [&](auto& a) { return a->Kind() == kind; }));
}

int FakeAdNetwork::ShowCount(AdKind kind) const {
    return static_cast<int>(
        std::count_if(shows.begin(), shows.end(), [&](auto& a) { return a->Kind() == kind; }));
}

}  // namespace engine
