// Test helper: decodes an SGI file with load_rgba_image and writes the buffer
// as it is (RGBA, bottom row first) to a raw file, so scripts can compare it
// with what other programs decode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/sgi_reader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sgi_to_raw IN.rgb OUT.raw\n");
        return 2;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;
    unsigned char* pixels = load_rgba_image(argv[1], &width, &height, &components);
    if (pixels == nullptr) {
        std::fprintf(stderr, "Out of memory!\n");
        return 1;
    }
    const std::size_t size = std::size_t{4} * width * height;
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(pixels, 1, size, out) != size || std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%d %d %d\n", width, height, components);
    std::free(pixels);
    return 0;
}
