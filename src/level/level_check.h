#pragma once
// What `roadtool check` asks of a level template before it ships: it loads with the game's own
// loader, its roads are chained, it has a finish line and a player loader, every calculation
// string evaluates for every size a runner can have, and no segment's centre line folds back on
// itself (the corner rounding doubles back when `smooth` is 0 or 0.5 on inner control segments,
// or when a control segment is too short for its corners: the slab folds and elements placed
// there face backwards).
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace RoadCreator {

class RoadGeometry;

// The sizes a runner can have, in hundredths: from just above the height that kills (0.10) to the
// largest a long run of bonuses reaches.
inline constexpr int kCheckSizeMin = 11;
inline constexpr int kCheckSizeMax = 800;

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

// assetPath as the game names templates ("Levels/Level01"), read from engine::Assets::Root().
LevelCheck CheckLevel(const std::string& assetPath);

}  // namespace RoadCreator
