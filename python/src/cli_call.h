#pragma once

// zelmora-cli's own commands called from Python: the same parsing and the same messages.

#include <string>
#include <vector>

// "%.17g": a real as a command-line argument that reads back as the same double.
std::string ArgumentOf(double value);

// Runs `zelmora-cli ARGS...` in this process. Throws CommandError with the command's one line
// (without the program's name) when it fails; returns what it printed on its output.
std::string CallCli(const std::vector<std::string>& args);

// A folder of its own under the system's temporary folder, removed with everything in it when
// the object goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const;

  private:
    std::string path_;
};
