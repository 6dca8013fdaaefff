// icon_painter SIZE OUT.rgb: paints the program's icon at SIZE x SIZE and
// writes it as an RGBA SGI image file (the build turns it into a PNG with
// the project's converter).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/sgi_writer.h"
#include "tools/picture_generator/app_icon.h"

namespace {

constexpr int rgba = 4;
constexpr int largest_icon = 1024;

unsigned char to_byte(float value) {
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > largest_icon) {
        std::fprintf(stderr, "usage: %s SIZE OUT.rgb (SIZE 1 to %d)\n", argv[0], largest_icon);
        return 2;
    }
    const Canvas icon = paint_app_icon(size);
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(size) * size * rgba);
    // SGI rows run bottom to top.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const Color c = icon.get(x, y);
            for (float channel : {c.r, c.g, c.b, c.a}) {
                bytes.push_back(to_byte(channel));
            }
        }
    }
    errno = 0;
    if (!write_sgi_image(argv[2], bytes.data(), size, size, rgba, SgiStorage::rle)) {
        std::fprintf(stderr, "icon_painter: cannot write %s: %s\n", argv[2],
                     errno != 0 ? std::strerror(errno) : "write failed");
        return 1;
    }
    return 0;
}
