// A time graph read at a finer time step than its file's: every current sample takes the file
// sample nearest its time, and the first ones, nearer time 0 than the first file sample, take
// that first sample (the file holds nothing before it).

#include <gtest/gtest.h>

#include "graphs/graph_reader.h"
#include "support/scripted_messages.h"

namespace {

TEST(TimeResampling, AFinerTimeStepReadsTheFirstFileSampleForTheEarliestSamples) {
    // Written with dt 5 fs over 25 fs (samples 1..5), read with dt 1 fs (samples 1..25).
    const std::string text = "t\tJ(t)\t5\t0\t25\t0\t0\n0\t1\n0\t2\n0\t3\n0\t4\n0\t5\n";
    GraphRunInfo run;
    run.gridPoints = 300;
    run.dz = 4e-10;
    run.dt = 1e-15;
    ScriptedMessages messages;
    CZelDoc doc;
    ReadGraphTexts(
        doc, "g", "g.zel", [&](const std::string& name) { return name == "g.zel" ? text : ""; },
        run, messages);
    EXPECT_TRUE(messages.messages.empty());
    // Sample i at i fs takes file sample round(i / 5), at least 1.
    const std::vector<double> expected = {0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
                                          3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5};
    EXPECT_EQ(doc.m_pSeries, expected);
}

}  // namespace
