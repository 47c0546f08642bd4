/*
 * Loads a small shop screen from JSON and uses it like one built in code: it finds the objects by
 * path, checks the fields and references read from the file, then presses the button and scrolls
 * the strip.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

using namespace engine;

namespace {
class UiSceneFileTest : public UiTest {};
}  // namespace

TEST_F(UiSceneFileTest, ScreenFromASceneFileWorks) {
    WriteAsset("Scenes/Shop.json",
               R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas","sortOrder":2}],
      "children":[
        {"name":"Buy","components":[
            {"type":"RectTransform","anchorMin":[0.5,0],"anchorMax":[0.5,0],"pivot":[0.5,0],
             "anchoredPosition":[0,200],"sizeDelta":[600,180]},
            {"type":"Button","targetGraphic":"Face","pressedColor":"#808080"},
            {"type":"Shadow"}],
         "children":[
            {"name":"Face","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                {"type":"Image","color":"#2ecc40","cornerRadius":90,"fillMethod":3,"fillAmount":1}]},
            {"name":"Label","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                {"type":"Text","text":"BUY","fontSize":80,"alignment":4,"outlineWidth":5}]}]},
        {"name":"Skins","components":[
            {"type":"RectTransform","sizeDelta":[900,300]},
            {"type":"Image","color":[1,1,1,0.2]},
            {"type":"RectMask2D"},
            {"type":"ScrollRect","content":"Content","movementType":2}],
         "children":[{"name":"Content","components":[{"type":"RectTransform","anchorMin":[0,0.5],
            "anchorMax":[0,0.5],"pivot":[0,0.5],"sizeDelta":[1800,300]}]}]}]}]})");
    // The scene is looked up on the next line, so loading has to be complete when this call
    // returns.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Shop", LoadSceneMode::Additive));
    // Root(0) is the Canvas object, so the paths below start at its children.
    GameObject* root = SceneManager::GetSceneByName("Shop")->Root(0);
    auto* buy = root->Find("Buy")->GetComponent<Button>();
    auto* face = root->Find("Buy/Face")->GetComponent<Image>();
    auto* scroll = root->Find("Skins")->GetComponent<ScrollRect>();
    ASSERT_TRUE(buy && face && scroll);
    // The file gives just the name "Face"; it has to resolve to the Image on that child.
    EXPECT_EQ(buy->TargetGraphic(), face);
    // Enums are stored as numbers: 3 here, and 2 for the clamped movement below.
    EXPECT_EQ(face->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(scroll->movementType, ScrollMovement::Clamped);
    ASSERT_TRUE(scroll->content);
    EXPECT_EQ(scroll->content->gameObject(), root->Find("Skins/Content"));
    // The file says nothing about raycasts, so false is what a Text gets by default.
    EXPECT_FALSE(root->Find("Buy/Label")->GetComponent<Text>()->raycastTarget);

    int bought = 0;
    buy->onClick.AddListener([&] { ++bought; });
    Frames(1);
    glm::vec2 at = PointerAt(buy->GetComponent<RectTransform>());
    Press(at);
    Frames(1);
    // "#808080" is 128 in each channel, with alpha 1 when none is given.
    EXPECT_EQ(face->Tint(), glm::vec4(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f));
    Release(at);
    Frames(1);
    EXPECT_EQ(bought, 1);

    scroll->SetHorizontalNormalizedPosition(1.0f);
    // Content of 1800 in a viewport of 900 leaves 900 to scroll, and position 1 is the far end.
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.x, -900.0f);
}
