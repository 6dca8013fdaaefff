#include "tools/snapshot/png_writer.h"

#include <png.h>

#include "tools/output/output_file.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

constexpr int RGB_CHANNELS = 3;

struct PngFailure {
    std::jmp_buf jump;
    std::string message;
};

// libpng reports here and never returns: the jump unwinds to write_png_rgb,
// which owns the file and the structures and releases them.
[[noreturn]] void png_failure(png_structp png, png_const_charp message) {
    PngFailure* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->message = message;
    std::longjmp(failure->jump, 1);
}

void png_warning_ignored(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error"; this one says why.
void png_write_data(png_structp png, png_bytep data, png_size_t size) {
    std::FILE* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, size, file) != size) {
        png_error(png, std::strerror(errno));
    }
}

void png_flush_data(png_structp png) {
    if (std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))) != 0) {
        png_error(png, std::strerror(errno));
    }
}

}  // namespace

bool write_png_rgb(const std::string& path, int width, int height,
                   const std::vector<unsigned char>& pixels, std::string& error) {
    const std::size_t row_bytes = static_cast<std::size_t>(width) * RGB_CHANNELS;
    if (width <= 0 || height <= 0 || pixels.size() != row_bytes * height) {
        error = "no picture to write";
        return false;
    }
    OutputFile output;
    if (!output.open(path, error)) {
        return false;
    }
    std::FILE* file = output.stream();

    PngFailure failure;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_failure, png_warning_ignored);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Nothing below the setjmp is changed after it, so the jump back is safe.
    if (setjmp(failure.jump) != 0) {
        png_destroy_write_struct(&png, &info);
        error = failure.message;
        return false;
    }

    png_set_write_fn(png, file, png_write_data, png_flush_data);
    // The pictures are committed, so the smallest file is worth the time.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL's rows run bottom to top, PNG's top to bottom.
    for (int y = height - 1; y >= 0; --y) {
        png_write_row(png, &pixels[static_cast<std::size_t>(y) * row_bytes]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return output.commit(error);
}
