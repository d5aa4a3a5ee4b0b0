#pragma once

// One rule for every command: no file a command writes may be one of the files it reads, nor
// another file it writes. Paths are compared as the files they name (the same file under two
// names, through a link or a relative path, is one file), not as texts.

#include <ostream>
#include <string>
#include <vector>

#include "model/status.h"

// A file a command reads or writes, with what it is for messages ("the project", "the curve
// file").
struct CommandFile {
    std::string role;
    std::string path;
};

// Whether two paths name the same file: the same file when both exist, else the same place.
bool SameFile(const std::string& a, const std::string& b);

// Fails, with "OUT: the ROLE would overwrite the OTHER ROLE OTHER; nothing was written", when an
// output is an input or an output named before it.
Status CheckOutputsApart(const std::vector<CommandFile>& inputs,
                         const std::vector<CommandFile>& outputs);

// Makes the folder a file is to be written in, with the folders above it, when it does not exist
// yet; fails with "DIR: cannot make this folder" when that does not work.
Status MakeFolderOf(const std::string& path);

// Writes one output file of a command (its folder made when missing, the file written atomically)
// and tells "wrote PATH" on `out` at once, so the line stands even if a stop signal then ends the
// command; fails with "PATH: cannot write this file".
Status WriteCommandOutput(const std::string& path, const std::string& text, std::ostream& out);
