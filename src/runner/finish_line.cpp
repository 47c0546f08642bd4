#include "runner/finish_line.h"

#include "platform/engine/runtime.h"
#include "platform/log/log.h"

bool FinishLine::stop = false;

namespace {
const bool kReset [[maybe_unused]] = (engine::Runtime::OnReset([] { FinishLine::stop = false; }), true);
}

void FinishLine::Stop() {
    stop = true;
    engine::Log::Error("Stop");
}
