#pragma once
// The runner's part of the --report summary: sizes, death, the forward distance run, what it
// took on the road by type, and the gems earned.
class PlayerController;

// Sets the report's "runner" object from this controller and the first body below it.
void ReportRunner(const PlayerController& controller);
