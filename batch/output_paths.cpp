/*
 * Guards and writes the output files of the commands. Paths are first compared as files, so a
 * command can refuse an overlap before it writes; each output then goes through folder creation
 * and an atomic write. Failures come back as a Status with the path in its message.
 */
#include "batch/output_paths.h"

#include <filesystem>

#include "model/text_file.h"

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    // `equivalent` reports an error when a path does not exist, so its answer counts only without
    // one.
    if (!ec) {
        return same;
    }
    // At least one does not exist yet: the same place once links and dots are resolved.
    const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec);
    // Paths that cannot be resolved count as different.
    if (ec) {
        return false;
    }
    const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && left == right;
}

Status CheckOutputsApart(const std::vector<CommandFile>& inputs,
                         const std::vector<CommandFile>& outputs) {
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const CommandFile& out = outputs[k];
        const auto refuse = [&](const CommandFile& other) {
            return Status::refused(out.path + ": the " + out.role + " would overwrite the " +
                                   other.role + " " + other.path + "; nothing was written");
        };
        for (const CommandFile& in : inputs) {
            if (SameFile(out.path, in.path)) {
                return refuse(in);
            }
        }
        // Comparing with earlier outputs alone covers each pair once, and the message names the
        // later file as the one that would overwrite.
        for (std::size_t j = 0; j < k; ++j) {
            if (SameFile(out.path, outputs[j].path)) {
                return refuse(outputs[j]);
            }
        }
    }
    return Status::success();
}

Status MakeFolderOf(const std::string& path) {
    // "a/b.csv" gives "a"; a bare "b.csv" gives an empty folder, meaning the current one, and
    // nothing is made.
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) {
        return Status::success();
    }
    fs::create_directories(folder, ec);
    // The second test asks for the result itself: a folder must be there, whatever the call
    // reported.
    if (ec || !fs::is_directory(folder, ec)) {
        return Status::refused(folder.string() + ": cannot make this folder");
    }
    return Status::success();
}

Status WriteCommandOutput(const std::string& path, const std::string& text, std::ostream& out) {
    if (Status made = MakeFolderOf(path); !made) {
        return made;
    }
    if (!writeTextFileAtomically(path, text)) {
        return Status::refused(path + ": cannot write this file");
    }
    // Told after the write has succeeded, so a "wrote" line stands for a complete file.
    out << "wrote " << path << "\n" << std::flush;
    return Status::success();
}
