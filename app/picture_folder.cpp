#include "app/picture_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// The install rules' data folder relative to their program folder, as
// GNUInstallDirs lays them out; the build passes it in.
#ifndef DRAVELLE_DATA_FROM_BINDIR
#define DRAVELLE_DATA_FROM_BINDIR "../share/dravelle"
#endif

const char* const PICTURE_FILES[10] = {
    "gravel1.rgb", "grass2.rgb",  "stone3.rgb",  "duvidov.rgb", "vok_id.rgb",
    "dorvane.rgb", "vok_dis.rgb", "opengl1.rgb", "banner.rgb",  "info.rgb",
};

namespace {

bool is_folder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool holds_pictures(const std::string& folder) {
    for (const char* name : PICTURE_FILES) {
        struct stat info;
        if (lstat((folder + "/" + name).c_str(), &info) == 0) {
            return true;
        }
    }
    return false;
}

std::string data_folder_beside(const std::string& executable, const std::string& relative) {
    const std::string::size_type slash = executable.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    return executable.substr(0, slash + 1) + relative;
}

std::string choose_picture_folder(const std::string& requested, const std::string& working,
                                  const std::string& installed) {
    if (!requested.empty()) {
        return requested;
    }
    if (holds_pictures(working)) {
        return working;
    }
    if (is_folder(installed)) {
        return installed;
    }
    return working;
}

std::string installed_picture_folder() {
    // readlink does not say how long the target is: grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return std::string();
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return data_folder_beside(std::string(buffer.data(), static_cast<std::size_t>(length)),
                                      DRAVELLE_DATA_FROM_BINDIR);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string picture_folder_for(const std::string& requested) {
    return choose_picture_folder(requested, ".", installed_picture_folder());
}
