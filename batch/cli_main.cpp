/*
 * Parses the arguments and hands the matching record to the function that carries out the command,
 * whose return value becomes the exit status. Malformed arguments end here with one line on `err`,
 * before any command has started.
 */
#include "batch/cli_main.h"

#include "batch/cli_args.h"
#include "batch/import_command.h"
#include "batch/info_command.h"
#include "batch/iv_command.h"
#include "batch/new_command.h"
#include "batch/run_command.h"
#include "batch/stop_signals.h"
#include "batch/transmission_command.h"

int CliMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Must come before the parsing, which would turn an empty list into the help command, with the
    // usage on `out` and status 0.
    if (args.empty()) {
        err << CliUsage();
        return 2;
    }
    std::string error;
    const std::optional<CliCommand> command = ParseCliArguments(args, error);
    if (!command) {
        err << "zelmora-cli: " << error << "\n";
        return 1;
    }
    if (command->kind != CliCommand::Kind::Run) {
        EndAtOnceOnStopSignals();  // only a run has cases to end in order
    }
    switch (command->kind) {
        case CliCommand::Kind::Help:
            out << CliUsage();
            return 0;
        case CliCommand::Kind::Run:
            return RunCommand(command->run, out, err);
        case CliCommand::Kind::New:
            return NewCommand(command->create, out, err);
        case CliCommand::Kind::Import:
            return ImportCommand(command->import, out, err);
        case CliCommand::Kind::Info:
            return InfoCommand(command->info, out, err);
        case CliCommand::Kind::Transmission:
            return TransmissionCommand(command->transmission, out, err);
        case CliCommand::Kind::CurrentVoltage:
            return CurrentVoltageCommand(command->currentVoltage, out, err);
    }
    // Reached only if `kind` holds none of the listed values, since every case returns.
    return 1;
}
