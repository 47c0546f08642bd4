/*
 * Checks that entries appended to a named list of the run report come back in order, alone and
 * within the full JSON.
 */
#include <gtest/gtest.h>

#include "platform/engine/run_report.h"

TEST(RunReport, ListsKeepTheirEntriesInOrderAndTheWholeReportHoldsThem) {
    // The report is static state that outlives a test, so the keys used here are cleared at the
    // end as well.
    engine::RunReport::Clear("test.list");
    engine::RunReport::Set("test.value", 3);
    for (int i = 0; i < 3; ++i)
        engine::RunReport::Append("test.list", {{"n", i}, {"name", "entry"}});
    EXPECT_EQ(engine::RunReport::Count("test.list"), 3u);
    EXPECT_EQ(engine::RunReport::Count("test.none"), 0u);
    const nlohmann::json full = engine::RunReport::Full();
    EXPECT_EQ(full["test.value"], 3);
    ASSERT_EQ(full["test.list"].size(), 3u);
    EXPECT_EQ(full["test.list"][2]["n"], 2);
    EXPECT_EQ(engine::RunReport::List("test.list"), full["test.list"]);
    engine::RunReport::Clear("test.list");
    engine::RunReport::Clear("test.value");
    EXPECT_FALSE(engine::RunReport::Full().contains("test.list"));
}
