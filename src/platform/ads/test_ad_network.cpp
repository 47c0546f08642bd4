/*
 * Plays an ad network with one worker and two slots, card_ and banner_. Load, Show and CloseCard
 * queue a job on the worker, and that job posts the state change through the link, so handles are
 * delivered to in main-thread work. The slots themselves change at once in the calling thread,
 * before the handle hears of it. Update has to be called with a running clock, as it starts a
 * card's time and ends it.
 */
#include "platform/ads/test_ad_network.h"

#include <algorithm>

#include "platform/log/log.h"

namespace engine {

bool ParseAdFill(const std::string& text, AdFill& out) {
    if (text == "test")
        out = AdFill::Fill;
    else if (text == "none")
        out = AdFill::NoFill;
    else if (text == "fail")
        out = AdFill::Fail;
    else
        return false;
    return true;
}

TestAdNetwork::TestAdNetwork(TestAdSettings settings) : settings_(settings) {}

TestAdNetwork::~TestAdNetwork() = default;

void TestAdNetwork::Post(std::shared_ptr<AdHandle> ad, AdState next, std::string error, bool reward) {
    link_->Post([ad = std::move(ad), next, error = std::move(error), reward] {
        if (reward) ad->DeliverReward();
        ad->Deliver(next, error);
    });
}

void TestAdNetwork::Initialize(std::function<void(const AdapterStatus&)> done) {
    bool ready = settings_.fill != AdFill::Fail;
    auto link = link_;
    worker_.After(settings_.initDelay, [link, done = std::move(done), ready] {
        link->Post([done, ready] {
            if (done) done(AdapterStatus{{"TestAdapter", ready}});
        });
    });
}

std::shared_ptr<AdHandle> TestAdNetwork::Load(AdKind kind, const std::string& unitId) {
    auto ad = std::make_shared<AdHandle>(kind, unitId);
    AdFill fill = settings_.fill;
    worker_.After(settings_.loadDelay, [this, ad, fill] {
        if (fill == AdFill::Fill)
            Post(ad, AdState::Loaded, {});
        else
            Post(ad, AdState::LoadFailed, fill == AdFill::NoFill ? "No fill" : "Internal error");
    });
    return ad;
}

void TestAdNetwork::Show(const std::shared_ptr<AdHandle>& ad) {
    if (!ad) return;
    // A second card is refused while one is up; a banner may join it.
    if (!ad->IsLoaded() || settings_.fill == AdFill::Fail || (ad->Kind() != AdKind::Banner && card_)) {
        worker_.After(0.0, [this, ad] { Post(ad, AdState::ShowFailed, "Ad not ready"); });
        return;
    }
    if (ad->Kind() == AdKind::Banner)
        banner_ = ad;
    else
        card_ = Card{ad, std::nullopt};
    worker_.After(0.0, [this, ad] { Post(ad, AdState::Showing, {}); });
}

void TestAdNetwork::Destroy(const std::shared_ptr<AdHandle>& ad) {
    if (ad && ad == banner_) banner_.reset();
}

double TestAdNetwork::CloseLocked(double now) const {
    if (!card_ || !card_->openedAt) return 0.0;
    if (card_->ad->Kind() != AdKind::Rewarded) return 0.0;
    // With a countdown of 5 s and 2 s gone, 3 s are left; from 5 s on it stays at 0.
    return std::max(0.0, settings_.rewardedCountdown - (now - *card_->openedAt));
}

bool TestAdNetwork::CloseCard(double now) {
    // CloseLocked also gives 0 for a card not yet opened, so openedAt is checked separately.
    if (!card_ || !card_->openedAt || CloseLocked(now) > 0.0) return false;
    std::shared_ptr<AdHandle> ad = card_->ad;
    card_.reset();
    bool reward = ad->Kind() == AdKind::Rewarded;
    worker_.After(0.0, [this, ad, reward] { Post(ad, AdState::Closed, {}, reward); });
    return true;
}

void TestAdNetwork::Update(double now) {
    if (!card_) return;
    if (!card_->openedAt) card_->openedAt = now;
    double up = now - *card_->openedAt;
    // CloseLocked at the opening time is the full countdown, so with autoCloseAfter 2 and a
    // countdown of 5 a rewarded card closes at 5 and other cards at 2.
    if (settings_.autoCloseAfter >= 0.0 &&
        up >= std::max(settings_.autoCloseAfter, CloseLocked(*card_->openedAt)))
        CloseCard(now);
}

}  // namespace engine
