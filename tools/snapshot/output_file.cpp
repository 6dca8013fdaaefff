/*
 * Checks that a target can be written, then writes it through a temporary file in the same folder.
 * A successful open is followed by writes to the stream and one commit; a failed step, or
 * destruction without a commit, ends in discard. A non-empty temporary name marks a file still to
 * be removed.
 */
#include "tools/snapshot/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a.png" gives ".", "/a.png" gives "/" and "out/a.png" gives "out".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool output_can_be_written(const std::string& path, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // A file made and removed again tells what access() cannot: a
    // read-only mount, a full inode table, a folder that is missing.
    std::string probe = folder_of(path) + "/.snapshot-probe.XXXXXX";
    // mkstemp fills in the X's in place, so the unlink below gets the real name.
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::open(const std::string& path, std::string& error) {
    if (!output_can_be_written(path, error)) {
        return false;
    }
    target_ = path;
    temporary_ = path + ".XXXXXX";
    const int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        error = std::strerror(errno);
        temporary_.clear();
        return false;
    }
    // The permissions a plain fopen gives, not mkstemp's owner-only ones.
    const mode_t mask = umask(0);
    // umask can be read only by setting it, so the old mask goes straight back; 022 gives mode
    // 0644.
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
        error = std::strerror(errno);
        close(fd);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    const bool flushed = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
    // Saved at once, since fclose may overwrite errno.
    const int flush_errno = errno;
    const bool closed = std::fclose(stream_) == 0;
    const int close_errno = errno;
    stream_ = nullptr;
    if (!flushed || !closed) {
        error = std::strerror(!flushed ? flush_errno : close_errno);
        discard();
        return false;
    }
    // Both names share a folder, so the rename replaces the target in one step.
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = std::strerror(errno);
        discard();
        return false;
    }
    // With no name left, the destructor's discard has nothing to unlink.
    temporary_.clear();
    return true;
}

void OutputFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}
