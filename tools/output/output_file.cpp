#include "tools/output/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/output/output_seam.h"

bool output_may_replace(const std::string& path, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    return true;
}

bool output_can_be_written(const std::string& path, std::string& error) {
    // The temporary file made and removed again tells what access() cannot:
    // a read-only mount, a full inode table, a folder that is missing.
    OutputFile probe;
    return probe.open(path, error);
}

bool OutputFile::open(const std::string& path, std::string& error) {
    discard();
    if (!output_may_replace(path, error)) {
        return false;
    }
    target_ = path;
    temporary_ = path + ".XXXXXX";
    descriptor_ = mkstemp(temporary_.data());
    if (descriptor_ < 0) {
        error = std::strerror(errno);
        temporary_.clear();
        return false;
    }
    // The permissions a plain fopen gives, not mkstemp's owner-only ones; the
    // file is written through the descriptor mkstemp made, never opened again
    // by name.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(descriptor_, 0666 & ~mask) != 0) {
        error = std::strerror(errno);
        discard();
        return false;
    }
    stream_ = open_output_stream(descriptor_);
    if (stream_ == nullptr) {
        // The seam has closed the descriptor.
        error = std::strerror(errno);
        descriptor_ = -1;
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error) {
    // What the stream still buffers must be in the file, and the file on
    // disk, before the file has the target's name.
    const bool flushed = std::fflush(stream_) == 0 && fsync(descriptor_) == 0;
    const int flush_errno = errno;
    const bool closed = std::fclose(stream_) == 0;
    const int close_errno = errno;
    stream_ = nullptr;
    descriptor_ = -1;
    if (!flushed || !closed) {
        error = std::strerror(!flushed ? flush_errno : close_errno);
        discard();
        return false;
    }
    if (rename_output(temporary_.c_str(), target_.c_str()) != 0) {
        error = std::strerror(errno);
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    } else if (descriptor_ >= 0) {
        close(descriptor_);
    }
    descriptor_ = -1;
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}
