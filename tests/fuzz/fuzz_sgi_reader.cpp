// libFuzzer target: any bytes, read as an SGI file from memory through the
// reader's core, must either decode or be refused, and never touch memory
// outside the reader's buffers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/sgi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;  // fmemopen refuses an empty buffer
    }
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) {
        return 0;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;
    unsigned char* pixels = nullptr;
    const SgiStatus status =
        sgi_load_stream(file, "fuzz input", &width, &height, &components, &pixels);
    if (status.failure == SgiFailure::none) {
        // Touch the last byte so a short buffer would show under ASan.
        volatile unsigned char last = pixels[std::size_t{4} * width * height - 1];
        (void)last;
    } else if (pixels != nullptr) {
        std::abort();  // a refusal must not hand out a buffer
    }
    std::free(pixels);
    return 0;
}
