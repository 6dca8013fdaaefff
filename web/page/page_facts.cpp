// What the page script knows of the program, asked of the program rather
// than written down twice: the pictures it reads, the word a race file
// starts with, and the largest picture its reader takes.
#include <emscripten.h>

#include <cstddef>
#include <iterator>

#include "app/picture_folder.h"
#include "app/replay/race_log_format.h"
#include "image/sgi_reader.h"

extern "C" {

// The picture file at `index`, or null past the last.
EMSCRIPTEN_KEEPALIVE const char* dv_page_picture_file(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < std::size(PICTURE_FILES)
               ? PICTURE_FILES[index]
               : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* dv_page_race_format() {
    return RACE_LOG_FORMAT;
}

EMSCRIPTEN_KEEPALIVE double dv_page_max_picture_pixels() {
    return static_cast<double>(SGI_MAX_PIXELS);
}

}  // extern "C"
