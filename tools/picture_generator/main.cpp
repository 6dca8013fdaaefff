// picture_generator OUTPUT_DIR: paints the demo's textures and its help
// screen and writes them as SGI image files into OUTPUT_DIR.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/sgi_writer.h"
#include "tools/picture_generator/pictures.h"

namespace {

using Painter = Canvas (*)(FontSet&, int, int);

// One output file. `width` and `height` go both to the painter and to the SGI writer, while
// to_sgi_pixels takes its size from the canvas, so a painter must return a canvas of exactly the
// size it was given.
struct PictureFile {
    const char* name;
    int width;
    int height;
    int channels;  // 1 grey, 3 RGB, 4 RGBA where the board behind should show through
    SgiStorage storage;
    Painter paint;
};

// Textures are powers of two on each side; the noisy surfaces stay verbatim,
// since run-length coding only pays on flat areas.
constexpr PictureFile picture_files[] = {
    {"gravel1.rgb", 128, 128, 3, SgiStorage::verbatim, paint_gravel},
    {"grass2.rgb", 128, 128, 3, SgiStorage::verbatim, paint_grass},
    {"stone3.rgb", 128, 128, 1, SgiStorage::rle, paint_stone},
    {"duvidov.rgb", 512, 128, 3, SgiStorage::rle, paint_duvidov_panel},
    {"vok_id.rgb", 512, 128, 3, SgiStorage::rle, paint_vok_panel},
    {"dorvane.rgb", 256, 128, 4, SgiStorage::rle, paint_dorvane_board},
    {"vok_dis.rgb", 256, 256, 4, SgiStorage::verbatim, paint_vok_board},
    {"opengl1.rgb", 512, 256, 3, SgiStorage::rle, paint_dravelle_banner},
    {"banner.rgb", 512, 256, 3, SgiStorage::rle, paint_grandstand_banner},
    {"info.rgb", 600, 400, 3, SgiStorage::rle, paint_info_screen},
};

// The clamp must come before the cast: 1.01 would round to 258 and wrap to 2, turning a bright
// channel nearly black. Rounding to nearest gives colours made by hex() their original byte back.
unsigned char to_byte(float value) {
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Interleaved bytes, bottom row first as GL shows them.
std::vector<unsigned char> to_sgi_pixels(const Canvas& canvas, int channels) {
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(canvas.width()) * canvas.height() * channels);
    // The canvas keeps its top row first, so walking the rows backwards flips the picture for the
    // file.
    for (int y = canvas.height() - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Color c = canvas.get(x, y);
            if (channels == 1) {
                // The weights add up to 1, so white stays 255 and a neutral grey keeps its value.
                bytes.push_back(to_byte(0.299f * c.r + 0.587f * c.g + 0.114f * c.b));
                continue;
            }
            bytes.push_back(to_byte(c.r));
            bytes.push_back(to_byte(c.g));
            bytes.push_back(to_byte(c.b));
            // With fewer channels alpha is dropped, not blended against a background, so such
            // pictures should be painted opaque.
            if (channels == 4) {
                bytes.push_back(to_byte(c.a));
            }
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 1;
    }
    FontSet fonts;
    std::string error;
    // DRAVELLE_FONT_DIR must be a string literal, since it is joined to the file names at compile
    // time. The fonts are opened once and shared by all the painters.
    if (!fonts.open(DRAVELLE_FONT_DIR "/DejaVuSans.ttf", DRAVELLE_FONT_DIR "/DejaVuSans-Bold.ttf",
                    error)) {
        std::fprintf(stderr, "picture_generator: %s\n", error.c_str());
        return 1;
    }
    for (const PictureFile& file : picture_files) {
        const Canvas canvas = file.paint(fonts, file.width, file.height);
        const std::vector<unsigned char> bytes = to_sgi_pixels(canvas, file.channels);
        const std::string path = std::string(argv[1]) + "/" + file.name;
        // Cleared so that a failure which sets no errno is reported as "write failed" and not with
        // a stale reason from an earlier call.
        errno = 0;
        if (!write_sgi_image(path.c_str(), bytes.data(), file.width, file.height, file.channels,
                             file.storage)) {
            std::fprintf(stderr, "picture_generator: cannot write %s: %s\n", path.c_str(),
                         errno != 0 ? std::strerror(errno) : "write failed");
            // Stops at the first failure; files written before it stay in the directory.
            return 1;
        }
    }
    return 0;
}
