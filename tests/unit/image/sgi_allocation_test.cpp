// What the reader allocates, seen through a replaced malloc: a failed
// allocation leaves no block behind and no file open, and the RLE tables are
// sized by the picture, not by the channel count a header declares.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "allocation_hook.h"
#include "image/sgi_reader.h"
#include "image/sgi_writer.h"
#include "sgi_fixtures.h"

namespace {

constexpr std::size_t no_size_limit = SIZE_MAX;

int open_descriptors() {
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    int count = 0;
    while (readdir(folder) != nullptr) {
        ++count;
    }
    closedir(folder);
    return count;
}

Bytes encoded(int width, int height, int channels, SgiStorage storage) {
    Bytes pixels(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i % 7 == 0 ? 3 : i * 13);
    }
    Bytes file;
    EXPECT_TRUE(encode_sgi_image(pixels.data(), width, height, channels, storage, file));
    return file;
}

TEST(ReaderAllocation, EveryFailedAllocationReleasesEverythingAndClosesTheFile) {
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"rle_rgba", encoded(37, 5, 4, SgiStorage::rle)},
        {"verbatim_rgb", encoded(37, 5, 3, SgiStorage::verbatim)},
        {"rle_grey", encoded(37, 5, 1, SgiStorage::rle)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_fixture(std::string(c.name) + ".rgb", c.file);
        std::int32_t w, h, components;
        unsigned char* pixels = nullptr;

        // A load that succeeds: how many allocations there are to fail.
        watch_allocations(0, no_size_limit);
        SgiStatus status = sgi_load(path.c_str(), &w, &h, &components, &pixels);
        const AllocationStats clean = stop_watching_allocations();
        ASSERT_EQ(status.failure, SgiFailure::none);
        std::free(pixels);

        int null_results = 0;
        for (std::size_t fail_at = 1; fail_at <= clean.allocations; ++fail_at) {
            SCOPED_TRACE(fail_at);
            const int descriptors = open_descriptors();
            watch_allocations(fail_at, no_size_limit);
            status = sgi_load(path.c_str(), &w, &h, &components, &pixels);
            AllocationStats seen = stop_watching_allocations();
            EXPECT_EQ(seen.failed, 1u);
            EXPECT_TRUE(status.failure == SgiFailure::out_of_memory ||
                        status.failure == SgiFailure::no_pixel_memory)
                << sgi_failure_text(status.failure);
            EXPECT_EQ(pixels, nullptr);
            EXPECT_EQ(seen.live_blocks, 0u);
            EXPECT_EQ(open_descriptors(), descriptors);
            if (status.failure != SgiFailure::no_pixel_memory) {
                continue;  // load_rgba_image ends the program here
            }
            // The null result of the program's own entry point.
            ++null_results;
            watch_allocations(fail_at, no_size_limit);
            EXPECT_EQ(load_rgba_image(path.c_str(), &w, &h, &components), nullptr);
            seen = stop_watching_allocations();
            EXPECT_EQ(seen.live_blocks, 0u);
            EXPECT_EQ(open_descriptors(), descriptors);
        }
        EXPECT_GT(null_results, 0);
    }
}

// A sparse RLE file, 1 pixel wide, declaring 65535 channels: only the
// entries of channels 0 to 3 and their rows hold anything. Row offsets are
// 32-bit, so the rows sit in the start table, among the entries of the
// channels never read.
std::string sparse_many_channel_file(const std::string& name, unsigned height) {
    constexpr unsigned declared_channels = 65535;
    constexpr unsigned channels = 4;
    const std::uint64_t declared_rows = std::uint64_t{height} * declared_channels;
    const std::uint64_t length_table = 512 + 4 * declared_rows;
    const std::uint64_t data = 512 + 4 * channels * height;
    Bytes starts(4 * channels * height);
    Bytes lengths(starts.size());
    Bytes rows;
    for (unsigned z = 0; z < channels; ++z) {
        const Bytes row = {0x01, static_cast<unsigned char>(10 * (z + 1)), 0x00};
        for (unsigned y = 0; y < height; ++y) {
            put32(starts, 4 * (z * height + y), static_cast<std::uint32_t>(data + rows.size()));
            put32(lengths, 4 * (z * height + y), static_cast<std::uint32_t>(row.size()));
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    const std::string path = scratch_path(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0) << path;
    const Bytes header = sgi_header({STORAGE_RLE, 1, height, declared_channels});
    const struct {
        const Bytes& bytes;
        std::uint64_t at;
    } pieces[] = {{header, 0}, {starts, 512}, {lengths, length_table}, {rows, data}};
    for (const auto& piece : pieces) {
        EXPECT_EQ(pwrite(fd, piece.bytes.data(), piece.bytes.size(), static_cast<off_t>(piece.at)),
                  static_cast<ssize_t>(piece.bytes.size()));
    }
    // The declared tables end the file.
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(512 + 8 * declared_rows)), 0);
    close(fd);
    return path;
}

TEST(ReaderAllocation, TablesAreBoundedByThePictureNotTheDeclaredChannels) {
    // Larger blocks are refused, so a reader sizing its tables by the header
    // gets "out of memory" instead of exhausting the machine.
    constexpr std::size_t refuse_above = std::size_t{64} << 20;
    constexpr std::size_t kept_channels = 4;
    constexpr std::size_t slack = std::size_t{64} << 10;  // record, stream, row buffers
    for (unsigned height : {256u, 65535u}) {
        SCOPED_TRACE(height);
        const std::string path =
            sparse_many_channel_file("many_channels_" + std::to_string(height) + ".rgb", height);
        std::int32_t w, h, components;
        unsigned char* pixels = nullptr;
        watch_allocations(0, refuse_above);
        const SgiStatus status = sgi_load(path.c_str(), &w, &h, &components, &pixels);
        const AllocationStats seen = stop_watching_allocations();
        ASSERT_EQ(status.failure, SgiFailure::none) << sgi_failure_text(status.failure);
        EXPECT_EQ(components, 65535);
        const Bytes rgba(pixels, pixels + 4 * height);
        std::free(pixels);
        for (unsigned y = 0; y < height; ++y) {
            ASSERT_EQ(rgba[4 * y], 10);
            ASSERT_EQ(rgba[4 * y + 3], 40);
        }
        // Two tables of 4-byte entries for the channels read, the output.
        const std::size_t tables = 2 * 4 * kept_channels * height;
        EXPECT_LE(seen.peak_bytes, tables + 4 * height + slack);
        std::printf("%u rows of 65535 declared channels: %zu bytes at most allocated\n", height,
                    seen.peak_bytes);
    }
}

}  // namespace
