#include "model/text_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

bool readWholeFile(const std::string& path, std::string& content) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    content = std::move(bytes);
    return true;
}

std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            out.push_back('\r');
        }
        out.push_back(c);
    }
    return out;
}

namespace {

// Creates a new file next to `target` under a name no other writer uses (created exclusively, so
// two writers, threads or processes, never share one). Returns its descriptor, or −1.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long tag =
            (static_cast<unsigned long long>(entropy()) << 32) ^ entropy();
        temporary = target.parent_path() / (target.filename().string() + ".tmp" +
                                            std::to_string(::getpid()) + "-" + std::to_string(tag));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Writes every byte; false with errno set when the system refuses one.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& reason) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool written = WriteAll(fd, bytes);
    if (!written) {
        reason = std::strerror(errno);
    }
    // A full disk can show only when the data reach it, at the latest on closing.
    if (::close(fd) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    std::error_code error;
    if (written) {
        // rename replaces a link at the target itself, never the file it points to.
        fs::rename(temporary, target, error);
        if (error) {
            std::error_code ignored;
            reason = fs::is_directory(target, ignored) ? "a folder of that name is in the way"
                                                       : error.message();
        }
    }
    if (!written || error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

bool writeTextFileAtomically(const std::string& path, std::string_view text) {
    std::string reason;
    return writeFileAtomically(path, toCrLf(text), reason);
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) {
            return false;
        }
    }
    return true;
}

std::string WriteFailureReason(const std::string& path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        return "the folder " + folder.string() + " does not exist";
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        return folder.string() + " is not a folder";
    }
    if (std::filesystem::is_directory(target, ec)) {
        return "a folder of that name is in the way";
    }
    // Ask the system itself by creating (and removing) a file beside the target.
    const std::filesystem::path probe =
        folder / (".zelmora-write-test-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return "the file could not be written";
}
