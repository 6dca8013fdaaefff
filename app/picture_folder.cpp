/*
 * Decides which folder the picture files are read from and words the message for when none is
 * found. The candidates are a requested folder, the working folder, and two folders located from
 * the path of the running executable. An empty string stands for a candidate that could not be
 * located, and both the choice and the message pass over it. The result is only returned here;
 * entering the folder is left to the caller.
 */
#include "app/picture_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <vector>

// The install rules' data folder relative to their program folder, as
// GNUInstallDirs lays them out; the build passes it in.
#ifndef DRAVELLE_DATA_FROM_BINDIR
#define DRAVELLE_DATA_FROM_BINDIR "../share/dravelle"
#endif
// The build's pictures relative to its executables' folder.
#ifndef DRAVELLE_PICTURES_FROM_BINDIR
#define DRAVELLE_PICTURES_FROM_BINDIR "pictures"
#endif

const char* const PICTURE_FILES[10] = {
    "gravel1.rgb", "grass2.rgb",  "stone3.rgb",  "duvidov.rgb", "vok_id.rgb",
    "dorvane.rgb", "vok_dis.rgb", "opengl1.rgb", "banner.rgb",  "info.rgb",
};

namespace {

// A folder as a reader would look for it: absolute and without "." or "..".
std::string shown_path(const std::string& folder) {
    std::error_code error;
    std::string shown = std::filesystem::absolute(folder, error).lexically_normal().string();
    if (error) {
        shown = folder;
    }
    // Normalizing can leave a trailing slash: "." in /home/demo becomes /home/demo/. and then
    // /home/demo/, shown as '/home/demo'. The size test keeps the root folder "/" whole.
    if (shown.size() > 1 && shown.back() == '/') {
        shown.pop_back();
    }
    return "'" + shown + "'";
}

// The folder of this program's own executable joined with `relative`.
std::string beside_this_program(const std::string& relative) {
    // readlink does not say how long the target is: grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        // The empty result makes choose_picture_folder skip this candidate.
        if (length < 0) {
            return std::string();
        }
        // readlink cuts a long path off silently and adds no terminating null. A length equal to
        // the buffer size may therefore be a cut path, so only a shorter one is accepted;
        // otherwise 256 bytes become 512 and the link is read again.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return data_folder_beside(std::string(buffer.data(), static_cast<std::size_t>(length)),
                                      relative);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

bool holds_pictures(const std::string& folder) {
    for (const char* name : PICTURE_FILES) {
        struct stat info;
        // lstat does not follow links, so a symbolic link with a missing target still counts as a
        // picture.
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
    // The slash is kept: /opt/demo/bin/dravelle with ../share/dravelle gives
    // /opt/demo/bin/../share/dravelle. An executable directly under the root works too.
    return executable.substr(0, slash + 1) + relative;
}

PictureFolderChoice choose_picture_folder(const std::string& requested, const std::string& working,
                                          const std::string& built, const std::string& installed) {
    // A requested folder is taken unchecked and reported as found, so picture_folder_for leaves
    // the note empty even if it holds no pictures.
    if (!requested.empty()) {
        return {requested, true};
    }
    for (const std::string* folder : {&working, &built, &installed}) {
        // The empty test must come first: holds_pictures would join "" with "/" and search the
        // root folder.
        if (!folder->empty() && holds_pictures(*folder)) {
            return {*folder, true};
        }
    }
    return {working, false};
}

std::string no_pictures_message(const std::string& working, const std::string& built,
                                const std::string& installed) {
    std::string places = "the working folder " + shown_path(working);
    if (!built.empty()) {
        places += ", " + shown_path(built);
    }
    if (!installed.empty()) {
        places += " or " + shown_path(installed);
    }
    return "dravelle: no picture files in " + places + "; name their folder with --pictures DIR";
}

std::string installed_picture_folder() {
    return beside_this_program(DRAVELLE_DATA_FROM_BINDIR);
}

std::string built_picture_folder() {
    return beside_this_program(DRAVELLE_PICTURES_FROM_BINDIR);
}

std::string picture_folder_for(const std::string& requested, std::string& note) {
    const std::string built = built_picture_folder();
    const std::string installed = installed_picture_folder();
    const PictureFolderChoice choice = choose_picture_folder(requested, ".", built, installed);
    note = choice.found ? std::string() : no_pictures_message(".", built, installed);
    return choice.folder;
}
