// What the meta screens add to the Parts' looks: the flight's readout after a win, the reason
// after a loss, a locked shop cell's silhouette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "level/level_outcome.h"
#include "meta/flight_readout.h"
#include "meta/lose_reason.h"
#include "meta/shop_item_view.h"
#include "platform/engine/game_object.h"
#include "platform/log/log.h"
#include "runner/player.h"
#include "runner/track_contact.h"

namespace {
class ResultReadoutsTest : public CoreTest {};
}  // namespace

TEST_F(ResultReadoutsTest, TheFlightsDistanceWithTheBestOrANewBest) {
    auto* g = engine::GameObject::Create("Flight");
    auto* readout = g->AddComponent<FlightReadout>();
    const struct {
        float distance, bestBefore;
        const char* shown;
    } cases[] = {
        {42.4f, 50.0f, "FLIGHT 42 m   BEST 50 m"},
        {50.6f, 50.0f, "FLIGHT 51 m   NEW BEST!"},
        {12.0f, 0.0f, "FLIGHT 12 m   NEW BEST!"},  // the first flight kept
        {0.0f, 50.0f, ""},                         // no flight landed
    };
    for (const auto& c : cases)
        EXPECT_EQ(readout->Readout(c.distance, c.bestBefore), c.shown) << c.distance << " " << c.bestBefore;
    engine::LogCapture log;
    readout->format = "FLIGHT {5} m";  // a designer's slip: logged, nothing shown
    EXPECT_EQ(readout->Readout(30.0f, 50.0f), "");
    EXPECT_TRUE(log.Contains("FlightReadout: "));
}

TEST_F(ResultReadoutsTest, ALostLevelSaysWhichSizeGaveOutOrThatItWasCut) {
    auto* reason = engine::GameObject::Create("Hint")->AddComponent<LoseReason>();
    const struct {
        bool tooShort, tooThin;
        const char* lastCost;
        const char* why;
    } cases[] = {
        {true, false, nullptr, "Too small!"},
        {true, false, "Gate", "Too small!"},
        {true, false, "Cutter", "Cut!"},
        {true, true, "Bomb", "Too small!"},  // both gave out: the height is named
        {false, true, "Bomb", "Too thin!"},
        {false, true, "Cutter", "Too thin!"},  // a cut takes height, not girth
        {false, false, "Cutter", ""},          // no size gave out: the screen's own text stays
    };
    for (const auto& c : cases) {
        LevelLoss loss;
        loss.tooShort = c.tooShort;
        loss.tooThin = c.tooThin;
        EXPECT_EQ(reason->For(loss, c.lastCost), c.why)
            << c.tooShort << c.tooThin << " " << (c.lastCost ? c.lastCost : "-");
    }
}

TEST_F(ResultReadoutsTest, TheLastCostIsKeptWithTheBodyItHit) {
    auto* body = engine::GameObject::Create("Body")->AddComponent<Player>();
    auto* other = engine::GameObject::Create("Other")->AddComponent<Player>();
    EXPECT_EQ(TrackContact::LastCost(*body), nullptr);
    TrackContact::Cost("Cutter", body);
    EXPECT_STREQ(TrackContact::LastCost(*body), "Cutter");
    EXPECT_EQ(TrackContact::LastCost(*other), nullptr);  // a cut to another body is not this one's
    TrackContact::Cost("Gate", body);
    EXPECT_STREQ(TrackContact::LastCost(*body), "Gate");
}

TEST_F(ResultReadoutsTest, ALockedCellsSilhouetteIsThePreviewWithoutItsBackdrop) {
    // A 6 x 6 picture: a cream backdrop, a dark figure with a cream face inside it, a stand.
    const uint8_t cream[4] = {0xff, 0xe7, 0xa8, 0xff}, dark[4] = {0x34, 0x39, 0x5b, 0xff};
    std::vector<uint8_t> px;
    const char* rows[] = {"......", "..##..", ".#c##.", "..##..", "..##..", "......"};
    for (const char* row : rows)
        for (const char* p = row; *p; ++p)
            px.insert(px.end(), *p == '#' ? dark : cream, (*p == '#' ? dark : cream) + 4);
    auto preview = engine::MakeTexture(6, 6, engine::TextureFormat::RGBA8, px.data());
    auto shape = ShopItemView::Silhouette(preview);
    ASSERT_TRUE(shape);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool figure = rows[y][x] != '.';  // the face inside it stays part of its shape
            EXPECT_EQ(shape->pixels[static_cast<size_t>(y * 6 + x) * 4 + 3], figure ? 255 : 0)
                << x << "," << y;
        }
    EXPECT_FALSE(ShopItemView::Silhouette(nullptr));
}
