// icon_painter SIZE OUT.rgb: paints the program's icon at SIZE x SIZE and
// writes it as an RGBA SGI image file (the build turns it into a PNG with
// the project's converter).
// icon_painter --window-icon OUT.cpp SIZE...: writes a C++ source that holds
// the icon at each SIZE as the windows' _NET_WM_ICON wants it: width, height,
// then the pixels top row first, each 0xAARRGGBB.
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

// The sizes, each 1 to largest_icon, or none when one is not.
std::vector<int> sizes_from(int count, char** texts) {
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        const int size = std::atoi(texts[i]);
        if (size < 1 || size > largest_icon) {
            return {};
        }
        sizes.push_back(size);
    }
    return sizes;
}

int write_window_icon_source(const char* path, const std::vector<int>& sizes) {
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "icon_painter: cannot write %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    std::fprintf(out,
                 "// Made by icon_painter --window-icon from the program's icon; not to edit.\n"
                 "#include \"app/window_icon.h\"\n\n"
                 "const unsigned int WINDOW_ICON[] = {\n");
    std::size_t count = 0;
    for (int size : sizes) {
        const Canvas icon = paint_app_icon(size);
        std::fprintf(out, "    %d, %d,\n", size, size);
        for (int y = 0; y < size; ++y) {
            std::fprintf(out, "   ");
            for (int x = 0; x < size; ++x) {
                const Color c = icon.get(x, y);
                const unsigned int argb = static_cast<unsigned int>(to_byte(c.a)) << 24 |
                                          static_cast<unsigned int>(to_byte(c.r)) << 16 |
                                          static_cast<unsigned int>(to_byte(c.g)) << 8 |
                                          to_byte(c.b);
                std::fprintf(out, " 0x%08x,", argb);
            }
            std::fprintf(out, "\n");
        }
        count += 2 + static_cast<std::size_t>(size) * size;
    }
    std::fprintf(out, "};\n\nconst std::size_t WINDOW_ICON_LENGTH = %zu;\n", count);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "icon_painter: cannot write %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--window-icon") == 0) {
        const std::vector<int> sizes = sizes_from(argc - 3, argv + 3);
        if (sizes.empty()) {
            std::fprintf(stderr, "usage: %s --window-icon OUT.cpp SIZE... (SIZE 1 to %d)\n",
                         argv[0], largest_icon);
            return 2;
        }
        return write_window_icon_source(argv[2], sizes);
    }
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
