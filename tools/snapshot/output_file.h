// The tool's output, written beside its target under a fresh name and
// renamed into place only once it is complete and closed: a write that fails
// (a full disk, a lost folder) leaves nothing behind, and whatever the target
// held before stays whole until the new file replaces it.
#pragma once

#include <cstdio>
#include <string>

// Whether `path` can be written: its folder exists and takes a new file, and
// the path itself is missing or a regular file. Checked before the frames
// are drawn, so that a clip is not drawn for nothing. False with `error`
// saying why.
bool output_can_be_written(const std::string& path, std::string& error);

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~OutputFile();

    // Creates the temporary file beside `path`. False with `error` set.
    bool open(const std::string& path, std::string& error);
    std::FILE* stream() const { return stream_; }
    // Closes the file and renames it to the target. False with `error` set,
    // and the temporary file removed.
    bool commit(std::string& error);

private:
    void discard();

    std::string target_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};
