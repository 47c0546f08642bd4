/*
 * Appends each advert outcome to the run report under "ads", with the kind written as its name.
 */
#include "ads/ads_report.h"

#include "platform/engine/run_report.h"

namespace AdsReport {

void Add(engine::AdKind kind, double time, const char* outcome) {
    engine::RunReport::Append("ads",
                              {{"kind", engine::AdKindName(kind)}, {"time", time}, {"outcome", outcome}});
}

}  // namespace AdsReport
