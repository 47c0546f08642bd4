#pragma once
// The finish line. For now only its stop request, which the dying body raises.
class FinishLine {
  public:
    // Set by Stop(); the finish line reads and clears it once per frame.
    static bool stop;
    // Sets stop and writes "Stop" to the error log.
    static void Stop();
};
