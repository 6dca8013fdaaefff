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

// The folder to read the pictures from, in this order of preference:
// `requested` (the --pictures option) when not empty; `working` when it holds
// a picture, so a folder of one's own pictures and the build folder's
// pictures keep working as they always did; `installed` when it is a folder;
// else `working` again, where a missing file is reported when first needed.
std::string choose_picture_folder(const std::string& requested, const std::string& working,
                                  const std::string& installed);

// The installed pictures of the running program, found from its own
// executable (/proc/self/exe), wherever the tree was installed or unpacked.
// Empty when the executable cannot be read.
std::string installed_picture_folder();

// The folder chosen as above for this run: from the working directory and
// the installed pictures of the running program.
std::string picture_folder_for(const std::string& requested);
