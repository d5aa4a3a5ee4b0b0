// `--density FROM:TO:COMPONENT` on a project with scattering, where the channels differ: each
// density graph the options make follows its own channel during the run, and the three channels
// add up to the total.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "batch/batch_fixture.h"
#include "batch/cli_args.h"
#include "batch/session.h"
#include "graphs/graph_kind.h"
#include "model/units.h"
#include "support/status_assertions.h"
#include "support/temp_dir.h"

namespace {

// One case of the double barrier with phonons scattering in the well.
std::string scatteringProject(const TempDir& dir) {
    Project p = doubleBarrierProject(0.1, 0.1);
    p.interaction = Interaction::phonon;
    p.epStart = p.epStop = 0.0362 * units::kEvToJoules;
    p.epStep = 0.001 * units::kEvToJoules;
    p.strengths[4] = RegionStrength{0.05, 1, 0.05};
    const std::string path = dir.file("phonons.prj");
    saveProject(p, path);
    return path;
}

TEST(DensityComponents, EachGraphFollowsItsChannelOnAProjectWithScattering) {
    TempDir dir;
    const std::string project = scatteringProject(dir);
    std::string error;
    // The charge graph's 2000 fs set the length of the case.
    const auto command = ParseCliArguments(
        {"run", project, "--density", "0:12288:0", "--density", "0:12288:1", "--density",
         "0:12288:2", "--density", "0:12288:total", "--charge", "6288:12288:2000:q"},
        error);
    ASSERT_TRUE(command) << error;
    ProjectSource source;
    const Status read = ReadProjectSource(project, source);
    ASSERT_TRUE(read) << read.message;
    Session s(source, dir.path().string());
    ASSERT_TRUE(Succeeded(OpenSession(s)));
    ASSERT_TRUE(Succeeded(MakeGraphs(s, command->run.graphs)));
    std::vector<const CZelDoc*> densities;
    for (const auto& doc : s.documents.documents) {
        if (doc->m_nKind == GraphKind::Density && doc->m_szTag != kEntireStructureTag) {
            densities.push_back(doc.get());
        }
    }
    ASSERT_EQ(densities.size(), 4u);
    // The dialog's components: 1 "| 0 >", 2 "| 1 >", 0 "| 2 >", 3 total.
    const int components[] = {1, 2, 0, 3};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(densities[k]->m_nComponent, components[k]) << "graph " << k + 1;
    }

    // The four graphs as last drawn, at the end of the case: the packet has met the barriers.
    std::vector<std::vector<double>> channel(4);
    s.context.feed.redraw = [&](const CZelDoc& doc) {
        const auto place = std::find(densities.begin(), densities.end(), &doc);
        if (place == densities.end()) {
            return;
        }
        std::lock_guard lock(doc.m_mutex);
        channel[static_cast<std::size_t>(place - densities.begin())] = doc.m_pDensity;
    };
    ASSERT_TRUE(OnRun(s.context));
    WaitForWorker(s.context);
    EXPECT_EQ(s.context.workerError, "");
    EndCalculation(s.context);

    ASSERT_FALSE(channel[3].empty());
    for (const auto& values : channel) {
        ASSERT_EQ(values.size(), channel[3].size());
    }
    double own = 0;
    double absorbed = 0;
    double emitted = 0;
    for (std::size_t i = 0; i < channel[3].size(); ++i) {
        own += channel[0][i];
        absorbed += channel[2][i];
        emitted += channel[1][i];
        const double sum = channel[0][i] + channel[1][i] + channel[2][i];
        EXPECT_NEAR(sum, channel[3][i], 1e-12 * channel[3][i]) << "point " << i;
    }
    // The packet stays mostly in its own channel; the scattering has filled the other two.
    EXPECT_GT(own, 10 * (absorbed + emitted));
    EXPECT_GT(absorbed, 0);
    EXPECT_GT(emitted, 0);
}

}  // namespace
