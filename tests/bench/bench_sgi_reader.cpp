// Decoding speed of load_rgba_image on a 4096 x 4096 RGBA picture stored RLE
// and verbatim. The files are kept in $TMPDIR/dravelle_bench_sgi so other
// decoders can be timed on the very same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/sgi_reader.h"
#include "image/sgi_writer.h"

namespace {

constexpr int side = 4096;
constexpr int channels = 4;

// A texture-like mix: flat blocks (long runs), smooth gradients (short runs
// and literals) and noise (literals), in horizontal bands.
std::vector<unsigned char> bench_picture() {
    std::vector<unsigned char> pixels(std::size_t{side} * side * channels);
    // A fixed seed gives the same picture on every run. It must not be zero, since the shifts and
    // xors below would then yield zero for ever.
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &pixels[(std::size_t{side} * y + x) * channels];
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            // Each step of 64 rows or 512 columns moves on to the next kind. Row 0 starts flat,
            // turns to gradient at x = 512, to noise at 1024 and to flat again at 1536; row 64
            // starts with gradient.
            switch ((y / 64 + x / 512) % 3) {
                case 0:  // flat
                    p[0] = static_cast<unsigned char>(x / 512 * 30), p[1] = 90, p[2] = 160;
                    p[3] = 255;
                    break;
                case 1:  // gradient with a little grain
                    p[0] = static_cast<unsigned char>(x / 3 + (state & 3));
                    p[1] = static_cast<unsigned char>(y / 5);
                    p[2] = static_cast<unsigned char>((x + y) / 7);
                    p[3] = 255;
                    break;
                default:  // noise
                    p[0] = static_cast<unsigned char>(state);
                    p[1] = static_cast<unsigned char>(state >> 8);
                    p[2] = static_cast<unsigned char>(state >> 16);
                    // The top seven bits give 0..127, so the alpha of noise stays within 128..255.
                    p[3] = static_cast<unsigned char>(128 + (state >> 25));
                    break;
            }
        }
    }
    return pixels;
}

std::string bench_file(SgiStorage storage) {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder =
        std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "dravelle_bench_sgi";
    const std::filesystem::path path =
        folder / (storage == SgiStorage::rle ? "rgba4096_rle.rgb" : "rgba4096_verbatim.rgb");
    // An existing file is used as it is, so a change to bench_picture or to the writer shows only
    // once the old files are deleted.
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(folder);
        const std::vector<unsigned char> pixels = bench_picture();
        if (!write_sgi_image(path.c_str(), pixels.data(), side, side, channels, storage)) {
            std::perror(path.c_str());
            std::exit(1);
        }
    }
    return path.string();
}

void decode(benchmark::State& state, SgiStorage storage) {
    // Making the file comes before the timed loop, so a first run that has to write it does not
    // count that work as decoding.
    const std::string path = bench_file(storage);
    state.SetLabel(path);
    for (auto _ : state) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t components = 0;
        unsigned char* pixels = load_rgba_image(path.c_str(), &width, &height, &components);
        benchmark::DoNotOptimize(pixels);
        // The caller owns the decoded buffer. Freeing it in each iteration keeps memory level, and
        // its cost is part of the measured time.
        std::free(pixels);
    }
    // Counts decoded bytes, 4096 * 4096 * 4 = 67108864 an iteration, rather than file size, so the
    // rates of both storages can be compared directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

void BM_DecodeRle4096(benchmark::State& state) {
    decode(state, SgiStorage::rle);
}
void BM_DecodeVerbatim4096(benchmark::State& state) {
    decode(state, SgiStorage::verbatim);
}

BENCHMARK(BM_DecodeRle4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeVerbatim4096)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
