#pragma once

// The command line of zelmora-cli, parsed into plain records. Parsing only checks the form of
// the arguments (numbers, counts, field lists); the meaning of the values is checked by the same
// dialog logic the desktop program uses.

#include <optional>
#include <string>
#include <vector>

#include "batch/iv_args.h"
#include "batch/transmission_args.h"
#include "graphs/graph_kind.h"

// One graph asked for on the command line, in the dialogs' units (Å, fs, eV).
struct CliGraph {
    GraphKind kind = GraphKind::Density;
    double from = 0;    // Å (density, charge, centre), location Å (current), eV (spectrum)
    double to = 0;      // Å, or eV for the spectrum
    double span = 0;    // display time in fs, or the temporal multiple of a spectrum
    int component = 3;  // density: 0 "| 2 >", 1 "| 0 >", 2 "| 1 >", 3 total
    int points = 0;     // spectrum: number of energy intervals
    int spatialMultiple = 0;
    int spectrum = 2;  // 0 incident, 1 reflected, 2 transmitted
    std::string tag;   // series name; empty: not written to files
};

struct CliRun {
    std::string project;
    std::vector<CliGraph> graphs;
    std::string outDir;  // empty: PROJECT-results next to the project
    int jobs = 0;        // 0: the number of cores
    int lanes = 0;       // cases in lockstep per worker; 0: the default
    int firstCase = 0;   // 0: from the first case
    int lastCase = 0;    // 0: to the last case
    bool quiet = false;
    bool saveGraphs = false;  // also write every graph at the end of the run (TAG-end.zel)
};

struct CliNew {
    std::string layout;  // square-barrier, square-well, triangle-barrier, triangle-well
    int count = 1;       // number of barriers or wells
    std::string out;
    std::optional<double> energyStartEv, energyStopEv;
    std::optional<double> biasStart, biasStep, biasStop;  // V
    std::optional<double> dzAng, dtFs;
};

struct CliImport {
    std::string table;
    std::string out;
    std::optional<double> boundaryLengthAng, massMe, leftVoltEv, rightVoltEv, strength;
};

struct CliInfo {
    std::string project;
};

struct CliCommand {
    enum class Kind {
        Help,
        Run,
        New,
        Import,
        Info,
        Transmission,
        CurrentVoltage
    } kind = Kind::Help;
    CliRun run;
    CliNew create;
    CliImport import;
    CliInfo info;
    CliTransmission transmission;
    CliCurrentVoltage currentVoltage;
};

// Parses the arguments after the program name. On a malformed command line returns nothing and
// sets `error` to one line that says what is wrong.
std::optional<CliCommand> ParseCliArguments(const std::vector<std::string>& args,
                                            std::string& error);

// One graph option and its value ("--charge", "6000:7000:500:T"), as `run` reads it. False with
// one line in `error` when the value is malformed.
bool ParseCliGraph(const std::string& option, const std::string& value, CliGraph& graph,
                   std::string& error);

// The usage text printed by `zelmora-cli --help`.
std::string CliUsage();

// A whole argument as a finite real, or nothing.
std::optional<double> ParseCliReal(const std::string& text);
// A whole argument as an integer, or nothing.
std::optional<int> ParseCliInt(const std::string& text);
