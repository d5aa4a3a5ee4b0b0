#pragma once

// The command line of `zelmora-plot movie`: PROJECT.prj [--case K] [--graph KIND[:ARGS]]...
// [--every N] [--fps F] [--size WxH] [--out FILE].

#include <optional>
#include <string>
#include <vector>

#include "batch/cli_args.h"

// One graph of the movie: the entire-structure density graph Open Project makes, or a graph made
// as zelmora-cli's graph option of the same kind makes it.
struct MovieGraph {
    bool entireStructure = false;
    CliGraph graph;  // when not the entire structure; never written to series files
};

struct MovieOptions {
    std::string project;
    int caseNumber = 1;
    std::vector<MovieGraph> graphs;  // empty: the entire structure
    int every = 0;                   // steps between frames; 0: chosen for about ten seconds
    int fps = 25;
    int width = 800;
    int height = 600;
    std::string out;  // empty: PROJECT.mp4 beside the project
    bool help = false;
};

// The options after the word "movie", or nothing with one line in `error`.
std::optional<MovieOptions> ParseMovieArguments(const std::vector<std::string>& args,
                                                std::string& error);

std::string MovieUsage();

// The movie's file: --out, else the project's path with .mp4 for .prj.
std::string MoviePath(const MovieOptions& options);
