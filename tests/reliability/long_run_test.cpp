// A long calculation: 200 short cases through the worker while the test's own thread, standing
// for the user interface, keeps opening and closing graphs. Under ThreadSanitizer it must raise no
// report and under LeakSanitizer leave no leak; in a build without sanitizers the heap in use must
// not grow from case to case.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/run/calculation.h"
#include "engine/run/structure_refresh.h"
#include "graphs/graph_kind.h"
#include "model/units.h"
#include "support/one_barrier.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// The sanitizers replace malloc, so glibc's heap statistics say nothing under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZELMORA_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define ZELMORA_TEST_SANITIZED 1
#endif
#endif
#ifndef ZELMORA_TEST_SANITIZED
#define ZELMORA_TEST_SANITIZED 0
#endif

namespace {

constexpr int kCases = 200;

// Every new region graph gets the same values: the charge on the whole grid over 100 fs.
class RegionGraphAnswers : public ScriptedMessages, public GraphDialogs {
  public:
    RegionGraphValues values;
    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues&) override {
        ADD_FAILURE() << "unexpected density dialog";
        return std::nullopt;
    }
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues&) override {
        return values;
    }
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues&) override {
        ADD_FAILURE() << "unexpected current dialog";
        return std::nullopt;
    }
    std::optional<SpectrumGraphValues> newSpectrumGraph(const SpectrumGraphValues&) override {
        ADD_FAILURE() << "unexpected spectrum dialog";
        return std::nullopt;
    }
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues&) override {
        ADD_FAILURE() << "unexpected print dialog";
        return std::nullopt;
    }
};

// The one-barrier structure with leads of 1000 Å instead of 10000 Å and a narrow packet, over a
// bias sweep of kCases values: each case takes some tens of steps on a grid of 640 points.
Project shortBarrierProject() {
    Project p = oneBarrierProject();
    const double z[] = {0, 1000, 1200, 1350, 1550, 2550};
    for (int r = 1; r <= 5; ++r) {
        p.regions[static_cast<std::size_t>(r)].z = z[r];
    }
    p.e1Center = 600 * units::kAngstromToMetres;
    p.e1Width = 100 * units::kAngstromToMetres;
    p.voltStart = 0;
    p.voltStep = 1e-4;
    p.voltStop = (kCases - 1) * 1e-4;
    return p;
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

}  // namespace

TEST(LongRunThreads, TwoHundredCasesWhileGraphsOpenAndClose) {
    Project project = shortBarrierProject();
    RunState run;
    DocumentList documents;
    RegionGraphAnswers dialogs;
    TempDir folder;
    EngineContext context{project, run, documents, dialogs, folder.path().string()};
    ASSERT_TRUE(RefreshEntireStructure(context));
    const double gridEnd = run.gridPoints * project.dz * units::kMetresToAngstrom;
    dialogs.values = RegionGraphValues{0, gridEnd, 100, "Q", ""};
    GraphCommandContext commands = GraphCommands(context);
    CZelDoc& kept = NewGraph(commands, GraphKind::Charge);

    // The worker samples the heap at the first feed of cases 2, 50, 100, 150 and 200; the first
    // case also allocates what every later one reuses. At most one extra graph of some hundred
    // bytes is open at a sample.
    std::mutex heapMutex;
    std::vector<std::size_t> heap;
    int sampledCase = 0;
    context.feed.redraw = [&](const CZelDoc& doc) {
        const int k = run.caseIndex;
        if (ZELMORA_TEST_SANITIZED || &doc != &kept || run.step != 0 || k == sampledCase ||
            (k != 2 && k % 50 != 0)) {
            return;
        }
        sampledCase = k;
        std::lock_guard lock(heapMutex);
        heap.push_back(heapInUse());
    };
    ASSERT_TRUE(OnRun(context));

    // The user interface: one graph opened and closed after another, of two kinds, until the
    // worker has begun its last case.
    int cycles = 0;
    do {
        CZelDoc& extra =
            NewGraph(commands, cycles % 2 == 0 ? GraphKind::Charge : GraphKind::Centre);
        EXPECT_TRUE(CloseGraph(documents, context.hold, extra));
        ++cycles;
    } while (run.caseIndex < kCases && run.moreCases == 1);
    WaitForWorker(context);
    EXPECT_EQ(context.workerError, "");
    EXPECT_EQ(run.caseIndex, kCases);
    EXPECT_EQ(run.moreCases, 0);
    EXPECT_EQ(documents.documents.size(), 2u);  // the entire structure and the kept charge graph
    {
        std::lock_guard lock(kept.m_mutex);
        // The last case's charge on the whole grid: the packet's norm.
        ASSERT_GE(kept.m_pSeries.size(), 2u);
        EXPECT_NEAR(kept.m_pSeries[1], 1.0, 1e-9);
    }
    EndCalculation(context);
    EXPECT_TRUE(run.psi1.empty());

    std::printf("%d graphs opened and closed during %d cases of %d steps\n", cycles, kCases,
                run.step.load());
    if (!ZELMORA_TEST_SANITIZED) {
        std::lock_guard lock(heapMutex);
        ASSERT_EQ(heap.size(), 5u);
        // One case's grid arrays alone are some tens of kilobytes, so a leak of any of them per
        // case would add megabytes over the 160 cases sampled; 64 KiB leaves room for the
        // allocator's own caches.
        const auto [low, high] = std::minmax_element(heap.begin(), heap.end());
        EXPECT_LE(*high - *low, 64u * 1024u) << "heap in use at the samples grew";
        for (std::size_t k = 0; k < heap.size(); ++k) {
            std::printf("heap in use at sample %zu: %zu bytes\n", k, heap[k]);
        }
    }
}
