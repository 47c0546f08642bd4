/*
 * Finds what would stop a level from being played and returns it as lines of text instead of
 * stopping at the first fault. A template is loaded with the log captured, then its tree is walked
 * once to gather roads, runners, finish lines and calculation strings, and the road's segments are
 * checked one by one and against each other. Checks on the whole road run only after the shape
 * checks, which count their problems, have found none. The fold finder and the calculation tester
 * keep no state and can be called alone.
 */
#include "level/level_check.h"

// [SECTION] Centre line folds
// [SECTION] Calculation strings
// [SECTION] Level templates

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/field_visitor.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/prefab.h"
#include "platform/log/log.h"
#include "road/linear_path.h"
#include "road/road.h"
#include "road/road_geometry.h"
#include "road/solid_road.h"
#include "runner/calculation.h"
#include "runner/player_controller.h"

namespace RoadCreator {

// [SECTION] Centre line folds

namespace {

// Linear scan by straight distance. On a tie the lower index stays, because only a strictly nearer
// point replaces it. An empty list also gives 0, so callers need at least one point before they
// index with the result.
int NearestControlPoint(const std::vector<glm::vec3>& points, const glm::vec3& p) {
    int best = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (glm::length(points[i] - p) < glm::length(points[static_cast<size_t>(best)] - p))
            best = static_cast<int>(i);
    return best;
}

// Keeps one entry per control point, with its sharpest turn: 120 degrees and then 180 at point 2
// leave a single entry of 180.
void AddFold(std::vector<CentreLineFold>& folds, int controlPoint, float degrees) {
    for (CentreLineFold& f : folds)
        if (f.controlPoint == controlPoint) {
            f.degrees = std::max(f.degrees, degrees);
            return;
        }
    folds.push_back({controlPoint, degrees});
}

}  // namespace

// Two passes: the first compares neighbouring sample steps, the second compares straight stretches
// with their control segments. The second catches a stretch that runs backwards as a whole. Both
// add to the same list, so a corner found twice is still one entry.
std::vector<CentreLineFold> FindCentreLineFolds(const RoadGeometry& geometry) {
    std::vector<CentreLineFold> folds;
    const auto& x = geometry.evenlySpacedPoints;
    constexpr float kStep = 1e-4f;  // shorter steps carry no direction
    glm::vec3 previous(0.0f);
    bool havePrevious = false;
    for (size_t k = 1; k < x.size(); ++k) {
        const glm::vec3 d = x[k] - x[k - 1];
        // A skipped step leaves `previous` alone, so the next real step is compared with the last
        // one that had a direction. Normalizing a zero-length step would give NaN.
        if (glm::length(d) < kStep) continue;
        const glm::vec3 step = glm::normalize(d);
        if (havePrevious) {
            // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where
            // acos returns NaN; hence the clamp.
            const float cosine = std::clamp(glm::dot(previous, step), -1.0f, 1.0f);
            // A negative cosine means a turn of more than 90 degrees. Steps along +z and then -z
            // give -1, reported as 180; a 60 degree bend gives 0.5 and passes. x[k - 1] is the
            // sample where the two steps meet.
            if (cosine < 0.0f)
                AddFold(folds, NearestControlPoint(geometry.points, x[k - 1]), std::acos(cosine) * 57.29578f);
        }
        previous = step;
        havePrevious = true;
    }
    // The straight stretches are built in control-segment order; one running against its control
    // segment has swallowed a corner.
    size_t segment = 0;
    for (const auto& path : geometry.paths) {
        const auto* line = dynamic_cast<const LinearPath*>(path.get());
        // Only straight stretches advance `segment`; the other paths are passed over, which keeps
        // the n-th straight stretch paired with the n-th control segment.
        if (!line) continue;
        if (segment + 1 >= geometry.points.size()) break;
        const glm::vec3 run = line->points[1] - line->points[0];
        const glm::vec3 want = geometry.points[segment + 1] - geometry.points[segment];
        // The sign of the dot product tells the direction. With control points at z = 0 and 4 and
        // a stretch running from z = 3 to 1, it is -2 x 4 = -8, so a fold of 180 goes to the
        // segment's first control point.
        if (glm::length(run) >= kStep && glm::dot(run, want) < 0.0f)
            AddFold(folds, static_cast<int>(segment), 180.0f);
        ++segment;
    }
    // The second pass appends after the first, so the list is sorted to report folds in road
    // order.
    std::sort(folds.begin(), folds.end(), [](const CentreLineFold& a, const CentreLineFold& b) {
        return a.controlPoint < b.controlPoint;
    });
    return folds;
}

// [SECTION] Calculation strings

int FirstFailingSize(const std::string& calculation, std::string& error) {
    // Counts whole hundredths, so no rounding error builds up: 11 is tried as 0.11 and 800 as
    // 8.00. Sizes start above zero, which leaves 0 free to mean that no size fails. `error` is
    // written only on failure.
    for (int size = kCheckSizeMin; size <= kCheckSizeMax; ++size) {
        const CalculationResult r = ApplyCalculation(static_cast<float>(size) / 100.0f, calculation);
        if (!r.value) {
            error = r.error;
            return size;
        }
        // A string can evaluate without an error and still give infinity or NaN; that counts as
        // failing too.
        if (!std::isfinite(*r.value)) {
            error = "gives " + std::to_string(*r.value);
            return size;
        }
    }
    return 0;
}

// [SECTION] Level templates

namespace {

// The string fields a component's calculations live in: "calculation", "calculationTall", ...
class CalculationFields : public engine::FieldVisitor {
  public:
    std::vector<std::pair<std::string, std::string>> found;  // field, value

    // Matches by the first 11 characters, so a new string field whose name starts with
    // "calculation" is tested without a change here. The excluded name shares the prefix and has
    // to be ruled out by its full name.
    void Field(const char* name, std::string& v) override {
        if (std::strncmp(name, "calculation", 11) == 0 && std::strcmp(name, "calculationTextMesh") != 0)
            found.emplace_back(name, v);
    }
    // The remaining overloads ignore their values, so a calculation kept in a list of strings
    // would not be collected.
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, glm::vec2&) override {}
    void Field(const char*, glm::vec3&) override {}
    void Field(const char*, glm::vec4&) override {}
    void Field(const char*, glm::quat&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<glm::vec2>&) override {}
    void Field(const char*, std::vector<glm::vec3>&) override {}
    void Field(const char*, nlohmann::json&) override {}
    void Reference(const char*, engine::RefBase&, const engine::RefType&) override {}
    void ReferenceList(const char*, std::vector<engine::RefBase>&, const engine::RefType&) override {}
};

// Visits a parent before its children and siblings in child order. The first road found and the
// order of the segments both depend on this.
void Walk(engine::GameObject* g, const std::function<void(engine::GameObject*)>& visit) {
    if (!g->ActiveSelf()) return;  // the game never starts what lies below a switched-off object
    visit(g);
    for (size_t i = 0; i < g->ChildCount(); ++i)
        Walk(g->Child(i), visit);
}

std::string Vec(const glm::vec3& v) {
    char out[96];
    std::snprintf(out, sizeof out, "[%g, %g, %g]", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return out;
}

// The runner runs along +z of its parent's frame and steers inside a band about x = 0 (see
// PlayerController); the road must carry it there from its start to the finish line.
class Checker {
  public:
    Checker(std::string file, LevelCheck& result) : file_(std::move(file)), result_(result) {}

    // Does not touch `problems_`: a caller reporting a fault in the road's shape must count it
    // itself or go through SegmentError.
    void Error(const std::string& where, const std::string& what) {
        std::string line = file_ + ": " + where + ": " + what;
        engine::Log::Error("Level check: " + line);
        result_.errors.push_back(std::move(line));
    }

    void Tree(engine::GameObject* root) {
        std::vector<Road*> roads;
        std::vector<engine::GameObject*> finishLines;
        std::vector<PlayerController*> runners;
        int loaders = 0;
        // Testing one string can take 790 evaluations, so each distinct text is tested once and
        // its result reused. The error is still reported for every field that holds the text.
        std::map<std::string, std::pair<int, std::string>> evaluated;  // calculation -> failing size
        Walk(root, [&](engine::GameObject* g) {
            for (const auto& c : g->Components()) {
                const std::string type = c->TypeName() ? c->TypeName() : "";
                if (auto* road = dynamic_cast<Road*>(c.get())) roads.push_back(road);
                if (auto* runner = dynamic_cast<PlayerController*>(c.get())) runners.push_back(runner);
                if (type == "FinishLine") finishLines.push_back(g);
                if (type == "PlayerLoader") ++loaders;
                // A fresh collector for each component, so the fields found belong to the
                // component named in the error.
                CalculationFields fields;
                c->Visit(fields);
                for (const auto& [field, value] : fields.found) {
                    auto it = evaluated.find(value);
                    if (it == evaluated.end()) {
                        std::string error;
                        const int size = FirstFailingSize(value, error);
                        it = evaluated.emplace(value, std::make_pair(size, error)).first;
                    }
                    if (it->second.first == 0) continue;
                    char size[16];
                    // Turns hundredths back into a size: 11 is printed as 0.11.
                    std::snprintf(size, sizeof size, "%.2f", it->second.first / 100.0);
                    Error("/" + g->Path() + ":" + type + "." + field,
                          "\"" + value + "\" does not evaluate for a runner of size " + size + ": " +
                              it->second.second);
                }
            }
        });
        const std::string rootPath = "/" + root->Path();
        if (roads.empty()) Error(rootPath, "no active Road");
        if (roads.size() > 1)
            Error("/" + roads[1]->gameObject()->Path() + ":Road",
                  "a second active Road (the level plays the first one found)");
        if (finishLines.empty()) Error(rootPath, "no active FinishLine: the level could never be won");
        if (loaders == 0) Error(rootPath, "no active PlayerLoader: the level has no runner to wear the skin");
        if (runners.empty()) Error(rootPath, "no active PlayerController: nothing runs the level");
        for (PlayerController* runner : runners)
            RunnerSettings(*runner);
        if (roads.empty()) return;
        // Must be set before the segments are checked: Band and RunnerFrame read it. When it is
        // null the band is 0 and positions stay in world space.
        runner_ = runners.empty() ? nullptr : runners[0];
        const std::vector<SolidRoad*> segments = Segments(*roads[0]);
        for (SolidRoad* segment : segments)
            Segment(*segment);
        Chained(segments);
        // Past this point the code takes the first and last segments' points without testing them,
        // which holds only if no segment was refused. The finish is compared with the road's end
        // only when there is exactly one.
        if (!problems_ && !segments.empty()) {
            if (finishLines.size() == 1) FinishAtRoadEnd(*segments.back(), finishLines[0]);
            if (runner_) RunnerOnRoad(segments);
        }
    }

  private:
    // Returns the segments in walk order, which Chained takes as the order they are run in.
    static std::vector<SolidRoad*> Segments(Road& road) {
        std::vector<SolidRoad*> segments;
        Walk(road.gameObject(), [&](engine::GameObject* g) {
            if (auto* s = g->GetComponent<SolidRoad>()) segments.push_back(s);
        });
        return segments;
    }

    // Into the frame the runner runs in (the template's own without a runner).
    glm::vec3 RunnerFrame(const glm::vec3& world) const {
        // Segments and runner may sit under different parents, so points go through world space
        // before their x and z are compared.
        const engine::GameObject* parent = runner_ ? runner_->gameObject()->Parent() : nullptr;
        return parent ? parent->transform()->InverseTransformPoint(world) : world;
    }

    // How far either side of the road's centre the runner's middle may go.
    float Band() const { return runner_ ? std::max(0.0f, runner_->roadWidth - runner_->radius) : 0.0f; }

    // Counting the problem here is what makes Tree leave out the finish line and runner position
    // checks.
    void SegmentError(SolidRoad& segment, const std::string& what) {
        ++problems_;
        Error("/" + segment.gameObject()->Path() + ":SolidRoad.points", what);
    }

    void Segment(SolidRoad& segment) {
        const RoadGeometry& g = segment.Geometry();
        // The two early returns protect the rest: Folds builds a centre line from these points,
        // and a shape the builder refuses must not reach it.
        if (g.points.size() < 2) {
            SegmentError(segment,
                         "needs at least two control points, has " + std::to_string(g.points.size()));
            return;
        }
        if (const std::string problem = g.BuildProblem(); !problem.empty()) {
            SegmentError(segment, problem);
            return;
        }
        const engine::Transform* t = segment.transform();
        const float band = Band();
        const float halfWidth = std::fabs(segment.Width);
        for (size_t i = 0; i < g.points.size(); ++i) {
            const glm::vec3 at = RunnerFrame(t->TransformPoint(g.points[i]));
            // The runner's centre can be `band` to either side of x = 0, so the road must reach
            // that far on both sides. With half width 3 and band 2.5, a point at x = 0.4 needs 2.9
            // and passes; at 0.6 it needs 3.1 and is refused.
            if (runner_ && std::fabs(at.x) + band > halfWidth) {
                char what[240];
                std::snprintf(what, sizeof what,
                              "control point %zu %s lies at x = %g, where the road (%g either side of its "
                              "centre) does not carry a runner steering %g either side of x = 0",
                              i, Vec(g.points[i]).c_str(), static_cast<double>(at.x),
                              static_cast<double>(halfWidth), static_cast<double>(band));
                SegmentError(segment, what);
                // One such error per segment is enough, since a road that is shifted sideways
                // would repeat it for every point.
                break;
            }
        }
        for (size_t i = 0; i + 1 < g.points.size(); ++i) {
            const glm::vec3 from = RunnerFrame(t->TransformPoint(g.points[i]));
            const glm::vec3 run = RunnerFrame(t->TransformPoint(g.points[i + 1])) - from;
            // Length is measured in the segment's own units, the ones its samples are spaced in,
            // while direction is judged in the runner's frame.
            const float length = glm::length(g.points[i + 1] - g.points[i]);
            char what[240];
            // The order of the tests matters: a very short segment has no useful direction, and
            // the slope test assumes a positive z. A run of y = 2, z = 2 is exactly 45 degrees and
            // passes, y = 3, z = 2 is refused, and descents are not limited.
            if (length < RoadGeometry::SPACING) {
                std::snprintf(what, sizeof what,
                              "control segment %zu, from %s to %s, is %g units long: shorter than one "
                              "sample step (%g)",
                              i, Vec(g.points[i]).c_str(), Vec(g.points[i + 1]).c_str(),
                              static_cast<double>(length), static_cast<double>(RoadGeometry::SPACING));
            } else if (run.z <= 0.0f) {
                std::snprintf(what, sizeof what,
                              "control segment %zu, from %s to %s, runs %s: the runner only runs forward "
                              "(+z)",
                              i, Vec(g.points[i]).c_str(), Vec(g.points[i + 1]).c_str(),
                              run.z < 0.0f ? "backward" : "sideways or straight up");
            } else if (run.y > run.z) {
                std::snprintf(what, sizeof what,
                              "control segment %zu, from %s to %s, climbs steeper than 45 degrees: a wall "
                              "the runner cannot climb",
                              i, Vec(g.points[i]).c_str(), Vec(g.points[i + 1]).c_str());
            } else {
                continue;
            }
            SegmentError(segment, what);
        }
        Folds(segment);
    }

    void Folds(SolidRoad& segment) {
        // Works on a copy of the points and `smooth`, so building the centre line here leaves the
        // segment's own geometry as it was.
        RoadGeometry geometry;
        geometry.smooth = segment.Geometry().smooth;
        geometry.points = segment.Geometry().points;
        geometry.CalculateEvenlySpacedPoints();
        for (const CentreLineFold& f : FindCentreLineFolds(geometry)) {
            char what[200];
            std::snprintf(what, sizeof what,
                          "the centre line folds back near control point %d %s (turns %.0f degrees at once; "
                          "smooth %g): keep smooth between 0.05 and 0.45 and control segments at least 2 "
                          "units long",
                          f.controlPoint, Vec(geometry.points[static_cast<size_t>(f.controlPoint)]).c_str(),
                          static_cast<double>(f.degrees), static_cast<double>(geometry.smooth));
            SegmentError(segment, what);
        }
    }

    // Each segment starts where the one before ends, facing along its last control segment (what
    // Road.ValidateLevelPart, and so `roadtool chain`, makes of them): otherwise the road has a gap
    // or a step the runner falls through.
    void Chained(const std::vector<SolidRoad*>& segments) {
        // Starts at 1 because the first segment has none before it and may stand anywhere.
        for (size_t i = 1; i < segments.size(); ++i) {
            const SolidRoad& before = *segments[i - 1];
            const engine::Transform* t = segments[i]->transform();
            // A segment with fewer than two points has no end to chain to, and Segment has already
            // reported it.
            if (before.Geometry().points.size() < 2) continue;
            const glm::vec3 at = before.EndPoint();
            const glm::quat facing = engine::LookRotation(before.OutDirection(), engine::kUp);
            // Rotations are compared by where they send forward and up, because a quaternion and
            // its negative are the same rotation yet differ in every component. The limit is
            // tight: a yaw of 0.01 degrees moves forward by about 0.00017 and fails.
            const bool placed =
                glm::length(t->Position() - at) <= 1e-3f &&
                glm::length(t->Rotation() * engine::kForward - facing * engine::kForward) < 1e-4f &&
                glm::length(t->Rotation() * engine::kUp - facing * engine::kUp) < 1e-4f;
            if (placed) continue;
            ++problems_;
            Error("/" + segments[i]->gameObject()->Path() + ".position",
                  "not chained: the segment does not start where the one before ends (run roadtool chain " +
                      file_ + ")");
        }
    }

    // The finale starts on the road's last sample: a finish line elsewhere is run past or never met.
    void FinishAtRoadEnd(SolidRoad& last, engine::GameObject* finish) {
        const glm::vec3 end = last.EndPoint();
        const glm::vec3 at = finish->transform()->Position();
        // Half a unit of slack in any direction, height included: with the end at z = 120, a line
        // at 120.4 passes and one at 120.6 does not.
        if (glm::length(end - at) > 0.5f)
            Error("/" + finish->Path() + ".position",
                  "the finish line stands at " + Vec(at) + ", not at the road's end " + Vec(end));
    }

    void RunnerOnRoad(const std::vector<SolidRoad*>& segments) {
        const float start = RunnerFrame(segments.front()->transform()->TransformPoint(
                                            segments.front()->Geometry().points.front()))
                                .z;
        const float end = RunnerFrame(segments.back()->EndPoint()).z;
        const glm::vec3 at = RunnerFrame(runner_->transform()->Position());
        // The start counts as on the road and the end does not: on a road from z = 0 to 120, a
        // runner at 0 passes and one at 120 is refused. Only z is compared here.
        if (at.z < start || at.z >= end) {
            char what[160];
            std::snprintf(what, sizeof what, "the runner starts at z = %g, off the road (z = %g to %g)",
                          static_cast<double>(at.z), static_cast<double>(start), static_cast<double>(end));
            Error("/" + runner_->gameObject()->Path() + ".position", what);
        }
    }

    void RunnerSettings(PlayerController& runner) {
        const std::string where = "/" + runner.gameObject()->Path() + ":PlayerController.";
        char what[200];
        // Equal values pass and leave a band of exactly 0.
        if (runner.radius > runner.roadWidth) {
            std::snprintf(what, sizeof what,
                          "%g is wider than roadWidth %g: the runner would have no band to steer in",
                          static_cast<double>(runner.radius), static_cast<double>(runner.roadWidth));
            Error(where + "radius", what);
        }
        // Time to rise and fall back to the launch height: velocity 5 and gravity 10 give 1 s.
        const float jump = 2.0f * runner.jumpVelocity / runner.jumpGravity;
        // Written as a negated test so that NaN fails as well. Zero gravity gives infinity, or NaN
        // when the velocity is also zero, and both are refused.
        if (!(jump <= kCheckMaxJumpSeconds)) {
            std::snprintf(
                what, sizeof what,
                "a jump lasts %g s (2 x jumpVelocity %g / jumpGravity %g), more than the cap of %g s",
                static_cast<double>(jump), static_cast<double>(runner.jumpVelocity),
                static_cast<double>(runner.jumpGravity), static_cast<double>(kCheckMaxJumpSeconds));
            Error(where + "jumpGravity", what);
        }
    }

    std::string file_;
    // A reference to the caller's result, which must outlive the checker.
    LevelCheck& result_;
    PlayerController* runner_ = nullptr;
    int problems_ = 0;  // of the road's shape: the checks that walk it assume a sound one
};

}  // namespace

LevelCheck CheckLevelTemplate(const std::string& file, engine::GameObject& root) {
    LevelCheck result;
    // The checker lasts for this one statement and writes straight into `result`, so there is
    // nothing to collect afterwards.
    Checker(file, result).Tree(&root);
    return result;
}

LevelCheck CheckLevel(const std::string& assetPath) {
    LevelCheck result;
    const std::string file = assetPath + ".json";

    // Exactly the game's loading, with the loader's own error lines kept as the findings.
    engine::Prefab::ClearCache();
    std::shared_ptr<engine::Prefab> level;
    {
        // The block ends the capture before the tree is checked. Those errors are logged too, but
        // they come back through `tree.errors` and are added from there.
        engine::LogCapture capture;
        level = engine::Prefab::Load(assetPath);
        for (const engine::LogLine& line : capture.Lines())
            if (line.level == engine::LogLevel::Error) result.errors.push_back(line.text);
    }
    // An included prefab that fails is named once by the reader and once by the includer.
    std::vector<std::string> unique;
    // Keeps the first of each identical line and the order they came in: A, B, A becomes A, B.
    for (std::string& e : result.errors)
        if (std::find(unique.begin(), unique.end(), e) == unique.end()) unique.push_back(std::move(e));
    result.errors = std::move(unique);
    if (!level) {
        // Makes sure a failed load never returns an empty list, which ok() would read as a pass.
        if (result.errors.empty()) result.errors.push_back(file + ": /: does not load");
        return result;
    }
    // `level` holds the prefab while its tree is walked. A template that loaded but logged errors
    // is still checked, so both kinds of finding are returned together.
    LevelCheck tree = CheckLevelTemplate(file, *level->Root());
    for (std::string& e : tree.errors)
        result.errors.push_back(std::move(e));
    engine::Prefab::ClearCache();
    return result;
}

}  // namespace RoadCreator
