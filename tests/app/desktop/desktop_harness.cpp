/*
 * Gives a test its own project file: the example is read as raw bytes, the text after its note
 * label up to the carriage return is replaced, and the result is written to the folder.
 */
#include "desktop_harness.h"

#include <filesystem>

#include "support/temp_dir.h"

std::string CopyExample(const std::string& example, const std::string& folder,
                        const std::string& note) {
    std::string text = readFileBytes(std::string(ZELMORA_EXAMPLES_DIR) + "/" + example + ".prj");
    const std::string key = "Project Note:\t\t";
    const std::size_t at = text.find(key);
    // An example without the label is copied unchanged.
    if (at != std::string::npos) {
        const std::size_t end = text.find('\r', at);
        text.replace(at + key.size(), end - at - key.size(), note);
    }
    const std::string path = (std::filesystem::path(folder) / (example + ".prj")).string();
    writeFileBytes(path, text);
    return path;
}
