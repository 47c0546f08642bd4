#pragma once
// The levels' part of the --report summary: one entry per level played, written when its result
// screen comes up, and the saved progress as it stands after each level.
namespace LevelReport {

// Appends to "levels": level, template, won, gems, tall, weight, power, boss, seconds.
void Record();
// Sets "profile": coins, level, skinProgress, currentSkin.
void Profile();

}  // namespace LevelReport
