#include "model/text_file.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

FileRead readFileWithin(const std::string& path, std::uint64_t maxBytes, std::string& content,
                        FileFailure& failure) {
    failure = FileFailure::None;
    // Not blocking: opening a pipe would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure =
            errno == ENOENT || errno == ENOTDIR ? FileFailure::Missing : FileFailure::CannotOpen;
        return FileRead::Failed;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        failure = FileFailure::ReadError;
        return FileRead::Failed;
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        failure = FileFailure::Folder;
        return FileRead::Failed;
    }
    // Only a regular file says its size before it is read; a device or a pipe may never end.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return FileRead::NotRegular;
    }
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    // The size read is capped at the bound too, should the file grow meanwhile.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    constexpr std::size_t kChunk = 1 << 16;
    FileRead outcome = FileRead::Done;
    for (;;) {
        const std::size_t before = bytes.size();
        bytes.resize(before + kChunk);
        const ssize_t n = ::read(fd, bytes.data() + before, kChunk);
        if (n < 0 && errno == EINTR) {
            bytes.resize(before);
            continue;
        }
        if (n < 0) {
            outcome = FileRead::Failed;
            failure = FileFailure::ReadError;
            break;
        }
        bytes.resize(before + static_cast<std::size_t>(n));
        if (n == 0) {
            break;
        }
        if (bytes.size() > maxBytes) {
            outcome = FileRead::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (outcome == FileRead::Done) {
        content = std::move(bytes);
    }
    return outcome;
}

FileRead readFileWithin(const std::string& path, std::uint64_t maxBytes, std::string& content) {
    FileFailure failure = FileFailure::None;
    return readFileWithin(path, maxBytes, content, failure);
}

bool readWholeFile(const std::string& path, std::string& content) {
    return readFileWithin(path, kLargestFileWritten, content) == FileRead::Done;
}

std::string FileTooLargeText(std::uint64_t maxBytes, const std::string& what) {
    return "larger than " + std::to_string(maxBytes) + " bytes, the most " + what + " can hold";
}

std::string FileRefusalText(FileRead outcome, std::uint64_t maxBytes, const std::string& what) {
    if (outcome == FileRead::NotRegular) {
        return "not a regular file (a device, a pipe or a socket)";
    }
    if (outcome == FileRead::TooLarge) {
        return FileTooLargeText(maxBytes, what);
    }
    return "cannot be read";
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

// The temporary files of the writes in progress, for RemovePendingTemporaryFiles: a slot is free
// (0), being filled (1) or names a file (2). A write that finds no free slot goes unregistered.
struct PendingSlot {
    std::atomic<int> state{0};
    char path[4096] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
PendingSlot pendingSlots[32];

class PendingTemporary {
  public:
    PendingTemporary() = default;
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;
    ~PendingTemporary() { clear(); }

    // Names `path` as the write's temporary file (before it is created).
    void name(const std::filesystem::path& path) {
        const std::string& text = path.native();
        if (slot_ == nullptr) {
            for (PendingSlot& candidate : pendingSlots) {
                int expected = 0;
                if (candidate.state.compare_exchange_strong(expected, 1)) {
                    slot_ = &candidate;
                    break;
                }
            }
            if (slot_ == nullptr) {
                return;
            }
        }
        slot_->state.store(1);
        if (text.size() >= sizeof slot_->path) {
            return;  // left in state 1: not removed by a handler
        }
        std::memcpy(slot_->path, text.c_str(), text.size() + 1);
        slot_->state.store(2);
    }

    // The file has been renamed or removed.
    void clear() {
        if (slot_ != nullptr) {
            slot_->state.store(0);
            slot_ = nullptr;
        }
    }

  private:
    PendingSlot* slot_ = nullptr;
};

// Creates a new file next to `target` under a name no other writer uses (created exclusively, so
// two writers, threads or processes, never share one). Returns its descriptor, or −1.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                          PendingTemporary& pending) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long tag =
            (static_cast<unsigned long long>(entropy()) << 32) ^ entropy();
        temporary = target.parent_path() / (target.filename().string() + ".tmp" +
                                            std::to_string(::getpid()) + "-" + std::to_string(tag));
        pending.name(temporary);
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
    PendingTemporary pending;
    const int fd = CreateTemporaryBeside(target, temporary, pending);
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

void RemovePendingTemporaryFiles() {
    for (PendingSlot& slot : pendingSlots) {
        if (slot.state.load() == 2) {
            ::unlink(slot.path);
        }
    }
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
