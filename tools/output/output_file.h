// A tool's output, written beside its target under a fresh name and renamed
// into place only once it is complete, on disk and closed: a write that fails
// (a full disk, a lost folder) leaves nothing behind, and a program reading
// the target meanwhile (the running demo) sees the old file or the new, never
// a part. The stream and the rename go through output_seam.h.
#pragma once

#include <cstdio>
#include <string>

// Whether `path` may be replaced: it is missing or a regular file (a FIFO, a
// folder or a device is not replaced). False with `error` saying why.
bool output_may_replace(const std::string& path, std::string& error);

// output_may_replace, and the folder takes a new file: for a tool that checks
// before long work rather than after it. False with `error` saying why.
bool output_can_be_written(const std::string& path, std::string& error);

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // Creates the temporary file beside `path`, if `path` may be replaced.
    // False with `error` set.
    bool open(const std::string& path, std::string& error);
    std::FILE* stream() const { return stream_; }
    // Flushes the file to disk, closes it and renames it to the target. False
    // with `error` set, and the temporary file removed.
    bool commit(std::string& error);
    // Closes and removes the temporary file unless it was committed; for a
    // tool that ends the process where no destructor runs.
    void discard();

private:
    std::string target_;
    std::string temporary_;
    int descriptor_ = -1;
    std::FILE* stream_ = nullptr;
};
