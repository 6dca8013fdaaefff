// A picture file watched for changes: read once, then compared with its file
// before every use through stat alone, and read again only when the file's
// identity has changed. The identity kept is that of the file actually read,
// from its descriptor. No GL: the callers upload or draw what it reads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// What stat says about a file: enough to notice a replacement, an edit in
// place or a removal without opening it.
struct FileIdentity {
    bool present = false;
    int error_number = 0;  // errno of a failed stat
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtime_seconds = 0;
    long mtime_nanoseconds = 0;
};

FileIdentity identify_file(const char* name);
// The same for an open file, through fstat on its descriptor.
FileIdentity identify_open_file(int descriptor);
// Two missing files are the same whatever the reason.
bool same_identity(const FileIdentity& a, const FileIdentity& b);

// A freshly read picture: width x height RGBA pixels, bottom row first,
// allocated with malloc and owned by whoever takes it.
struct PictureRead {
    unsigned char* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;
};

class WatchedPicture {
public:
    explicit WatchedPicture(const char* file_name) : name_(file_name) {}

    // Brings the caller up to date with the file. Returns true, with a new
    // picture in `read`, on the first call and whenever the file has changed
    // and reads soundly; returns false while the file is unchanged.
    //
    // The first read goes through the reader, so a missing or unreadable file
    // ends the program with the reader's message and status 1. Afterwards a
    // change that leaves the file missing or unsound prints one line naming
    // the file and why, keeps what was read before (returns false) and is
    // retried only when the file changes again; that line comes once per
    // change of the file, however many watchers (windows) see it. Running out
    // of memory prints "Out of memory!" and ends the program with status 1 at
    // any read.
    bool refresh(PictureRead* read);

    const std::string& name() const { return name_; }

private:
    std::string name_;
    bool loaded_ = false;
    FileIdentity seen_;  // the file as it was at the last read or report
};
