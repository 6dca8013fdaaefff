/*
 * Wraps fdopen and rename for OutputFile, keeping fdopen's errno intact when it must close the
 * descriptor itself.
 */
#include "tools/output/output_seam.h"

#include <unistd.h>

#include <cerrno>

std::FILE* open_output_stream(int descriptor) {
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int saved = errno;
        close(descriptor);
        errno = saved;
    }
    return file;
}

int rename_output(const char* from, const char* to) {
    return std::rename(from, to);
}
