/*
 * Drives the test advert network through loading, showing and closing, with the engine fixture
 * running the frames. Install hands a network with short delays to AdNetwork and adds the input
 * and overlay systems, so that pointer events can reach a card. Loading takes real time and its
 * events arrive on the main thread, so the tests call Await to run frames until the advert has
 * left a given state, and only then check callbacks, pause and input.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/test_ad_network.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine_test_support.h"
#include "platform/input/input.h"

using engine::AdKind;
using engine::AdState;

namespace {

class TestAdNetworkTest : public EngineTest {
  protected:
    // The reference is taken before the pointer is moved away; the object itself stays where it is
    // on the heap. It must not be used after TearDown has cleared the network.
    engine::TestAdNetwork& Install(engine::AdFill fill) {
        engine::TestAdSettings s;
        s.fill = fill;
        s.initDelay = 0.0;
        s.loadDelay = 0.01;
        s.rewardedCountdown = 5.0;
        auto n = std::make_unique<engine::TestAdNetwork>(s);
        auto& ref = *n;
        engine::AdNetwork::Set(std::move(n));
        rt_->AddSystem(std::make_shared<engine::InputSystem>());
        rt_->AddSystem(std::make_shared<engine::AdOverlaySystem>(*rt_));
        // The same 540 by 960 is repeated in CloseButton and in the flip in Tap; the three must
        // change together or taps miss the button.
        engine::Screen::Set(540, 960, 160);
        return ref;
    }
    void TearDown() override {
        EngineTest::TearDown();  // the runtime (and its overlay system) first
        engine::AdNetwork::Set(nullptr);
    }
    // Frames until the advert leaves the state, or five wall seconds.
    void Await(const std::shared_ptr<engine::AdHandle>& ad, AdState from) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Running out of time is not reported here, so callers have to check the state or the
        // events afterwards.
        while (ad->State() == from && std::chrono::steady_clock::now() < until) {
            // Lets real time pass for the network's own delay, which a quick run of frames would
            // not.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frames(1);
        }
    }
    void Tap(glm::vec2 topLeftPos) {
        // The card layout measures y down from the top while input measures it up from the bottom:
        // a y of 100 becomes 860.
        glm::vec2 p(topLeftPos.x, 960.0f - topLeftPos.y);
        engine::Input::Push({engine::InputEvent::PointerDown, p});
        Frames(1);
        engine::Input::Push({engine::InputEvent::PointerUp, p});
        Frames(1);
    }
    glm::vec2 CloseButton() const {
        auto l = engine::LayoutAdCard(540, 960);
        return l.closePos + l.closeSize * 0.5f;
    }
};

}  // namespace

TEST_F(TestAdNetworkTest, EventsComeFromItsThreadToTheMainThread) {
    auto& net = Install(engine::AdFill::Fill);
    // A default thread id stands for no thread, so a callback that never ran fails the comparisons
    // below too.
    std::thread::id loadedOn, initOn;
    net.Initialize([&](const engine::AdapterStatus& a) {
        initOn = std::this_thread::get_id();
        EXPECT_EQ(a.size(), 1u);
    });
    auto ad = net.Load(AdKind::Interstitial, "unit");
    // Setting the callback after Load loses nothing, because the event is delivered on this thread
    // and no frame has run yet.
    ad->onLoaded = [&] { loadedOn = std::this_thread::get_id(); };
    EXPECT_EQ(ad->State(), AdState::Loading);
    Await(ad, AdState::Loading);
    EXPECT_EQ(ad->State(), AdState::Loaded);
    EXPECT_EQ(loadedOn, std::this_thread::get_id());
    EXPECT_EQ(initOn, std::this_thread::get_id());
}

TEST_F(TestAdNetworkTest, NoFillAndFailures) {
    struct Case {
        engine::AdFill fill;
        const char* error;
    };
    for (Case c : {Case{engine::AdFill::NoFill, "No fill"}, Case{engine::AdFill::Fail, "Internal error"}}) {
        // Each case needs a fresh runtime and network, so the fixture is restarted by hand; the
        // framework's own TearDown then ends the last one.
        TearDown();
        SetUp();
        auto& net = Install(c.fill);
        auto ad = net.Load(AdKind::Rewarded, "unit");
        std::string error;
        ad->onFailedToLoad = [&](const std::string& e) { error = e; };
        Await(ad, AdState::Loading);
        EXPECT_EQ(ad->State(), AdState::LoadFailed);
        EXPECT_EQ(error, c.error);
        bool failed = false;
        ad->onFailedToShow = [&](const std::string&) { failed = true; };
        net.Show(ad);  // not loaded: fails, shows nothing
        Frames(3);
        EXPECT_FALSE(net.CurrentCard());
        EXPECT_FALSE(rt_->Paused());
    }
}

TEST_F(TestAdNetworkTest, AnInterstitialCardPausesTheGameTakesThePointerAndClosesOnItsButton) {
    auto& net = Install(engine::AdFill::Fill);
    auto ad = net.Load(AdKind::Interstitial, "unit");
    int opened = 0, closed = 0;
    ad->onOpened = [&] { ++opened; };
    ad->onClosed = [&] { ++closed; };
    Await(ad, AdState::Loading);
    net.Show(ad);
    // The card opens in a later frame, not inside Show, so the test waits for the advert to leave
    // Loaded.
    Await(ad, AdState::Loaded);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(rt_->Paused());
    // Noted while paused; the eleven frames that follow must not move it.
    double gameTime = engine::Time::GameTime();
    // a press in the middle of the card reaches nothing below and closes nothing
    engine::Input::Push({engine::InputEvent::PointerDown, {270, 480}});
    Frames(1);
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    engine::Input::Push({engine::InputEvent::PointerUp, {270, 480}});
    Frames(10);
    EXPECT_EQ(engine::Time::GameTime(), gameTime);
    EXPECT_TRUE(net.CurrentCard());
    Tap(CloseButton());
    Await(ad, AdState::Showing);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(net.CurrentCard());
    Frames(1);
    EXPECT_FALSE(rt_->Paused());
    // the pointer reaches the game again
    engine::Input::Push({engine::InputEvent::PointerDown, {270, 480}});
    Frames(1);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
}

TEST_F(TestAdNetworkTest, ARewardedCardCountsDownBeforeItCanBeClosedAndRewardsOnClose) {
    auto& net = Install(engine::AdFill::Fill);
    auto ad = net.Load(AdKind::Rewarded, "unit");
    // One list for both callbacks, so that their order is checked: the reward has to come before
    // the close.
    std::vector<std::string> events;
    ad->onEarnedReward = [&] { events.push_back("reward"); };
    ad->onClosed = [&] { events.push_back("closed"); };
    Await(ad, AdState::Loading);
    net.Show(ad);
    Await(ad, AdState::Loaded);
    Frames(60);  // one real second
    // About one of the five seconds has passed; the tolerance leaves room for the frames spent in
    // Await.
    EXPECT_NEAR(net.CloseLocked(engine::Time::RealtimeSinceStartup()), 4.0, 0.1);
    // Still locked: this tap must neither close the card nor give the reward.
    Tap(CloseButton());
    Frames(5);
    EXPECT_TRUE(net.CurrentCard());
    EXPECT_TRUE(events.empty());
    // 250 frames are a little over four seconds, enough to outlast the rest of the countdown.
    Frames(250);
    Tap(CloseButton());
    Await(ad, AdState::Showing);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(TestAdNetworkTest, ABannerShowsAndGoes) {
    auto& net = Install(engine::AdFill::Fill);
    auto ad = net.Load(AdKind::Banner, "unit");
    Await(ad, AdState::Loading);
    net.Show(ad);
    Frames(3);
    EXPECT_TRUE(net.BannerShown());
    EXPECT_FALSE(rt_->Paused());  // the banner is part of the screen, not over it
    // The banner is taken down by destroying its advert; it has no tap to close it in this test.
    net.Destroy(ad);
    EXPECT_FALSE(net.BannerShown());
}
