// Damaged and hostile files for the three readers: the project file, the graph file and the
// structure import. Every row runs in a world with a refreshed one-barrier project, its "Entire
// Structure" graph and a charge graph read from a file. A row either expects one exact message
// and the world exactly as it was, or a read of what the file holds soundly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/run/calculation.h"
#include "engine/run/structure_refresh.h"
#include "graphs/graph_kind.h"
#include "graphs/graph_reader.h"
#include "model/project_file.h"
#include "model/units.h"
#include "setup/structure_import.h"
#include "support/one_barrier.h"
#include "support/scripted_messages.h"
#include "support/scripted_setup_dialogs.h"
#include "support/temp_dir.h"

namespace {

// A word as a message shows it: control bytes as '?'.
std::string shownInMessage(std::string word) {
    for (char& c : word) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return word;
}

enum class Reader { ProjectFile, GraphFile, Import };

// What a document shows; compared before and after a read.
struct DocumentState {
    DocumentKind kind;
    std::string title;
    std::string tag;
    std::vector<double> series;
    std::vector<double> density;
    std::vector<double> potential;
    bool operator==(const DocumentState&) const = default;
};

// Everything a failed read must leave as it was.
struct WorldState {
    std::string projectText;
    StructureForm structureKind = StructureForm::regionTable;
    int regionCount = 0;
    std::size_t regionRows = 0;
    std::size_t strengthRows = 0;
    std::size_t linearRows = 0;
    int gridPoints = 0;
    std::vector<double> potential;
    std::vector<DocumentState> documents;
    bool operator==(const WorldState&) const = default;
};

// The graph commands' dialogs: messages and file dialogs only; no new-graph dialog is expected.
class GraphFileDialogs : public ScriptedMessages, public GraphDialogs {
  public:
    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues&) override {
        return unexpected<DensityGraphValues>();
    }
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues&) override {
        return unexpected<RegionGraphValues>();
    }
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues&) override {
        return unexpected<CurrentGraphValues>();
    }
    std::optional<SpectrumGraphValues> newSpectrumGraph(const SpectrumGraphValues&) override {
        return unexpected<SpectrumGraphValues>();
    }
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues&) override {
        return unexpected<PrintGraphValues>();
    }

  private:
    template <class Values>
    std::optional<Values> unexpected() {
        ADD_FAILURE() << "unexpected new-graph dialog";
        return std::nullopt;
    }
};

struct World {
    Project project = oneBarrierProject();
    RunState run;
    DocumentList documents;
    GraphFileDialogs graphDialogs;
    ScriptedSetupDialogs setupDialogs;
    TempDir folder;
    EngineContext context{project, run, documents, graphDialogs, folder.path().string()};
    int refreshes = 0;
    SetupContext setup{project, run, setupDialogs,
                       [this] {
                           ++refreshes;
                           (void)RefreshEntireStructure(context);
                       },
                       [] {}};

    // `withStructure` false: the import is offered only while no structure exists, so its rows
    // start from a project whose tables have been released (the graphs stay open).
    explicit World(bool withStructure) {
        EXPECT_TRUE(RefreshEntireStructure(context));
        graphDialogs.files.push_back(testDataPath("graph_charge.zel"));
        GraphCommandContext commands = GraphCommands(context);
        EXPECT_NE(OpenGraph(commands), nullptr);
        project.interaction =
            Interaction::photon;  // an import resets it to phonons; a refused one must not
        if (!withStructure) {
            clearStructureTables(project);
        }
    }

    WorldState state() const {
        WorldState s{projectFileText(project),
                     project.structureKind,
                     project.regionCount,
                     project.regions.size(),
                     project.strengths.size(),
                     project.linear.size(),
                     run.gridPoints,
                     run.potential,
                     {}};
        for (const auto& doc : documents.documents) {
            std::lock_guard lock(doc->m_mutex);
            s.documents.push_back({doc->m_nKind, doc->m_szTitle, doc->m_szTag, doc->m_pSeries,
                                   doc->m_pDensity, doc->m_pPotential});
        }
        return s;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> all = graphDialogs.messages;
        all.insert(all.end(), setupDialogs.messages.begin(), setupDialogs.messages.end());
        return all;
    }

    // Opens `path` the way the program does: a project is read and, when the read succeeds, the
    // structure refreshed (a refusal shows its message); a graph file becomes a new document;
    // an import runs the command.
    void open(Reader reader, const std::string& path) {
        switch (reader) {
            case Reader::ProjectFile: {
                ProjectCaseStart start;
                if (readProject(path, project, start)) {
                    const EngineStatus status = RefreshEntireStructure(context);
                    if (!status) {
                        graphDialogs.message(status.message);
                    }
                }
                break;
            }
            case Reader::GraphFile: {
                graphDialogs.files.push_back(path);
                GraphCommandContext commands = GraphCommands(context);
                EXPECT_NE(OpenGraph(commands), nullptr);
                break;
            }
            case Reader::Import:
                setupDialogs.files.push_back(path);
                ImportStructureFile(setup);
                break;
        }
    }
};

// Checks what a row's file made of the world, given the state before, when it reads soundly.
using SoundRead = std::function<void(const World&, const WorldState&)>;

struct BadInput {
    std::string name;
    Reader reader;
    std::string bytes;
    // The one message expected; "{path}" stands for the file's path. Empty: none.
    std::string message;
    // Empty: the world must be exactly as before. Else what the read must have made of the file.
    SoundRead sound;
};

const char* const kImportRefused = "Please set different Quantum Structure.";
const char* const kRowsRefused = "Please set different Linear Potential.";

std::string notImported(const std::string& problem) {
    return "The file {path} " + problem + ". Nothing was imported.";
}

std::string fixture(const std::string& name) {
    return readFileBytes(testDataPath(name));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNumber(const std::string& word) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// One row per numeric field of `file` and per replacement ("nan", "inf"): the field replaced.
// `message` gives the expected message from the field's index among all words of the file.
void addNonFiniteRows(std::vector<BadInput>& rows, Reader reader, const std::string& file,
                      const std::function<std::string(std::size_t word, const char*)>& message) {
    const std::string text = fixture(file);
    std::size_t word = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isBlank(text[end])) {
            ++end;
        }
        if (isNumber(text.substr(i, end - i))) {
            for (const char* bad : {"nan", "inf"}) {
                std::string damaged = text;
                damaged.replace(i, end - i, bad);
                rows.push_back({file + " word " + std::to_string(word) + " " + bad,
                                reader,
                                damaged,
                                message(word, bad),
                                {}});
            }
        }
        ++word;
        i = end;
    }
}

std::vector<BadInput> badInputs() {
    const std::string garbage(
        "\x7f"
        "ELF\x02\x01\x01\x00\xff\xfe\t\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR",
        27);
    const std::string longNumber = "1." + std::string(150, '1');
    const std::string prj = fixture("one_barrier_startup.prj");
    std::vector<BadInput> rows = {
        // The project file: a read that cannot complete changes nothing and shows nothing.
        {"project: empty", Reader::ProjectFile, "", "", {}},
        {"project: binary garbage", Reader::ProjectFile, garbage, "", {}},
        {"project: truncated header",
         Reader::ProjectFile,
         prj.substr(0, prj.find("space") + 9),
         "",
         {}},
        {"project: negative region count",
         Reader::ProjectFile,
         replaced(prj, "region\t\t5", "region\t\t-5"),
         "",
         {}},
        {"project: huge region count",
         Reader::ProjectFile,
         replaced(prj, "region\t\t5", "region\t\t2147483647"),
         "",
         {}},
        {"project: number too long", Reader::ProjectFile,
         replaced(prj, "space\t\t\t4", "space\t\t\t" + longNumber), "",
         [](const World& w, const WorldState&) {
             // Read in full, then held as the project file keeps it (six digits): the grid is
             // rebuilt at 1.11111 Å.
             EXPECT_DOUBLE_EQ(w.project.dz, 1.11111e-10);
             EXPECT_EQ(w.run.gridPoints, static_cast<int>(20550 / 1.11111 + 0.5));
         }},
        {"project: falling positions", Reader::ProjectFile,
         replaced(replaced(prj, "3\t\t10350\t\t0.025", "3\t\t10100\t\t0.025"), "3\t\t10350\t\t0.05",
                  "3\t\t10100\t\t0.05"),
         "Positions must rise from region to region: region 2 ends at 10200 Å, region 3 at "
         "10100 Å.",
         [](const World& w, const WorldState& before) {
             // The project read stands; the grid and the graphs of the old one are kept.
             EXPECT_EQ(w.project.regions[3].z, 10100);
             const WorldState after = w.state();
             EXPECT_EQ(after.potential, before.potential);
             EXPECT_TRUE(after.documents == before.documents);
         }},

        // The graph file.
        {"graph: empty", Reader::GraphFile, "", "", {}},
        {"graph: binary garbage", Reader::GraphFile, garbage, "", {}},
        {"graph: truncated header",
         Reader::GraphFile,
         "t\tQ(t)\t5\t10000",
         kGraphDamagedMessage,
         {}},
        {"graph: number too long", Reader::GraphFile,
         "t\tQ(t)\t5\t10000\t10400\t10\t15\t0\r\n0\t" + longNumber + "\r\n5e-015\t2\r\n", "",
         [](const World& w, const WorldState&) {
             const CZelDoc& doc = *w.documents.documents.back();
             ASSERT_EQ(doc.m_pSeries.size(), 3u);
             EXPECT_NEAR(doc.m_pSeries[1], 1.11111111111, 1e-10);
             EXPECT_EQ(doc.m_pSeries[2], 2);
         }},
        {"graph: negative spectrum count",
         Reader::GraphFile,
         "E\tF(E)\t0\t0.1\t-4\t10\t5\t2\t15\t",
         kGraphDamagedMessage,
         {}},
        {"graph: huge spectrum count",
         Reader::GraphFile,
         "E\tF(E)\t0\t0.1\t2000000000\t10\t5\t2\t15\t",
         kGraphTooLargeMessage,
         {}},
        {"graph: huge span",
         Reader::GraphFile,
         "t\tQ(t)\t5\t10000\t10400\t1e300\t15\t0",
         kGraphTooLargeMessage,
         {}},
        {"graph: header promises more lines", Reader::GraphFile,
         "t\tQ(t)\t5\t10000\t10400\t20\t15\t0\r\n0\t0.5\r\n5e-015\t0.75\r\n", "",
         [](const World& w, const WorldState& before) {
             WorldState after = w.state();
             ASSERT_EQ(after.documents.size(), before.documents.size() + 1);
             const DocumentState added = after.documents.back();
             EXPECT_EQ(added.kind, GraphKind::Charge);
             // 20 fs at 5 fs: four samples promised, two in the file, the rest 0.
             EXPECT_EQ(added.series, (std::vector<double>{0, 0.5, 0.75, 0, 0}));
             after.documents.pop_back();
             EXPECT_TRUE(after == before);
         }},

        // The structure import: the project must stay without a structure.
        {"import: empty",
         Reader::Import,
         "",
         notImported("has 0 tab-separated fields on its first line; a structure table has 2 "
                     "(points), 6 (rows) or 9 (regions)"),
         {}},
        {"import: binary garbage",
         Reader::Import,
         garbage,
         notImported("holds \"" + shownInMessage(garbage.substr(0, garbage.find('\t'))) +
                     "\" in record 1, which is not a number"),
         {}},
        {"import: truncated header",
         Reader::Import,
         "1\t10000\t0\t0",
         notImported("has 4 tab-separated fields on its first line; a structure table has 2 "
                     "(points), 6 (rows) or 9 (regions)"),
         {}},
        {"import: number too long", Reader::Import,
         replaced(fixture("import_regions_sweep.txt"), "0.092", longNumber), "",
         [](const World& w, const WorldState&) {
             ASSERT_EQ(w.project.regionCount, 5);
             // Held as the project file keeps it.
             EXPECT_DOUBLE_EQ(w.project.regions[3].mass, 1.11111);
         }},
        {"import: huge positions", Reader::Import, "10000\t1e300\t0\t0.2\t0.067\t0.05\n",
         kRowsRefused,
         [](const World& w, const WorldState& before) {
             // The rows read stay in place; no region table is made, the graphs are kept.
             ASSERT_EQ(w.project.linearRows, 1);
             EXPECT_EQ(w.project.linear[1].zEnd, 1e300);
             EXPECT_FALSE(w.project.hasRegions());
             EXPECT_TRUE(w.state().documents == before.documents);
         }},
        {"import: negative positions",
         Reader::Import,
         "1\t-10000\t0\t0\t0\t0.067\t0\t0\t0\n2\t-9800\t0\t1\t0\t0.067\t0\t1\t0\n"
         "3\t-9600\t0\t0\t0\t0.067\t0\t0\t0\n",
         kImportRefused,
         {}},
        {"import: falling positions",
         Reader::Import,
         replaced(fixture("import_regions_sweep.txt"), "3\t10350", "3\t10100"),
         kImportRefused,
         {}},
    };

    addNonFiniteRows(rows, Reader::ProjectFile, "one_barrier_startup.prj",
                     [](std::size_t, const char*) { return ""; });
    addNonFiniteRows(rows, Reader::ProjectFile, "project_linear_photon.prj",
                     [](std::size_t, const char*) { return ""; });
    addNonFiniteRows(rows, Reader::ProjectFile, "project_two_electron_phonon.prj",
                     [](std::size_t, const char*) { return ""; });
    for (const char* graph : {"graph_density.zel", "graph_charge.zel", "graph_current.zel",
                              "graph_spectrum.zel", "graph_centre.zel"}) {
        addNonFiniteRows(rows, Reader::GraphFile, graph,
                         [](std::size_t, const char*) { return kGraphDamagedMessage; });
    }
    for (const auto& [file, fields] : std::vector<std::pair<std::string, std::size_t>>{
             {"import_regions_sweep.txt", 9}, {"import_rows.txt", 6}, {"import_points.txt", 2}}) {
        addNonFiniteRows(
            rows, Reader::Import, file, [fields = fields](std::size_t word, const char* bad) {
                return notImported("holds \"" + std::string(bad) + "\" in record " +
                                   std::to_string(word / fields + 1) + ", which is not a number");
            });
    }
    return rows;
}

std::string withPath(std::string text, const std::string& path) {
    const std::size_t at = text.find("{path}");
    if (at != std::string::npos) {
        text.replace(at, 6, path);
    }
    return text;
}

}  // namespace

TEST(BadInputs, EachShowsItsMessageOrReadsWhatIsSoundAndLosesNothing) {
    const std::vector<BadInput> rows = badInputs();
    for (const BadInput& row : rows) {
        SCOPED_TRACE(row.name);
        World world(row.reader != Reader::Import);
        const WorldState before = world.state();
        const std::string path = world.folder.file(row.reader == Reader::ProjectFile ? "bad.prj"
                                                   : row.reader == Reader::GraphFile ? "bad.zel"
                                                                                     : "bad.txt");
        writeFileBytes(path, row.bytes);
        world.open(row.reader, path);

        const std::vector<std::string> expected =
            row.message.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{withPath(row.message, path)};
        EXPECT_EQ(world.messages(), expected);
        if (row.sound) {
            row.sound(world, before);
            continue;
        }
        WorldState after = world.state();
        if (row.reader == Reader::GraphFile) {
            // The new window shows no graph.
            ASSERT_EQ(after.documents.size(), before.documents.size() + 1);
            const DocumentState added = after.documents.back();
            EXPECT_FALSE(added.kind.has_value());
            EXPECT_TRUE(added.series.empty() && added.density.empty() && added.potential.empty());
            after.documents.pop_back();
        }
        EXPECT_TRUE(after == before);
        EXPECT_EQ(world.refreshes, 0);
    }
}
