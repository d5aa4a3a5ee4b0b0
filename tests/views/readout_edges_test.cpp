// A right click at the left edge of a time graph: the window of samples searched for extrema
// starts at sample 1; sample 0 of the array (before the first time) is never read.

#include <gtest/gtest.h>

#include "view_docs.h"
#include "views/readouts.h"

namespace {

TEST(ReadoutEdges, RightClickAtTheLeftEdgeOfATimeGraphSearchesFromSampleOne) {
    // 65 samples: one sample each side of the clicked one; sample 1 is under the left edge.
    for (const GraphKind kind : {GraphKind::Charge, GraphKind::Current, GraphKind::Centre}) {
        SCOPED_TRACE(kind);
        auto doc = timeGraph(kind, [](long long j) { return 1.0 + static_cast<double>(j); });
        doc->m_pSeries[0] = -7;  // below every sample: read only by a window reaching index 0
        EXPECT_EQ(
            RightClickText(*doc, stoppedRun(), kColumnWidth, kPlotHeight, 22, kPlotHeight / 2),
            "Minima (Time: 1 fs, 2)   Maxima (Time: 2 fs, 3)");
    }
}

}  // namespace
