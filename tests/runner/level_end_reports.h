#pragma once
// Counts what the runner's pieces report to the level session above them (a body's death, a
// finale's end) while it lives; the session's own hooks stand aside meanwhile.
#include "runner/finish_line.h"
#include "runner/player.h"

class LevelEndReports {
  public:
    LevelEndReports() : death_(Player::deathReport), finale_(FinishLine::finaleReport) {
        deaths = finales = 0;
        Player::deathReport = [](const Player&) { ++deaths; };
        FinishLine::finaleReport = [](const Player*) { ++finales; };
    }
    ~LevelEndReports() {
        Player::deathReport = death_;
        FinishLine::finaleReport = finale_;
    }
    LevelEndReports(const LevelEndReports&) = delete;
    LevelEndReports& operator=(const LevelEndReports&) = delete;

    static inline int deaths = 0;
    static inline int finales = 0;

  private:
    void (*death_)(const Player&);
    void (*finale_)(const Player*);
};
