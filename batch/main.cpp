// zelmora-cli: runs, new projects, imports and reports without a window.

#include <iostream>

#include "batch/cli_main.h"
#include "batch/stop_signals.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    InstallStopSignals();
    try {
        return CliMain(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "zelmora-cli: " << e.what() << "\n";
        return 1;
    }
}
