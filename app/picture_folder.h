// Which folder the demo reads its picture files from. The readers open the
// files by name, relative to the working directory, so the demo enters the
// chosen folder once at start and never again.
#pragma once

#include <string>

// Every picture file the demo may read, by name.
extern const char* const PICTURE_FILES[10];

// Whether `folder` holds at least one of the picture files (of any kind: a
// file the reader cannot use is reported when it is first needed).
bool holds_pictures(const std::string& folder);

// The data folder that the install rules put beside an executable: the
// folder of `executable` joined with `relative` ("../share/dravelle"), or
// empty when `executable` names no folder.
std::string data_folder_beside(const std::string& executable, const std::string& relative);

// Where the pictures are read from, and whether any were found there.
struct PictureFolderChoice {
    std::string folder;
    bool found = true;
};

// The folder to read the pictures from: `requested` (the --pictures option)
// when not empty; else the first of `working`, `built` (the build's pictures
// beside its executable) and `installed` that holds a picture, so a folder of
// one's own pictures keeps working as it always did; else `working`, not
// found, where a missing file is reported when first needed.
PictureFolderChoice choose_picture_folder(const std::string& requested, const std::string& working,
                                          const std::string& built, const std::string& installed);

// The line the demo prints at start when no folder holds a picture: where it
// looked, and the option that names the folder.
std::string no_pictures_message(const std::string& working, const std::string& built,
                                const std::string& installed);

// The installed pictures of the running program, found from its own
// executable (/proc/self/exe), wherever the tree was installed or unpacked.
// Empty when the executable cannot be read.
std::string installed_picture_folder();

// The pictures the build paints, in the folder beside its executable, found
// the same way.
std::string built_picture_folder();

// The folder chosen as above for this run: from the working directory, the
// build's pictures and the installed ones of the running program. When none
// holds a picture, `note` is set to the line to print at start (else empty).
std::string picture_folder_for(const std::string& requested, std::string& note);
