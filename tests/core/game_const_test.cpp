/*
 * Checks that the game's constants are read from a JSON asset once per runtime and then served
 * from a stored instance. Each test writes or selects its asset before the first call to Data(),
 * because later changes would not be seen. A missing or unreadable asset gives zero values and one
 * warning.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/game_const.h"
#include "core/game_constanst.h"
#include "platform/engine/resources.h"
#include "platform/engine_test_support.h"
#include "platform/log/log.h"

namespace {
class GameConstTest : public EngineTest {};
}  // namespace

TEST_F(GameConstTest, LoadsOnceAndReturnsTheSameInstance) {
    WriteAsset(
        "Resources/GameConst.json",
        R"({"playertag":"Hero","playerLayer":9,"brokenLayer":12,"ragdollLayer":13,"elementLayer":1024})");
    const GameConst& a = GameConst::Data();
    engine::Resources::ClearCache();  // its own copy serves later calls
    const GameConst& b = GameConst::Data();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(engine::Resources::LoadCount(), 1);
    EXPECT_EQ(a.playertag, "Hero");
    EXPECT_EQ(a.playerLayer, 9);
    EXPECT_EQ(a.brokenLayer, 12);
    EXPECT_EQ(a.ragdollLayer, 13);
    // `elementLayer` is a bit mask while the other layers are plain numbers: 1024 is 1 << 10.
    EXPECT_EQ(a.elementLayer, 1 << GameConstanst::Element);
}

TEST_F(GameConstTest, MissingOrBrokenAssetGivesZerosOnce) {
    // The empty text stands for no file at all. It must come first, because the file written for
    // the second case stays on disk.
    for (const char* text : {"", "{\"playerLayer\": \"nine\"}"}) {
        SCOPED_TRACE(text);
        rt_.reset();  // a new run forgets the stored instance
        engine::RuntimeOptions o;
        o.clock = &clock_;
        rt_ = std::make_unique<engine::Runtime>(o);
        if (*text) WriteAsset("Resources/GameConst.json", text);
        engine::LogCapture log;
        const GameConst& c = GameConst::Data();
        EXPECT_EQ(c.playertag, "");
        EXPECT_EQ(c.playerLayer + c.brokenLayer + c.ragdollLayer + c.elementLayer, 0);
        // This second call comes before the warnings are counted, so the count of 1 also shows
        // that a failed load is not tried again.
        EXPECT_EQ(&GameConst::Data(), &c);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                            "GameConst: Resources/GameConst.json not loaded: zero values, no player tag"),
                  1);
    }
}

TEST_F(GameConstTest, ShippedAssetHasThePlayerTagAndLayers) {
    engine::Assets::SetRoot(std::string(VORPLEX_BINARY_DIR) + "/assets");
    engine::LogCapture log;
    const GameConst& c = GameConst::Data();
    EXPECT_EQ(c.playertag, "Player");
    EXPECT_EQ(c.playerLayer, GameConstanst::Player);
    EXPECT_EQ(c.elementLayer, 1 << GameConstanst::Element);
    // An empty log means the shipped asset loaded without the zero-value warning.
    EXPECT_TRUE(log.Lines().empty());
}
