#include "render/picture_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "image/sgi_reader.h"

namespace {

FileIdentity identity_of(const struct stat& info) {
    FileIdentity identity;
    identity.present = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.mtime_seconds = info.st_mtim.tv_sec;
    identity.mtime_nanoseconds = info.st_mtim.tv_nsec;
    return identity;
}

}  // namespace

FileIdentity identify_file(const char* name) {
    struct stat info;
    if (stat(name, &info) != 0) {
        FileIdentity missing;
        missing.error_number = errno;
        return missing;
    }
    return identity_of(info);
}

FileIdentity identify_open_file(int descriptor) {
    struct stat info;
    if (fstat(descriptor, &info) != 0) {
        FileIdentity unknown;
        unknown.error_number = errno;
        return unknown;
    }
    return identity_of(info);
}

bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    if (!a.present || !b.present) {
        return a.present == b.present;
    }
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.mtime_seconds == b.mtime_seconds && a.mtime_nanoseconds == b.mtime_nanoseconds;
}

namespace {

bool is_out_of_memory(SgiFailure failure) {
    return failure == SgiFailure::out_of_memory || failure == SgiFailure::no_pixel_memory;
}

// Each window watches its own copy of a file, so one change of the file is
// seen once per window. The change last reported for each file, whichever
// watcher met it first, keeps that to one line; a sound read of the file
// forgets it, so the next spoilt change (even a second removal) is told.
std::map<std::string, FileIdentity>& reported_changes() {
    static std::map<std::string, FileIdentity> reported;
    return reported;
}

// The reader's own line for the failure, and what happens instead of exiting.
void report_kept(const std::string& name, const FileIdentity& change, SgiStatus status) {
    auto& reported = reported_changes();
    const auto known = reported.find(name);
    if (known != reported.end() && same_identity(known->second, change)) {
        return;
    }
    reported[name] = change;
    std::string line = sgi_failure_message(name.c_str(), status);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    std::fprintf(stderr, "%s; keeping the picture loaded before\n", line.c_str());
}

// Opens the file and reads it whole. `read_identity` is the identity of the
// file that was opened, taken from its descriptor before its first byte is
// read: a replacement after that (a rename, or a rewrite in place) then
// differs at the next look and is read again, and one before it is what was
// read. When the file cannot be opened, it is what stat says now.
SgiStatus read_picture(const std::string& name, PictureRead* read, FileIdentity* read_identity) {
    std::FILE* file = nullptr;
    const SgiStatus opened = sgi_open_file(name.c_str(), &file);
    if (opened.failure != SgiFailure::none) {
        *read_identity = identify_file(name.c_str());
        return opened;
    }
    *read_identity = identify_open_file(fileno(file));
    return sgi_load_stream(file, name.c_str(), &read->width, &read->height, &read->components,
                           &read->pixels);
}

}  // namespace

bool WatchedPicture::refresh(PictureRead* read) {
    if (!loaded_) {
        // The first read ends the program on any failure, as the reader does.
        const SgiStatus status = read_picture(name_, read, &seen_);
        if (status.failure != SgiFailure::none) {
            refuse_sgi_file(name_.c_str(), status);
        }
        loaded_ = true;
        return true;
    }

    // The look, every frame: stat alone.
    const FileIdentity now = identify_file(name_.c_str());
    if (same_identity(now, seen_)) {
        return false;
    }
    if (!now.present) {
        seen_ = now;
        report_kept(name_, now, SgiStatus{SgiFailure::cannot_open, now.error_number});
        return false;
    }
    PictureRead fresh;
    const SgiStatus status = read_picture(name_, &fresh, &seen_);
    if (is_out_of_memory(status.failure)) {
        refuse_sgi_file(name_.c_str(), status);
    }
    if (status.failure != SgiFailure::none) {
        report_kept(name_, seen_, status);
        return false;
    }
    reported_changes().erase(name_);
    *read = fresh;
    return true;
}
