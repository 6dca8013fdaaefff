// The image API called directly with arguments outside its range: rows and
// channels the reader does not hold, an image that is not there, a stream
// that fails under the reader, and pictures the writer cannot store or a file
// it cannot finish.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/sgi_reader.h"
#include "image/sgi_writer.h"
#include "sgi_fixtures.h"

namespace {

constexpr unsigned WIDTH = 4;
constexpr unsigned HEIGHT = 3;

// Every byte of row y in channel z.
unsigned char row_value(unsigned y, unsigned z) {
    return static_cast<unsigned char>(10 * z + y + 1);
}

// WIDTH x HEIGHT pixels in `channels` channels, each row one value.
Bytes picture_file(unsigned channels, bool rle) {
    Bytes planes;
    std::vector<Bytes> rows;
    for (unsigned z = 0; z < channels; ++z) {
        for (unsigned y = 0; y < HEIGHT; ++y) {
            planes.insert(planes.end(), WIDTH, row_value(y, z));
            rows.push_back({WIDTH, row_value(y, z), 0});  // one run, then the end
        }
    }
    return rle ? rle_file(WIDTH, HEIGHT, channels, rows)
               : verbatim_file(WIDTH, HEIGHT, channels, planes);
}

// The reader reads the first four channels (fewer if the file has fewer) and
// the rows 0 .. ysize - 1 of each; a fifth channel is in the file but never
// read, so it is refused like a channel the file lacks.
TEST(ReaderRowAccess, ReadsOnlyTheRowsAndChannelsItHolds) {
    struct Case {
        const char* name;
        unsigned channels;
        int y, z;
        bool held;
    };
    const Case cases[] = {
        {"bottom row, first channel", 5, 0, 0, true},
        {"top row, fourth channel", 5, 2, 3, true},
        {"row below the bottom", 5, -1, 0, false},
        {"row just past the top", 5, 3, 0, false},
        {"lowest int row", 5, INT_MIN, 0, false},
        {"channel below the first", 5, 0, -1, false},
        {"fifth channel, in the file but not read", 5, 0, 4, false},
        {"channel past the file's", 5, 0, 5, false},
        {"highest int channel", 5, 2, INT_MAX, false},
        {"grey: its one channel", 1, 2, 0, true},
        {"grey: a second channel", 1, 0, 1, false},
        {"rgb: a fourth channel", 3, 0, 3, false},
    };
    for (bool rle : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (rle ? ", RLE" : ", verbatim"));
            const std::string path = write_fixture("rows.rgb", picture_file(c.channels, rle));
            SgiImage* image = nullptr;
            ASSERT_EQ(sgi_open(path.c_str(), &image).failure, SgiFailure::none);
            Bytes row(WIDTH, 0xEE);
            const SgiStatus status = sgi_read_row(image, row.data(), c.y, c.z);
            close_sgi_image(image);
            if (c.held) {
                EXPECT_EQ(status.failure, SgiFailure::none);
                EXPECT_EQ(row, Bytes(WIDTH, row_value(c.y, c.z)));
            } else {
                EXPECT_EQ(status.failure, SgiFailure::no_such_row);
                EXPECT_EQ(row, Bytes(WIDTH, 0xEE));  // nothing written
            }
        }
    }
}

TEST(ReaderRowAccess, ReadSgiRowEndsTheProgramForARowItDoesNotHold) {
    const std::string path = write_fixture("rows_exit.rgb", picture_file(4, true));
    EXPECT_EXIT(
        {
            SgiImage* image = open_sgi_image(path.c_str());
            Bytes row(WIDTH);
            read_sgi_row(image, row.data(), HEIGHT, 0);
        },
        ::testing::ExitedWithCode(1), "^" + path + ": row or channel out of range\n$");
}

// Like free(), closing no image is allowed (a failed open leaves null).
TEST(ReaderRowAccess, ClosingNoImageDoesNothing) {
    EXPECT_EXIT(
        {
            close_sgi_image(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A stream that fails while the RLE tables are read: at the start table or
// at the length table, on the seek to it or on the read.
TEST(ReaderRowAccess, FailureOnTheRleTablesIsReported) {
    constexpr unsigned rows = HEIGHT * 3;
    struct Case {
        const char* name;
        std::uint64_t fail_from;
        bool seeks;
        SgiFailure failure;
    };
    const Case cases[] = {
        {"seek to the start table", 512, true, SgiFailure::cannot_seek},
        {"seek to the length table", 512 + 4 * rows, true, SgiFailure::cannot_seek},
        {"read of the start table", 512, false, SgiFailure::read_error},
        {"read of the length table", 512 + 4 * rows, false, SgiFailure::read_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFile file;
        file.bytes = picture_file(3, true);
        file.fail_from = c.fail_from;
        file.fail_seeks = c.seeks;
        file.fail_reads = !c.seeks;
        SgiImage* image = nullptr;
        const SgiStatus status = sgi_open_stream(open_memory_file(file), "disk.rgb", &image);
        EXPECT_EQ(status.failure, c.failure);
        EXPECT_EQ(status.error_number, EIO);
        EXPECT_EQ(image, nullptr);
    }
}

// Widths and heights must fit the header's 16 bits and be at least 1; one to
// four channels; pixels must be given. The limits themselves are taken.
TEST(WriterArguments, RefusesWhatTheFormatCannotHoldAndTakesItsLimits) {
    const Bytes pixels(65535 * 4, 7);
    struct Case {
        const char* name;
        bool no_pixels;
        int width, height, channels;
        bool accepted;
    };
    const Case cases[] = {
        {"no pixels", true, 1, 1, 1, false},
        {"zero width", false, 0, 1, 1, false},
        {"negative width", false, -1, 1, 1, false},
        {"width past 16 bits", false, 65536, 1, 1, false},
        {"highest int width", false, INT_MAX, 1, 1, false},
        {"widest", false, 65535, 1, 4, true},
        {"zero height", false, 1, 0, 1, false},
        {"negative height", false, 1, -1, 1, false},
        {"height past 16 bits", false, 1, 65536, 1, false},
        {"lowest int height", false, 1, INT_MIN, 1, false},
        {"tallest", false, 1, 65535, 1, true},
        {"no channels", false, 1, 1, 0, false},
        {"five channels", false, 1, 1, 5, false},
        {"one channel", false, 2, 2, 1, true},
    };
    for (SgiStorage storage : {SgiStorage::verbatim, SgiStorage::rle}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (storage == SgiStorage::rle ? ", RLE" : ", verbatim"));
            const unsigned char* data = c.no_pixels ? nullptr : pixels.data();
            Bytes encoded;
            EXPECT_EQ(encode_sgi_image(data, c.width, c.height, c.channels, storage, encoded),
                      c.accepted);
            if (c.accepted) {
                // The sizes as stored: big-endian at bytes 6, 8 and 10.
                ASSERT_GE(encoded.size(), 12u);
                EXPECT_EQ(encoded[6] << 8 | encoded[7], c.width);
                EXPECT_EQ(encoded[8] << 8 | encoded[9], c.height);
                EXPECT_EQ(encoded[10] << 8 | encoded[11], c.channels);
            }
            errno = 0;
            EXPECT_EQ(write_sgi_image(scratch_path("arguments.rgb").c_str(), data, c.width,
                                      c.height, c.channels, storage),
                      c.accepted);
            if (!c.accepted) {
                EXPECT_EQ(errno, EINVAL);
            }
        }
    }
}

// A file that cannot be finished is a failure with errno set, whether the
// data runs out of room while written (a big picture) or only when the last
// buffered bytes are flushed at the close (a small one).
TEST(WriterArguments, AFullDeviceIsAFailure) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const Bytes pixels(512 * 512 * 3, 7);
    for (int side : {1, 512}) {
        SCOPED_TRACE(side);
        errno = 0;
        EXPECT_FALSE(
            write_sgi_image("/dev/full", pixels.data(), side, side, 3, SgiStorage::verbatim));
        EXPECT_EQ(errno, ENOSPC);
    }
}

}  // namespace
