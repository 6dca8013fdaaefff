#include "render/picture_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "image/sgi_reader.h"

FileIdentity identify_file(const char* name) {
    FileIdentity identity;
    struct stat info;
    if (stat(name, &info) != 0) {
        identity.error_number = errno;
        return identity;
    }
    identity.present = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.mtime_seconds = info.st_mtim.tv_sec;
    identity.mtime_nanoseconds = info.st_mtim.tv_nsec;
    return identity;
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

// The reader's own line for the failure, and what happens instead of exiting.
void report_kept(const std::string& name, SgiStatus status) {
    std::string line = sgi_failure_message(name.c_str(), status);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    std::fprintf(stderr, "%s; keeping the picture loaded before\n", line.c_str());
}

}  // namespace

bool WatchedPicture::refresh(PictureRead* read) {
    // Taken before reading: a file replaced during the read then differs at
    // the next check and is read again, rather than passing for the old one.
    const FileIdentity now = identify_file(name_.c_str());

    if (!loaded_) {
        read->pixels =
            load_rgba_image(name_.c_str(), &read->width, &read->height, &read->components);
        if (read->pixels == nullptr) {
            refuse_sgi_file(name_.c_str(), SgiStatus{SgiFailure::no_pixel_memory, 0});
        }
        loaded_ = true;
        seen_ = now;
        return true;
    }

    if (same_identity(now, seen_)) {
        return false;
    }
    seen_ = now;
    if (!now.present) {
        report_kept(name_, SgiStatus{SgiFailure::cannot_open, now.error_number});
        return false;
    }
    PictureRead fresh;
    const SgiStatus status =
        sgi_load(name_.c_str(), &fresh.width, &fresh.height, &fresh.components, &fresh.pixels);
    if (is_out_of_memory(status.failure)) {
        refuse_sgi_file(name_.c_str(), status);
    }
    if (status.failure != SgiFailure::none) {
        report_kept(name_, status);
        return false;
    }
    *read = fresh;
    return true;
}
