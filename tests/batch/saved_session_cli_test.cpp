// zelmora-cli run of a project the desktop saved writes the series the desktop's run wrote.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "engine/run/calculation.h"
#include "graphs/graph_commands.h"
#include "graphs/graph_kind.h"
#include "setup/project_commands.h"
#include "setup/setup_commands.h"
#include "setup/square_structure.h"
#include "setup/wavepacket_setup.h"
#include "support/scripted_graph_dialogs.h"
#include "support/scripted_project_dialogs.h"
#include "support/scripted_setup_dialogs.h"
#include "support/temp_dir.h"

TEST(SavedSessionCli, TheSavedProjectRunsAsTheSessionThatSavedIt) {
    TempDir desktopFolder;
    TempDir cliFolder;
    const std::string saved = desktopFolder.file("cur.prj");
    {
        // "&1 Barrier...", Traveling at 0.05 eV, "New current..." with the series j, Run, Save
        // Project as cur.prj.
        Project project;
        RunState run;
        DocumentList documents;
        ScriptedGraphDialogs graphs;
        ScriptedSetupDialogs dialogs;
        EngineContext engine(project, run, documents, graphs, desktopFolder.path().string());
        SetupContext setup = SetupCommands(engine, dialogs);
        // Scripted answers are queued before the command that asks for them; here two region pages
        // are accepted as they stand.
        dialogs.okUnchanged<RegionPageValues>(2);
        BuildSquareStructure(setup, StructureKind::Barrier, 5);
        // Equal start and stop energies leave a single energy to run, so the series consists of
        // j.zel and the one case file j1.zel.
        dialogs.okWith<TravelingPacketValues>(
            [](TravelingPacketValues& v) { v.eStartEv = v.eStopEv = 0.05; });
        SetTravelingPacket(setup);
        // The same 10000, 5000 and "j" must appear in the --current option below, or the two runs
        // would compute different series.
        graphs.replies.push_back(enter(CurrentGraphValues{10000, 5000, "J", "j"}));
        run.graphRequest = RequestCode(GraphKind::Current);
        GraphCommandContext commands = GraphCommands(engine);
        NewGraph(commands, GraphKind::Current);
        ASSERT_TRUE(OnRun(engine));
        // The worker has to finish before the session quits and the project is saved, so that the
        // desktop's series is complete when it is compared.
        WaitForWorker(engine);
        OnQuit(engine);
        ScriptedProjectDialogs projectDialogs;
        ProjectCommandState state;
        projectDialogs.files.push_back(saved);
        projectDialogs.notes.push_back("current");
        // The project is saved after the run, so the command line starts from the state the
        // finished session left behind.
        SaveProject(project, projectDialogs, state);
    }
    const CliOutcome cli = runCli(
        {"run", saved, "--out", cliFolder.path().string(), "--quiet", "--current", "10000:5000:j"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const auto made = folderFiles(desktopFolder.path().string());
    const auto again = folderFiles(cliFolder.path().string());
    // The folders are not compared as a whole, because the desktop's also holds cur.prj.
    for (const char* file : {"j.zel", "j1.zel"}) {
        ASSERT_EQ(made.count(file), 1u) << file;
        ASSERT_EQ(again.count(file), 1u) << file;
        // EXPECT_TRUE on the comparison keeps a failure short: it names the file instead of
        // printing both contents.
        EXPECT_TRUE(made.at(file) == again.at(file)) << file << " differs";
    }
}
