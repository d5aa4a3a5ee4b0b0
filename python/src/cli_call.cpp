/*
 * Runs command-line commands inside the calling process. CallCli parses the arguments, picks the
 * command by its parsed kind, collects both output streams in strings and turns a nonzero status
 * into CommandError, for which FailureLine picks the message. ArgumentOf and ScratchFolder serve
 * callers that pass doubles as arguments and need files for a command to read or write.
 */
#include "cli_call.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "batch/cli_args.h"
#include "batch/import_command.h"
#include "batch/info_command.h"
#include "batch/iv_command.h"
#include "batch/new_command.h"
#include "batch/transmission_command.h"
#include "bindings.h"

namespace fs = std::filesystem;

std::string ArgumentOf(double value) {
    // The longest finite text, such as -1.2345678901234567e-308, has 24 characters, so it fits
    // with its terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

namespace {

// The failure line of the command's error output: its last line that is not a note.
std::string FailureLine(const std::string& errText) {
    const std::string prefix = "zelmora-cli: ";
    std::istringstream lines(errText);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        if (line.starts_with(prefix) && !line.starts_with(prefix + "note:")) {
            found = line.substr(prefix.size());
        }
    }
    // Without a matching line the whole error text becomes the message, so the reason is not lost.
    return found.empty() ? errText : found;
}

}  // namespace

std::string CallCli(const std::vector<std::string>& args) {
    // The commands themselves, not the program's entry: that would hand Ctrl-C over from Python's
    // handler to the program's.
    std::string error;
    const std::optional<CliCommand> command = ParseCliArguments(args, error);
    if (!command) {
        throw CommandError(error);
    }
    std::ostringstream out;
    std::ostringstream err;
    int status = 1;
    switch (command->kind) {
        case CliCommand::Kind::New:
            status = NewCommand(command->create, out, err);
            break;
        case CliCommand::Kind::Import:
            status = ImportCommand(command->import, out, err);
            break;
        case CliCommand::Kind::Info:
            status = InfoCommand(command->info, out, err);
            break;
        case CliCommand::Kind::Transmission:
            status = TransmissionCommand(command->transmission, out, err);
            break;
        case CliCommand::Kind::CurrentVoltage:
            status = CurrentVoltageCommand(command->currentVoltage, out, err);
            break;
        default:
            // A kind that parses but has no case above is refused before anything runs.
            throw CommandError("not a command to call here: " + args.front());
    }
    if (status != 0) {
        throw CommandError(FailureLine(err.str()));
    }
    return out.str();
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "zelmora-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X's in place, so `pattern` holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw CommandError("cannot make a temporary folder in " +
                           fs::temp_directory_path().string());
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code form reports a failed removal here instead of throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::file(const std::string& name) const {
    return (fs::path(path_) / name).string();
}
