/*
 * Drives a body along the track through gates and scalers loaded from prefabs, then checks its
 * sizes, the sounds and which parts of the pickup are showing. Each table row loads a fresh track
 * with the pickup at 5, runs to 10 to trigger it, and goes back to prove that it works only once.
 * Played sounds pile up in the device until cleared, so a row clears them before the next begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/text_mesh.h"
#include "runner/scaler.h"
#include "runner/track_test_support.h"

namespace {

using Keys = std::vector<std::string>;

class GatesTest : public TrackTest {};

TEST_F(GatesTest, GateShowsItsCalculationAndAppliesItOnceToItsSize) {
    // Added and subtracted amounts are in hundredths of a size, so "+20" takes 0.5 to 0.7, while
    // factors apply directly. The colour and sound follow the operator and not the outcome: "*0.5"
    // shrinks the body but still counts as a good gate, whereas "/2" is red. "x2" is only the
    // display form and does not evaluate.
    const struct Case {
        const char* gate;
        const char* calculation;
        const char* shown;
        bool red;
        const char* sound;
        float tall, weight;  // after, from 0.5 and 0.5
    } cases[] = {
        {"TallGate", "*2", "x2", false, "bubble", 1.0f, 0.5f},
        {"TallGate", "/2", ":2", true, "punch", 0.25f, 0.5f},
        {"TallGate", "-10", "-10", true, "punch", 0.4f, 0.5f},
        {"TallGate", "*0.5", "x0.5", false, "bubble", 0.25f, 0.5f},
        {"TallGate", "+20", "+20", false, "bubble", 0.7f, 0.5f},
        // consumed all the same: no change, its sound
        {"TallGate", "", "", false, "bubble", 0.5f, 0.5f},
        {"TallGate", "x2", "x2", false, "bubble", 0.5f, 0.5f},
        {"WeightGate", "*2", "x2", false, "bubble", 0.5f, 1.0f},
        {"WeightGate", "/2", ":2", true, "punch", 0.5f, 0.25f},
        {"WeightGate", "-10", "-10", true, "punch", 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gate) + " " + c.calculation);
        const std::string fields =
            std::string(R"({")") + c.gate + R"(": {"calculation": ")" + c.calculation + R"("}})";
        ASSERT_TRUE(Load({Prefab(c.gate, "Gate", 0, 5, fields)}));
        SetSizes(0.5f, 0.5f);
        EXPECT_EQ(Get<engine::TextMesh>("Gate/Text")->text, c.shown);
        EXPECT_EQ(Find("Gate/Red")->ActiveSelf(), c.red);
        EXPECT_EQ(Find("Gate/Blue")->ActiveSelf(), !c.red);

        // The run ends past the gate at 5, so the whole body has gone through its trigger.
        RunTo(10);
        EXPECT_FALSE(Find("Gate")->ActiveSelf());
        EXPECT_EQ(Played(), Keys{c.sound});
        EXPECT_FLOAT_EQ(Body()->Tall(), c.tall);
        EXPECT_FLOAT_EQ(Body()->Weight(), c.weight);

        // Back and through again: the gate is gone.
        RunTo(0);
        RunTo(10);
        EXPECT_EQ(Played().size(), 1u);
        EXPECT_FLOAT_EQ(Body()->Tall(), c.tall);
        EXPECT_FLOAT_EQ(Body()->Weight(), c.weight);
        // Without this the next row would also see this row's sound and fail its comparison.
        device_->ClearOneShots();
    }
}

TEST_F(GatesTest, ScalerChangesGirthThenHeightAndSwapsItsModelForItsEffect) {
    // The sizes start at 0.2 each: "*2" makes the weight 0.4, and "-10" brings the height down to
    // 0.1.
    const struct Case {
        const char* weight;
        const char* tall;
        bool body;
        float tallAfter, weightAfter;
        Keys sounds;
    } cases[] = {
        {"+10", "", true, 0.2f, 0.3f, {"hit-03"}},
        {"*2", "-10", true, 0.1f, 0.4f, {"hit-03"}},
        // A tagged collider without a body: the look changes, nothing sounds.
        {"+10", "+10", false, 0.2f, 0.2f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weight) + " / " + c.tall);
        const std::string fields = std::string(R"({"Scaler": {"calculationWeight": ")") + c.weight +
                                   R"(", "calculationTall": ")" + c.tall + R"("}})";
        ASSERT_TRUE(Load({Prefab("Scaler", "Scaler", 0, 5, fields)}, true, c.body));
        EXPECT_TRUE(Find("Scaler/Model")->ActiveSelf());
        EXPECT_FALSE(Find("Scaler/Fx")->ActiveSelf());
        RunTo(10);
        EXPECT_FALSE(Find("Scaler/Model")->ActiveSelf());
        EXPECT_TRUE(Find("Scaler/Fx")->ActiveSelf());
        // The object stays active to show its effect, so it is the disabled collider that keeps
        // the return run from triggering it again.
        EXPECT_FALSE(Get<Scaler>("Scaler")->col->Enabled());
        EXPECT_EQ(Played(), c.sounds);
        // Rows without a body have no sizes to read.
        if (c.body) {
            EXPECT_FLOAT_EQ(Body()->Tall(), c.tallAfter);
            EXPECT_FLOAT_EQ(Body()->Weight(), c.weightAfter);
        }
        RunTo(0);
        EXPECT_EQ(Played(), c.sounds);
        device_->ClearOneShots();
    }
}

TEST_F(GatesTest, ScalerAppliesGirthBeforeHeight) {
    // Two strings that do not evaluate: the errors come in the order of the calls.
    ASSERT_TRUE(Load({Prefab("Scaler", "Scaler", 0, 5,
                             R"({"Scaler": {"calculationWeight": "+w", "calculationTall": "+t"}})")}));
    // Started after the load, so only errors from the run through the scaler are counted.
    engine::LogCapture log;
    RunTo(10);
    std::vector<std::string> errors;
    for (const engine::LogLine& line : log.Lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("+w"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("+t"), std::string::npos) << errors[1];
    // The hit sounds even though neither calculation could be applied.
    EXPECT_EQ(Played(), Keys{"hit-03"});
}

}  // namespace
