// libFuzzer target: any bytes, read as an SGI file from memory through the
// reader's core, must either decode or be refused, and never touch memory
// outside the reader's buffers. A picture that decodes, written again by the
// writer in either storage, must read back to the same pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/sgi_reader.h"
#include "image/sgi_writer.h"

namespace {

// Round trips cost a re-encoding; larger pictures are only decoded.
constexpr std::size_t round_trip_pixels = 65536;

SgiStatus decode(const unsigned char* bytes, std::size_t size, std::int32_t* width,
                 std::int32_t* height, std::int32_t* components, unsigned char** pixels) {
    *pixels = nullptr;
    std::FILE* file = fmemopen(const_cast<unsigned char*>(bytes), size, "rb");
    if (file == nullptr) {
        return SgiStatus{SgiFailure::cannot_open, 0};
    }
    return sgi_load_stream(file, "fuzz input", width, height, components, pixels);
}

// The channels the decoded buffer carries, interleaved as the writer takes them.
void round_trip(const unsigned char* rgba, int width, int height, int components) {
    const int channels = components >= 4 ? 4 : components == 3 ? 3 : 1;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<unsigned char> source(count * channels);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(&source[i * channels], rgba + 4 * i, channels);
    }
    for (SgiStorage storage : {SgiStorage::verbatim, SgiStorage::rle}) {
        std::vector<unsigned char> file;
        if (!encode_sgi_image(source.data(), width, height, channels, storage, file)) {
            std::abort();  // every decodable picture can be written
        }
        std::int32_t w, h, c;
        unsigned char* again = nullptr;
        const SgiStatus status = decode(file.data(), file.size(), &w, &h, &c, &again);
        if (status.failure != SgiFailure::none || w != width || h != height || c != channels ||
            std::memcmp(again, rgba, 4 * count) != 0) {
            std::abort();
        }
        std::free(again);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;  // fmemopen refuses an empty buffer
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;
    unsigned char* pixels = nullptr;
    const SgiStatus status = decode(data, size, &width, &height, &components, &pixels);
    if (status.failure == SgiFailure::none) {
        // Touch the last byte so a short buffer would show under ASan.
        const std::size_t count = static_cast<std::size_t>(width) * height;
        volatile unsigned char last = pixels[4 * count - 1];
        (void)last;
        if (count <= round_trip_pixels) {
            round_trip(pixels, width, height, components);
        }
    } else if (pixels != nullptr) {
        std::abort();  // a refusal must not hand out a buffer
    }
    std::free(pixels);
    return 0;
}
