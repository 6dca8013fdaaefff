// The writer's own promises: the header, packets within their 7-bit counts,
// and refusal of what it cannot store.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "image/sgi_writer.h"
#include "sgi_fixtures.h"

namespace {

// The same 5 x 3 picture of three channels is encoded in both layouts, since the header should
// differ only in its storage byte. Two-byte fields are put together high byte first: 474 is stored
// as 1 and 218, because 1 * 256 + 218 = 474.
TEST(Writer, HeaderDescribesThePicture) {
    const Bytes pixels(5 * 3 * 3, 9);
    for (SgiStorage storage : {SgiStorage::verbatim, SgiStorage::rle}) {
        Bytes file;
        ASSERT_TRUE(encode_sgi_image(pixels.data(), 5, 3, 3, storage, file));
        ASSERT_GE(file.size(), 512u);
        EXPECT_EQ(file[0] << 8 | file[1], 474);
        EXPECT_EQ(file[2], storage == SgiStorage::rle ? 1 : 0);
        EXPECT_EQ(file[3], 1);  // bytes per channel
        EXPECT_EQ(file[6] << 8 | file[7], 5);
        EXPECT_EQ(file[8] << 8 | file[9], 3);
        EXPECT_EQ(file[10] << 8 | file[11], 3);
        if (storage == SgiStorage::verbatim) {
            // Verbatim planes have no packets or tables, so the 45 pixel bytes follow the header
            // directly and the file is 557 bytes long.
            EXPECT_EQ(file.size(), 512u + 5 * 3 * 3);
        }
    }
}

TEST(Writer, LongRunsAndLongLiteralsSplitIntoPackets) {
    // 300 equal bytes, then 300 bytes that never repeat twice in a row.
    constexpr int width = 600;
    Bytes pixels(width, 7);
    for (int x = 300; x < width; ++x) {
        pixels[x] = static_cast<unsigned char>(x % 2 == 0 ? 1 : 2);
    }
    Bytes file;
    ASSERT_TRUE(encode_sgi_image(pixels.data(), width, 1, 1, SgiStorage::rle, file));
    // One row of one channel has a single entry in each table, so start plus length must land
    // exactly on the end of the file.
    const std::size_t start = get32(file, start_entry(0));
    const std::size_t length = get32(file, length_entry(1, 0));
    ASSERT_EQ(start + length, file.size());
    std::size_t decoded = 0;
    int runs = 0;
    int literals = 0;
    std::size_t at = start;
    // A packet whose low seven bits are zero ends the row, and the walk relies on finding one.
    while (file[at] & 0x7F) {
        const unsigned count = file[at] & 0x7F;
        const bool literal = file[at] & 0x80;
        (literal ? literals : runs) += 1;
        decoded += count;
        // A literal packet carries count bytes after its count byte, a run just the one byte to
        // repeat.
        at += 1 + (literal ? count : 1);
    }
    EXPECT_EQ(at, file.size() - 1);  // the end packet closes the row
    EXPECT_EQ(decoded, static_cast<std::size_t>(width));
    EXPECT_EQ(runs, 3);      // 127 + 127 + 46
    EXPECT_EQ(literals, 3);  // 127 + 127 + 46
}

TEST(Writer, RefusesWhatItCannotStore) {
    const Bytes pixels(5 * 4, 0);
    struct Case {
        int width, height, channels;
    };
    // Zero width, zero height, a width one past the 16-bit limit of 65535, and channel counts just
    // outside 1 to 4.
    for (const Case& c :
         {Case{0, 1, 1}, Case{1, 0, 1}, Case{65536, 1, 1}, Case{1, 1, 0}, Case{1, 1, 5}}) {
        // Cleared so that a value left by an earlier call cannot pass for this refusal's.
        errno = 0;
        EXPECT_FALSE(write_sgi_image(scratch_path("refused.rgb").c_str(), pixels.data(), c.width,
                                     c.height, c.channels, SgiStorage::rle));
        EXPECT_EQ(errno, EINVAL);
    }
    errno = 0;
    EXPECT_FALSE(write_sgi_image(scratch_path("no/such/folder.rgb").c_str(), pixels.data(), 1, 1, 1,
                                 SgiStorage::verbatim));
    EXPECT_EQ(errno, ENOENT);
}

TEST(Writer, FileHoldsTheEncodedBytes) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes expected;
    ASSERT_TRUE(encode_sgi_image(pixels.data(), 2, 2, 2, SgiStorage::rle, expected));
    const std::string path = scratch_path("written.rgb");
    ASSERT_TRUE(write_sgi_image(path.c_str(), pixels.data(), 2, 2, 2, SgiStorage::rle));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // One byte of spare room lets a file that is too long show up as a size difference, while a
    // short one shrinks the buffer to what was read.
    Bytes actual(expected.size() + 1);
    actual.resize(std::fread(actual.data(), 1, actual.size(), file));
    std::fclose(file);
    EXPECT_EQ(actual, expected);
}

}  // namespace
