#pragma once
// What the runner met on this run, for the run report: track objects consumed, by type.
#include <map>
#include <string>
#include <string_view>

class RunStats {
  public:
    using Counts = std::map<std::string, int, std::less<>>;

    // A track object of this type ("TallGate", "Gem"...) was consumed.
    static void Taken(std::string_view type);
    static void Reset();
    static int Count(std::string_view type);
    static int Total();
    static const Counts& All();
};
