#pragma once
// The executable's own count of heap allocations (global operator new), for the per-frame figure
// of --report. C allocations (SDL, the GL driver) do not pass through here.
#include <cstdint>

namespace alloc_hook {

// Allocations made by every thread since the process started.
uint64_t Count();

}  // namespace alloc_hook
