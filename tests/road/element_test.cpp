#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/engine/type_registry.h"
#include "road/element.h"
#include "road/group_element.h"
#include "road/road_test_support.h"
#include "road/solid_road.h"

namespace {

using RoadCreator::Element;
using RoadCreator::GroupElement;
using RoadCreator::SolidRoad;

// Element is abstract: the smallest concrete one, counting its Init calls.
class CountingElement : public Element {
  public:
    int inits = 0;
    void Init() override { ++inits; }
    void OnHit(engine::GameObject*) override {}
};
ENGINE_REGISTER_COMPONENT(CountingElement, "TestCountingElement");

// A straight of 41 samples (Length 20.5), turned and moved so placements are world placements.
std::string Segment(const std::string& name, const std::string& points = "[[0, 0, 0], [0, 0, 20]]") {
    return R"json({ "name": ")json" + name + R"json(", "position": [3, 0, 4], "rotation": [0, 30, 0],
      "components": [ { "type": "SolidRoad", "points": )json" +
           points + R"json( } ],
      "children": [
        { "name": "Never", "position": [1, 2, 3], "components": [ { "type": "TestCountingElement", "position": -1 } ] },
        { "name": "Start", "components": [ { "type": "TestCountingElement", "position": 0 } ] },
        { "name": "Beyond", "components": [ { "type": "TestCountingElement", "position": 100 } ] },
        { "name": "Outer", "components": [ { "type": "GroupElement", "position": 10 } ], "children": [
          { "name": "Inner", "components": [ { "type": "GroupElement", "position": 5 } ],
            "children": [ { "name": "Box", "position": [1.5, 0.5, 0] } ] },
          { "name": "Off", "position": [0, 7, 0], "components": [ { "type": "GroupElement", "position": -1 } ] } ] },
        { "name": "Short", "components": [ { "type": "GroupElement", "position": 10 } ], "children": [
          { "name": "Last", "components": [ { "type": "TestCountingElement", "position": 12 } ] } ] }
      ] })json";
}

class ElementTest : public RoadSceneTest {
  protected:
    bool Load(const std::string& objects) {
        return LoadScene(R"json({ "objects": [ )json" + objects + " ] }");
    }
    engine::Transform* T(const std::string& path) { return Find(path)->transform(); }
};

TEST_F(ElementTest, InitPlacesElementsByTheirDistanceAlongTheSegment) {
    ASSERT_TRUE(Load(Segment("Seg")));
    auto* seg = Get<SolidRoad>("Seg");
    auto* shortGroup = Get<GroupElement>("Seg/Short");
    EXPECT_FLOAT_EQ(shortGroup->GetLength(), 12.0f);  // not linked yet: the last element's own distance
    seg->Init();
    ASSERT_FLOAT_EQ(seg->Length(), 20.5f);

    const glm::quat turn = engine::EulerDegrees({0, 30, 0});
    const auto& g = seg->Geometry();
    // Distance 0: the first sample, turned to the second tangent (the orientation runs a sample ahead).
    EXPECT_TRUE(Near(T("Seg/Start")->Position(), {3, 0, 4}));
    EXPECT_TRUE(SameRotation(T("Seg/Start")->Rotation(),
                             engine::LookRotation(turn * g.tangents[1], turn * g.normals[1])));
    // Beyond the end: the last sample.
    EXPECT_TRUE(
        Near(T("Seg/Beyond")->Position(), seg->transform()->TransformPoint(g.evenlySpacedPoints.back())));
    EXPECT_TRUE(SameRotation(T("Seg/Beyond")->Rotation(), seg->GetDirectionAtTime(1.0f)));
    // Negative: left where it was, and never linked.
    EXPECT_TRUE(Near(T("Seg/Never")->localPosition, {1, 2, 3}));
    EXPECT_FALSE(Get<Element>("Seg/Never")->groupPath);

    // Nested groups add up; children keep their offsets; a negative inner group stays and stays unlinked.
    auto* outer = Get<GroupElement>("Seg/Outer");
    auto* inner = Get<GroupElement>("Seg/Outer/Inner");
    EXPECT_FLOAT_EQ(inner->Position(), 15.0f);
    EXPECT_EQ(inner->groupElement.Get(), outer);
    EXPECT_EQ(inner->groupPath.Get(), seg);
    EXPECT_TRUE(Near(T("Seg/Outer")->Position(), seg->GetPointAtTime(10.0f / 20.5f)));
    EXPECT_TRUE(Near(T("Seg/Outer/Inner")->Position(), seg->GetPointAtTime(15.0f / 20.5f)));
    EXPECT_TRUE(SameRotation(T("Seg/Outer/Inner")->Rotation(), seg->GetDirectionAtTime(15.0f / 20.5f)));
    EXPECT_TRUE(Near(T("Seg/Outer/Inner/Box")->localPosition, {1.5f, 0.5f, 0}));
    EXPECT_TRUE(Near(T("Seg/Outer/Off")->localPosition, {0, 7, 0}));
    EXPECT_FALSE(Get<Element>("Seg/Outer/Off")->groupElement);
    EXPECT_FALSE(Get<Element>("Seg/Outer/Off")->groupPath);

    EXPECT_FLOAT_EQ(shortGroup->GetLength(), 22.0f);

    // Every active element once, in depth-first order; and the segment is done only after them.
    ASSERT_EQ(seg->elements.size(), 8u);
    EXPECT_EQ(seg->elements[0], Get<Element>("Seg/Never"));
    EXPECT_EQ(seg->elements[7], Get<Element>("Seg/Short/Last"));
    for (const char* e : {"Seg/Never", "Seg/Start", "Seg/Beyond", "Seg/Short/Last"})
        EXPECT_EQ(Get<CountingElement>(e)->inits, 1) << e;
    EXPECT_TRUE(seg->Initialized);

    // Once the segment is built, a negative element still never moves.
    Get<Element>("Seg/Never")->UpdatePosition();
    EXPECT_TRUE(Near(T("Seg/Never")->localPosition, {1, 2, 3}));
}

TEST_F(ElementTest, AuthoringBuildPlacesTheSameWithoutElementInit) {
    ASSERT_TRUE(Load(Segment("Play") + ", " + Segment("Edit")));
    Get<SolidRoad>("Play")->Init();
    Get<SolidRoad>("Edit")->InitEditor();
    for (const char* e :
         {"Start", "Beyond", "Outer", "Outer/Inner", "Outer/Inner/Box", "Outer/Off", "Short/Last"}) {
        const std::string play = std::string("Play/") + e, edit = std::string("Edit/") + e;
        EXPECT_TRUE(Near(T(play)->localPosition, T(edit)->localPosition)) << e;
        EXPECT_TRUE(SameRotation(T(play)->localRotation, T(edit)->localRotation)) << e;
    }
    EXPECT_EQ(Get<CountingElement>("Edit/Start")->inits, 0);
    // Only the authoring build moves elements through UpdatePosition, which remembers the distance.
    EXPECT_FLOAT_EQ(Get<Element>("Edit/Outer/Inner")->lastPosition, 5.0f);
    EXPECT_FLOAT_EQ(Get<Element>("Play/Outer/Inner")->lastPosition, 0.001f);
}

TEST_F(ElementTest, ASegmentOfLengthZeroRefreshesNothing) {
    ASSERT_TRUE(Load(Segment("Seg", "[[0, 0, 0]]")));
    auto* seg = Get<SolidRoad>("Seg");
    std::map<std::string, glm::vec3> before;
    for (const char* e : {"Start", "Beyond", "Outer", "Outer/Inner"})
        before[e] = T(std::string("Seg/") + e)->localPosition;
    seg->Init();
    EXPECT_EQ(seg->Length(), 0.0f);
    EXPECT_TRUE(seg->elements.empty());
    for (const auto& [e, p] : before)
        EXPECT_EQ(T("Seg/" + e)->localPosition, p) << e;
    EXPECT_FALSE(Get<Element>("Seg/Outer/Inner")->groupElement);  // no group Init ran
    EXPECT_EQ(Get<CountingElement>("Seg/Start")->inits, 0);
}

}  // namespace
