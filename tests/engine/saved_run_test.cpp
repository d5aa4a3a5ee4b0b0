// A saved project reproduces the run the session made: the same series, byte for byte, from the
// desktop's settings and from the file they were saved to.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/run/calculation.h"
#include "graphs/graph_commands.h"
#include "graphs/graph_kind.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/interaction_setup.h"
#include "setup/project_commands.h"
#include "setup/setup_commands.h"
#include "setup/square_structure.h"
#include "setup/wavepacket_setup.h"
#include "support/scripted_graph_dialogs.h"
#include "support/scripted_project_dialogs.h"
#include "support/scripted_setup_dialogs.h"
#include "support/temp_dir.h"

namespace {

// One program: its project, run state, documents and dialogs, writing series into `folder`.
struct Program {
    explicit Program(const std::string& folder) : engine(project, run, documents, graphs, folder) {}
    Project project;
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs graphs;
    ScriptedSetupDialogs dialogs;
    ScriptedProjectDialogs projectDialogs;
    ProjectCommandState state;
    // Members are built in declaration order, so engine comes after what its constructor takes,
    // and setup after engine and dialogs. Destruction runs in reverse: an ending EngineContext
    // takes its listener out of documents, which must still exist then.
    EngineContext engine;
    SetupContext setup = SetupCommands(engine, dialogs);

    // "New current..." at 10000 Å over 5000 fs with the series j, then Run to the end.
    void runCurrentSeries() {
        graphs.replies.push_back(enter(CurrentGraphValues{10000, 5000, "J", "j"}));
        run.graphRequest = RequestCode(GraphKind::Current);
        GraphCommandContext commands = GraphCommands(engine);
        NewGraph(commands, GraphKind::Current);
        // A failed ASSERT returns from this function only; the calling test carries on.
        ASSERT_TRUE(OnRun(engine));
        // The series is computed on a worker thread, so its error text and files are final only
        // after this wait.
        WaitForWorker(engine);
        ASSERT_EQ(engine.workerError, "");
        OnQuit(engine);
    }
};

using Session = std::function<void(Program&)>;

// "same", or the first line where two texts part.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) {
        return "same";
    }
    // Ends at the first differing byte, or at the shorter length when one text is a prefix of the
    // other. For "ab\ncd" and "ab\nce" it stops at 4, one newline lies before it, and the line is
    // 2.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const std::size_t line = std::count(a.begin(), a.begin() + static_cast<long>(at), '\n') + 1;
    const auto lineAt = [at](const std::string& text) {
        // The search starts one byte before the difference, so a difference at a newline shows the
        // line that newline ends, not the next one.
        const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        // On a last line without a newline, find gives npos and substr stops at the end of the
        // text.
        return text.substr(from, text.find('\n', from) - from);
    };
    return "line " + std::to_string(line) + ": " + lineAt(a) + " | " + lineAt(b);
}

void oneBarrier(Program& p) {
    // Replies are queued before the command that asks for them; here two region pages are accepted
    // as offered.
    p.dialogs.okUnchanged<RegionPageValues>(2);
    BuildSquareStructure(p.setup, StructureKind::Barrier, 5);
}

void travelling(Program& p, double centerAng, double widthAng, double energyEv) {
    p.dialogs.okWith<TravelingPacketValues>([=](TravelingPacketValues& v) {
        v.centerAng = centerAng;
        v.widthAng = widthAng;
        // Equal start and stop leave a single packet energy, so the run has one case and writes
        // one case file, j1.zel.
        v.eStartEv = v.eStopEv = energyEv;
    });
    SetTravelingPacket(p.setup);
}

// The session of the report: "&1 Barrier...", Traveling at 0.05 eV, everything else as at
// start-up.
void reportedSession(Program& p) {
    oneBarrier(p);
    travelling(p, 7000, 550, 0.05);
}

// Every setup dialog of a one-barrier run, each with more digits than the file keeps.
void everyDialog(Program& p) {
    // A session that computed with digits the file drops could part from the reopened run, which
    // has only the saved ones.
    p.dialogs.okWith<ResolutionValues>([](ResolutionValues& v) {
        v.dzAng = 4.00000123456;
        v.dtFs = 4.99999876543;
    });
    SetResolution(p.setup);
    p.dialogs.okWith<DefaultSettingsValues>([](DefaultSettingsValues& v) {
        v.defaults.barrierWidth = 150.123456789;
        v.defaults.wellDepth = 0.0251234567;
        v.defaults.barrierMass = 0.0921234567;
        v.defaults.wellMass = 0.0671234567;
        v.defaults.boundary = 10000.1234567;
        v.defaults.transport = 200.123456789;
    });
    // Defaults go in before the barrier is built, because its pages are accepted unchanged and
    // could not offer defaults set later.
    SetDefaultSettings(p.setup);
    oneBarrier(p);
    p.dialogs.okWith<AppliedVoltageValues>([](AppliedVoltageValues& v) {
        v.startV = v.stopV = 0.00123456789;
        v.stepV = 1;
    });
    SetAppliedVoltage(p.setup);
    p.dialogs.okWith<PhononValues>([](PhononValues& v) {
        v.epStartEv = v.epStopEv = 0.0362123456;
        v.epStepEv = 0.001;
        v.temperatureK = 300.123456789;
    });
    SetPhononInteraction(p.setup);
    travelling(p, 7000.12345678, 550.123456789, 0.0501234567);
}

}  // namespace

TEST(SavedRun, ReopeningTheSavedProjectRunsTheSameSeries) {
    const std::pair<const char*, Session> sessions[] = {
        {"the reported session", reportedSession},
        {"every dialog", everyDialog},
    };
    for (const auto& [name, session] : sessions) {
        SCOPED_TRACE(name);
        // Separate folders keep the second run from replacing the files it is compared with.
        TempDir made;
        TempDir again;
        std::string saved;
        {
            Program desktop(made.path().string());
            session(desktop);
            // The streamed text is evaluated only on failure, so front() is not called on an empty
            // list.
            ASSERT_TRUE(desktop.dialogs.messages.empty()) << desktop.dialogs.messages.front();
            desktop.runCurrentSeries();
            desktop.projectDialogs.files.push_back(made.file("cur.prj"));
            desktop.projectDialogs.notes.push_back("saved");
            // Saving after the run stores the project as the run left it. Only the file's path
            // leaves this block.
            SaveProject(desktop.project, desktop.projectDialogs, desktop.state);
            saved = made.file("cur.prj");
        }
        Program reopened(again.path().string());
        OpenProject(reopened.engine, reopened.projectDialogs, reopened.state, saved);
        ASSERT_TRUE(reopened.projectDialogs.messages.empty());
        ASSERT_TRUE(reopened.project.hasStructure());
        // The same graph is entered again, leaving the settings' route through the file as the
        // difference between the runs.
        reopened.runCurrentSeries();
        for (const char* file : {"j.zel", "j1.zel"}) {
            // Comparing the summary with "same" makes a failure print one line of each file
            // instead of both series.
            EXPECT_EQ(
                firstDifference(readFileBytes(again.file(file)), readFileBytes(made.file(file))),
                "same")
                << file;
        }
    }
}
