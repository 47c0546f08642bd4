#pragma once
// What a level template must be to be played, asked by the game when a template loads and by
// `roadtool check` before it ships: it loads with the game's own loader; it has a road, a finish
// line at the road's end, a player loader and a runner standing on the road; every segment is
// within the build caps (RoadGeometry), chained to the one before, and carries the runner forward
// (+z, no control segment shorter than a sample step, none climbing steeper than 45 degrees, none
// leaving the runner's band); every calculation string evaluates for every size a runner can have;
// the runner's settings leave it a band to steer in and jumps that land; and no segment's centre
// line folds back on itself (the corner rounding doubles back when `smooth` is 0 or 0.5 on inner
// control segments, or when a control segment is too short for its corners: the slab folds and
// elements placed there face backwards).
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace RoadCreator {

class RoadGeometry;

// The sizes a runner can have, in hundredths: from just above the height that kills (0.10) to the
// largest a long run of bonuses reaches.
inline constexpr int kCheckSizeMin = 11;
inline constexpr int kCheckSizeMax = 800;
// The longest jump a kicker may give (2 x jumpVelocity / jumpGravity); the kit's lasts 1 s.
inline constexpr float kCheckMaxJumpSeconds = 10.0f;

// Where a centre line folds back: the control point nearest the fold and how far it turns.
struct CentreLineFold {
    int controlPoint = 0;
    float degrees = 0;  // turn between consecutive steps; 180 for a straight stretch run backwards
};

// Folds of a built centre line (CalculateEvenlySpacedPoints done): consecutive steps turning by
// more than 90 degrees, or a straight stretch running against its control segment. One entry per
// control point at most.
std::vector<CentreLineFold> FindCentreLineFolds(const RoadGeometry& geometry);

// The first size (in hundredths, kCheckSizeMin..kCheckSizeMax) for which the calculation string
// does not evaluate to a finite number, with the evaluator's error; 0 when it evaluates for all.
int FirstFailingSize(const std::string& calculation, std::string& error);

struct LevelCheck {
    std::vector<std::string> errors;  // "Levels/L.json: /L/Road/Seg1:SolidRoad.points: ..."
    bool ok() const { return errors.empty(); }
};

// A loaded template (the game checks the tree it is about to clone); file names it in the lines
// ("Levels/Level01.json"). Each line is also logged as an error.
LevelCheck CheckLevelTemplate(const std::string& file, engine::GameObject& root);

// assetPath as the game names templates ("Levels/Level01"): loads it from engine::Assets::Root()
// as the game does (the loader's lines are findings too) and checks it.
LevelCheck CheckLevel(const std::string& assetPath);

}  // namespace RoadCreator
