// The reader on small hand-made and writer-made files: what it decodes, and
// how it refuses files it cannot read soundly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "image/sgi_reader.h"
#include "image/sgi_writer.h"
#include "sgi_fixtures.h"

namespace {

// The sizes start at -1, a value no picture has, so a size that the loader left unset shows up as
// a mismatch.
struct Decoded {
    std::int32_t width = -1;
    std::int32_t height = -1;
    std::int32_t components = -1;
    Bytes rgba;
};

// Through the core, so that a refusal fails the test instead of ending the
// test program; load_rgba_image adds nothing on success.
Decoded load(const std::string& path) {
    Decoded result;
    unsigned char* pixels = nullptr;
    const SgiStatus status =
        sgi_load(path.c_str(), &result.width, &result.height, &result.components, &pixels);
    EXPECT_EQ(status.failure, SgiFailure::none) << sgi_failure_message(path.c_str(), status);
    if (pixels != nullptr) {
        result.rgba.assign(pixels, pixels + 4 * result.width * result.height);
        std::free(pixels);
    }
    return result;
}

// Paths and messages are matched inside regular expressions, so characters with a meaning there
// get a backslash: "a.rgb" becomes "a\.rgb". In the replacement, $& stands for the matched
// character.
std::string regex_escaped(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// gtest accepts letters, digits and underscores in these names and needs them unique within a
// table, which binds the name field of each case.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------

Bytes with_byte(Bytes bytes, std::size_t at, unsigned char value) {
    // The parameter is a copy, so grey_pair and other shared samples stay unchanged, and calls can
    // be nested to alter several bytes.
    bytes[at] = value;
    return bytes;
}

Bytes with_entry(Bytes bytes, std::size_t at, std::uint32_t value) {
    put32(bytes, at, value);
    return bytes;
}

// Appends zero bytes up to size. resize would cut a longer input, so size has to be at least the
// present length.
Bytes padded(Bytes bytes, std::size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

// Defined ahead of decode_cases because globals in one source file are initialised in order and
// the table copies this one. It is a 512-byte header plus two pixel bytes.
Bytes grey_pair = verbatim_file(2, 1, 1, {10, 200});

// components is the channel count the file declares, which can differ from the four bytes a pixel
// takes in rgba.
struct DecodeCase {
    const char* name;
    Bytes file;
    std::int32_t width, height, components;
    Bytes rgba;
};

// Grey is repeated into red, green and blue, and alpha is 255: pixel 10 becomes 10, 10, 10, 255.
const Bytes grey_pair_rgba = {10, 10, 10, 255, 200, 200, 200, 255};

// In the RLE rows a packet's low seven bits are its count. With the high bit set that many literal
// bytes follow, otherwise one byte to repeat; a count of 0 ends the row. So 0x02, 9, 0x82, 1, 2, 0
// decodes to 9 9 1 2. Rows are listed channel by channel, bottom row first, so with height 2 and
// three channels index 3 is the top green row.
const DecodeCase decode_cases[] = {
    {"grey", grey_pair, 2, 1, 1, grey_pair_rgba},
    {"grey_and_alpha_ignores_alpha", verbatim_file(2, 1, 2, {10, 200, 7, 8}), 2, 1, 2,
     grey_pair_rgba},
    {"rgb_gets_opaque_alpha", verbatim_file(1, 1, 3, {1, 2, 3}), 1, 1, 3, {1, 2, 3, 255}},
    {"rgba_keeps_alpha", verbatim_file(1, 1, 4, {1, 2, 3, 4}), 1, 1, 4, {1, 2, 3, 4}},
    {"five_channels_use_first_four",
     verbatim_file(1, 1, 5, {1, 2, 3, 4, 5}),
     1,
     1,
     5,
     {1, 2, 3, 4}},
    {"five_channels_rle",
     rle_file(1, 1, 5, {{0x81, 1, 0}, {0x81, 2, 0}, {0x81, 3, 0}, {0x81, 4, 0}, {0x81, 5, 0}}),
     1,
     1,
     5,
     {1, 2, 3, 4}},
    {"run_packet", rle_file(5, 1, 1, {{0x05, 0x7A, 0x00}}), 5, 1, 1, {0x7A, 0x7A, 0x7A, 255,  0x7A,
                                                                      0x7A, 0x7A, 255,  0x7A, 0x7A,
                                                                      0x7A, 255,  0x7A, 0x7A, 0x7A,
                                                                      255,  0x7A, 0x7A, 0x7A, 255}},
    {"literal_packet",
     rle_file(3, 1, 1, {{0x83, 1, 2, 3, 0x00}}),
     3,
     1,
     1,
     {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255}},
    {"end_packet_0x80_stops_the_row",
     rle_file(3, 1, 1, {{0x83, 1, 2, 3, 0x80, 0x05, 9}}),
     3,
     1,
     1,
     {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255}},
    {"full_row_without_end_packet",
     rle_file(2, 1, 1, {{0x02, 6}}),
     2,
     1,
     1,
     {6, 6, 6, 255, 6, 6, 6, 255}},
    {"run_then_literal",
     rle_file(4, 1, 1, {{0x02, 9, 0x82, 1, 2, 0}}),
     4,
     1,
     1,
     {9, 9, 9, 255, 9, 9, 9, 255, 1, 1, 1, 255, 2, 2, 2, 255}},
    // Red rows 1 2 / 3 4, green +10, blue +20: the bottom-left pixel comes first.
    {"bottom_left_pixel_first",
     verbatim_file(2, 2, 3, {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24}),
     2,
     2,
     3,
     {1, 11, 21, 255, 2, 12, 22, 255, 3, 13, 23, 255, 4, 14, 24, 255}},
    {"bottom_left_pixel_first_rle",
     rle_file(2, 2, 3,
              {{0x82, 1, 2, 0},
               {0x82, 3, 4, 0},
               {0x82, 11, 12, 0},
               {0x82, 13, 14, 0},
               {0x82, 21, 22, 0},
               {0x82, 23, 24, 0}}),
     2,
     2,
     3,
     {1, 11, 21, 255, 2, 12, 22, 255, 3, 13, 23, 255, 4, 14, 24, 255}},
    // Of a header declaring more channels than it holds, only the first four
    // planes need be there and only their table entries are checked.
    {"verbatim_reads_only_the_first_four_planes",
     verbatim_file(1, 1, 6, {1, 2, 3, 4}),
     1,
     1,
     6,
     {1, 2, 3, 4}},
    {"rle_checks_only_the_channels_read",
     with_entry(
         with_entry(rle_file(1, 1, 5, {{0x81, 1, 0}, {0x81, 2, 0}, {0x81, 3, 0}, {0x81, 4, 0}, {}}),
                    start_entry(4), 0xFFFFFFF0u),
         length_entry(5, 4), 0xFFFFFFFFu),
     1,
     1,
     5,
     {1, 2, 3, 4}},
    // The longest row accepted; only its decodable prefix matters.
    {"row_exactly_256_times_the_width",
     rle_file(2, 1, 1, {padded({0x02, 9, 0x00}, 512)}),
     2,
     1,
     1,
     {9, 9, 9, 255, 9, 9, 9, 255}},
    {"magic_not_validated", with_byte(with_byte(grey_pair, 0, 0), 1, 0), 2, 1, 1, grey_pair_rgba},
    {"storage_byte_2_reads_verbatim", with_byte(grey_pair, 2, 2), 2, 1, 1, grey_pair_rgba},
    {"bytes_per_channel_not_examined", with_byte(with_byte(grey_pair, 3, 2), 5, 9), 2, 1, 1,
     grey_pair_rgba},
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheExpectedPixels) {
    const DecodeCase& c = GetParam();
    const Decoded decoded = load(write_fixture(std::string(c.name) + ".rgb", c.file));
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_EQ(decoded.components, c.components);
    EXPECT_EQ(decoded.rgba, c.rgba);
}

INSTANTIATE_TEST_SUITE_P(Reader, Decode, ::testing::ValuesIn(decode_cases), case_name<DecodeCase>);

// A picture with long runs (longer than one packet holds), short runs and noise.
Bytes varied_picture(int width, int height, int channels) {
    Bytes pixels(static_cast<std::size_t>(width) * height * channels);
    unsigned state = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245 + 12345;
        const std::size_t pixel = i / channels;
        const std::size_t x = pixel % width;
        // Columns 0 to 199 hold one value per row and channel, so a plane's row needs a run longer
        // than the 127 pixels of one packet. Columns 200 to 209 change about every third pixel.
        // From column 210 on the bytes are noise, taken from bits 16 to 23 of state because the
        // low bits of such a generator repeat quickly. Channel 2 of row 4 starts with 7 * 2 + 4 =
        // 18.
        pixels[i] = x < 200   ? static_cast<unsigned char>(7 * (i % channels) + pixel / width)
                    : x < 210 ? static_cast<unsigned char>(x / 3)
                              : static_cast<unsigned char>(state >> 16);
    }
    return pixels;
}

TEST(Reader, VerbatimAndRleGiveIdenticalBuffers) {
    constexpr int width = 300;
    constexpr int height = 5;
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        const Bytes source = varied_picture(width, height, channels);
        Bytes verbatim;
        Bytes rle;
        ASSERT_TRUE(encode_sgi_image(source.data(), width, height, channels, SgiStorage::verbatim,
                                     verbatim));
        ASSERT_TRUE(encode_sgi_image(source.data(), width, height, channels, SgiStorage::rle, rle));
        const std::string name = "identical" + std::to_string(channels);
        const Decoded from_verbatim = load(write_fixture(name + "v.rgb", verbatim));
        const Decoded from_rle = load(write_fixture(name + "r.rgb", rle));
        // Equal buffers alone could also come from two decoders wrong in the same way, hence the
        // comparison with the source below.
        EXPECT_EQ(from_verbatim.rgba, from_rle.rgba);
        EXPECT_EQ(from_rle.components, channels);

        // Spot-check one pixel against the source: first channel and alpha.
        const std::size_t pixel = 2 * width + 250;
        // Column 250 of row 2 lies in the noise, where a neighbouring row or column is unlikely to
        // hold the same value, so an offset error shows.
        EXPECT_EQ(from_rle.rgba[4 * pixel], source[pixel * channels]);
        EXPECT_EQ(from_rle.rgba[4 * pixel + 3], channels == 4 ? source[pixel * 4 + 3] : 255);
    }
}

TEST(Reader, ReadSgiRowAddressesChannelAndRow) {
    const Bytes source = varied_picture(300, 3, 4);
    for (SgiStorage storage : {SgiStorage::verbatim, SgiStorage::rle}) {
        Bytes file;
        ASSERT_TRUE(encode_sgi_image(source.data(), 300, 3, 4, storage, file));
        const std::string path = write_fixture("rows.rgb", file);
        SgiImage* image = open_sgi_image(path.c_str());
        Bytes row(300);
        read_sgi_row(image, row.data(), 1, 2);  // blue of the middle row
        close_sgi_image(image);
        for (std::size_t x = 0; x < row.size(); ++x) {
            // Row 1 starts at pixel 300 and channel 2 at byte 2 of a pixel, so x = 0 is compared
            // with source[1202].
            ASSERT_EQ(row[x], source[(300 + x) * 4 + 2]) << x;
        }
    }
}

TEST(Reader, MissingFileIsReportedWithPerror) {
    const std::string path = scratch_path("no_such_picture.rgb");
    std::int32_t w, h, c;
    // The loader ends the process, so it runs in a death-test child whose standard error must
    // match. ^ and $ enclose the whole output, so a second line would fail the test.
    EXPECT_EXIT(load_rgba_image(path.c_str(), &w, &h, &c), ::testing::ExitedWithCode(1),
                "^" + regex_escaped(path) + ": No such file or directory\n$");
}

// The line a reloading caller prints and carries on: the same line
// load_rgba_image prints before it ends the program.
TEST(Reader, FailureMessageIsTheLineTheLoaderPrints) {
    struct Case {
        SgiStatus status;
        const char* line;
    };
    // The number beside the failure is an errno value and shapes the text where the failure comes
    // from the system; elsewhere it is 0. Both memory failures give the same line, without the
    // file name.
    const Case cases[] = {
        {{SgiFailure::cannot_open, ENOENT}, "gravel1.rgb: No such file or directory\n"},
        {{SgiFailure::cannot_open, EACCES}, "gravel1.rgb: Permission denied\n"},
        {{SgiFailure::out_of_memory, 0}, "Out of memory!\n"},
        {{SgiFailure::no_pixel_memory, 0}, "Out of memory!\n"},
        {{SgiFailure::row_short, 0},
         "gravel1.rgb: compressed row decodes to less than the width\n"},
        {{SgiFailure::read_error, EIO}, "gravel1.rgb: read error: Input/output error\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sgi_failure_message("gravel1.rgb", c.status), c.line);
    }
}

TEST(Reader, SizesAreReportedBeforeAnyPixelIsRead) {
    // The last row read (blue, top row) decodes short.
    const Bytes good = {0x02, 5, 0};
    // Rows are indexed z * 2 + y, so the sixth is blue, top row. Its run gives one pixel where the
    // width is 2.
    const std::string path = write_fixture(
        "late_failure.rgb", rle_file(2, 2, 3, {good, good, good, good, good, {0x01, 5, 0}}));
    std::int32_t w = 0, h = 0, c = 0;
    // Starts as a non-null address, so the null found below proves that the loader stored it. The
    // address is a marker and is not read through.
    unsigned char* pixels = reinterpret_cast<unsigned char*>(&w);
    const SgiStatus status = sgi_load(path.c_str(), &w, &h, &c, &pixels);
    EXPECT_EQ(status.failure, SgiFailure::row_short);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(c, 3);
}

// A 64 KiB file of 8192 identical RLE rows declares the largest picture the
// reader accepts; with too little address space for its 256 MiB buffer the
// loader returns null instead of ending the program.
#if defined(__SANITIZE_ADDRESS__)
#define DRAVELLE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The condition is nested because a compiler without that
// macro could not parse the call in the outer one.
#define DRAVELLE_UNDER_ASAN 1
#endif
#endif

// Ends the process with 3 when the loader gave null but reported the sizes.
[[noreturn, maybe_unused]] void load_with_little_address_space(const std::string& path) {
    // 192 MiB lies below the 256 MiB that 8192 * 8192 * 4 bytes need, so the pixel allocation has
    // to fail, while the small file itself takes little room.
    constexpr rlim_t limit = rlim_t{192} << 20;
    const rlimit address_space{limit, limit};
    // The limit holds for the whole process, so this must run in a death-test child; in the parent
    // it would hamper later tests.
    setrlimit(RLIMIT_AS, &address_space);
    std::int32_t w = 0, h = 0, c = 0;
    unsigned char* pixels = load_rgba_image(path.c_str(), &w, &h, &c);
    // 3 and 4 differ from the 1 with which the loader ends the process on a refusal, so the three
    // outcomes can be told apart.
    std::exit(pixels == nullptr && w == 8192 && h == 8192 && c == 1 ? 3 : 4);
}

TEST(Reader, NoMemoryForPixelsGivesNull) {
#ifdef DRAVELLE_UNDER_ASAN
    GTEST_SKIP() << "address space limits do not mix with AddressSanitizer";
#else
    const std::string path = write_fixture("huge.rgb", huge_rle_picture());

    EXPECT_EXIT(load_with_little_address_space(path), ::testing::ExitedWithCode(3), "");
#endif
}

// ---------------------------------------------------------------------------
// Malformed files
// ---------------------------------------------------------------------------

const Bytes four_wide = {0x04, 5, 0};
// 534 bytes: the header, 16 bytes of tables, then row 1 at 528 and row 0 at 531. The malformed
// cases cut it or change its entries, so it has to be defined before their table.
const Bytes two_rows = rle_file(4, 2, 1, {four_wide, four_wide});  // 2 channel rows

Bytes first_bytes(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + count);
}

// The declared sizes need not fit the bytes present: with a size of 600, 88 zero bytes follow the
// header. That lets a case declare 4096 * 4096 * 256 bytes, exactly 2 to the 32nd, which a 32-bit
// product would turn into 0.
Bytes header_only(unsigned storage, unsigned x, unsigned y, unsigned z, std::size_t size) {
    return padded(sgi_header({storage, x, y, z}), size);
}

// failure is the status expected from sgi_load, and message the text expected both from
// sgi_failure_message and from the loader that ends the program.
struct MalformedCase {
    const char* name;
    Bytes file;
    SgiFailure failure;
    const char* message;  // after "NAME: "
};

const char* const short_header = "file is shorter than its 512-byte header";
const char* const short_data = "file is shorter than its pixel data";
const char* const zero_size = "zero width, height or channel count";
const char* const too_large = "image larger than 8192 x 8192 pixels";
const char* const tables_cut = "RLE row tables run past the end of the file";
const char* const outside = "RLE row table entry points outside the file";
const char* const too_long = "compressed row longer than the row buffer";
const char* const overflows = "compressed row decodes to more than the width";
const char* const decodes_short = "compressed row decodes to less than the width";
const char* const cut_off = "compressed row ends inside a packet";

// Many files sit one step past a limit. The 4 x 2 x 3 verbatim picture needs 24 bytes and gets 23.
// Start entry 1 of two_rows becomes 535 in a 534-byte file, and a length of 534 - 528 + 1 = 7 ends
// at 535 too. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits. The 257-byte row exceeds 256 times the
// width of 1, and padding to 1024 keeps it inside the file, so its length is what gets it refused.
const MalformedCase malformed_cases[] = {
    // Short header
    {"empty_file", {}, SgiFailure::short_header, short_header},
    {"eleven_bytes", first_bytes(two_rows, 11), SgiFailure::short_header, short_header},
    {"header_cut_at_300", first_bytes(two_rows, 300), SgiFailure::short_header, short_header},
    // Short pixel data
    {"verbatim_one_byte_short", first_bytes(verbatim_file(4, 2, 3, Bytes(24, 1)), 512 + 23),
     SgiFailure::short_pixel_data, short_data},
    {"verbatim_missing_unread_second_channel", verbatim_file(4, 2, 2, Bytes(8, 1)),
     SgiFailure::short_pixel_data, short_data},
    // Zero sizes
    {"zero_width", header_only(STORAGE_VERBATIM, 0, 2, 1, 600), SgiFailure::zero_size, zero_size},
    {"zero_height", header_only(STORAGE_RLE, 2, 0, 1, 600), SgiFailure::zero_size, zero_size},
    {"zero_channels", header_only(STORAGE_VERBATIM, 2, 2, 0, 600), SgiFailure::zero_size,
     zero_size},
    // Sizes past the limit or the arithmetic
    {"65535_square_rgba", header_only(STORAGE_VERBATIM, 65535, 65535, 4, 600),
     SgiFailure::too_large, too_large},
    {"one_column_past_the_limit", header_only(STORAGE_RLE, 8193, 8192, 1, 600),
     SgiFailure::too_large, too_large},
    {"verbatim_planes_past_32_bits", header_only(STORAGE_VERBATIM, 8192, 8192, 65535, 600),
     SgiFailure::short_pixel_data, short_data},
    {"rle_tables_past_32_bits", header_only(STORAGE_RLE, 1, 65535, 65535, 600),
     SgiFailure::tables_past_end, tables_cut},
    // Products that a 32-bit computation would wrap to exactly 0, so that
    // they would pass any check against the file's length.
    {"output_size_wraps_32_bits_to_zero", header_only(STORAGE_VERBATIM, 32768, 32768, 4, 600),
     SgiFailure::too_large, too_large},
    {"all_planes_wrap_32_bits_to_zero", header_only(STORAGE_VERBATIM, 4096, 4096, 256, 600),
     SgiFailure::short_pixel_data, short_data},
    {"rle_one_table_wraps_32_bits_to_zero", header_only(STORAGE_RLE, 1, 32768, 32768, 600),
     SgiFailure::tables_past_end, tables_cut},
    {"rle_both_tables_wrap_32_bits_to_zero", header_only(STORAGE_RLE, 1, 32768, 16384, 600),
     SgiFailure::tables_past_end, tables_cut},
    // RLE tables and entries
    {"rle_tables_cut", first_bytes(two_rows, 512 + 15), SgiFailure::tables_past_end, tables_cut},
    {"rle_start_past_the_end",
     with_entry(two_rows, start_entry(1), static_cast<std::uint32_t>(two_rows.size() + 1)),
     SgiFailure::row_outside_file, outside},
    {"rle_row_runs_past_the_end",
     with_entry(two_rows, length_entry(2, 1),
                static_cast<std::uint32_t>(two_rows.size() - get32(two_rows, start_entry(1)) + 1)),
     SgiFailure::row_outside_file, outside},
    {"rle_entry_wraps_32_bits",
     with_entry(with_entry(two_rows, start_entry(0), 0xFFFFFFF0u), length_entry(2, 0), 0x20),
     SgiFailure::row_outside_file, outside},
    {"rle_row_longer_than_row_buffer",
     padded(with_entry(rle_file(1, 1, 1, {{0x01, 5, 0}}), length_entry(1, 0), 257), 1024),
     SgiFailure::row_too_long, too_long},
    // Packets against the row
    {"run_past_the_row", rle_file(4, 1, 1, {{0x05, 9, 0}}), SgiFailure::row_overflows, overflows},
    {"literal_past_the_row", rle_file(4, 1, 1, {{0x85, 1, 2, 3, 4, 5, 0}}),
     SgiFailure::row_overflows, overflows},
    {"packet_after_a_full_row", rle_file(4, 1, 1, {{0x04, 9, 0x01, 9, 0}}),
     SgiFailure::row_overflows, overflows},
    {"row_ends_early", rle_file(4, 1, 1, {{0x03, 9, 0}}), SgiFailure::row_short, decodes_short},
    {"row_of_no_bytes", rle_file(4, 1, 1, {{}}), SgiFailure::row_short, decodes_short},
    {"row_short_without_end_packet", rle_file(4, 1, 1, {{0x03, 9}}), SgiFailure::row_short,
     decodes_short},
    {"short_row_in_last_channel", rle_file(4, 1, 3, {four_wide, four_wide, {0x83, 1, 2, 3, 0}}),
     SgiFailure::row_short, decodes_short},
    {"literal_cut_off", rle_file(4, 1, 1, {{0x84, 1, 2}}), SgiFailure::packet_cut_off, cut_off},
    {"run_without_its_value", rle_file(4, 1, 1, {{0x04}}), SgiFailure::packet_cut_off, cut_off},
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

// Both tests below run over the same table: one asks the core for a status, the other runs the
// loader that ends the process.
class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, CoreReportsTheFailureAndKeepsNothing) {
    const MalformedCase& c = GetParam();
    const std::string path = write_fixture(std::string(c.name) + ".rgb", c.file);
    std::int32_t w, h, components;
    unsigned char* pixels = nullptr;
    const SgiStatus status = sgi_load(path.c_str(), &w, &h, &components, &pixels);
    EXPECT_EQ(status.failure, c.failure);
    EXPECT_EQ(pixels, nullptr);
    // What a caller that survives the file would print.
    EXPECT_EQ(sgi_failure_message(path.c_str(), status), path + ": " + c.message + "\n");
}

TEST_P(Malformed, IsRefusedWithOneLineNamingTheFile) {
    const MalformedCase& c = GetParam();
    const std::string path = write_fixture(std::string(c.name) + ".rgb", c.file);
    std::int32_t w, h, components;
    // A crash by signal would not count as exit code 1, and the anchors allow the one line and
    // nothing besides it.
    EXPECT_EXIT(load_rgba_image(path.c_str(), &w, &h, &components), ::testing::ExitedWithCode(1),
                "^" + regex_escaped(path) + ": " + regex_escaped(c.message) + "\n$");
}

INSTANTIATE_TEST_SUITE_P(Reader, Malformed, ::testing::ValuesIn(malformed_cases),
                         case_name<MalformedCase>);

// ---------------------------------------------------------------------------
// Files that are not regular, files that change or fail under the reader
// ---------------------------------------------------------------------------

constexpr unsigned reader_deadline_seconds = 5;

// Loads in the death-test child; a reader that blocks is killed by SIGALRM,
// which no exit-code expectation accepts.
[[noreturn]] void load_before_deadline(const std::string& path, bool hold_fifo_open) {
    // Set before the path is opened, since opening a fifo that has no writer can itself block.
    alarm(reader_deadline_seconds);
    // The descriptor is not kept, so it stays open until the process ends and the fifo has a
    // writer for the whole load. On Linux, O_RDWR on a fifo does not wait for a second party.
    if (hold_fifo_open) {
        // A writer that never writes: opening for reading no longer waits,
        // but a read would.
        open(path.c_str(), O_RDWR);
    }
    std::int32_t w, h, c;
    unsigned char* pixels = load_rgba_image(path.c_str(), &w, &h, &c);
    std::free(pixels);
    std::exit(0);
}

// The terminal side of a pseudo-terminal; its master stays open in this
// process for the test's whole run.
std::string terminal_path() {
    static const std::string path = [] {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        // grantpt and unlockpt have to succeed before the other side can be opened. An empty
        // string reports failure, which the test asserts against.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            return std::string();
        }
        // ptsname returns a static buffer that a later call may overwrite, so the name is copied.
        return std::string(ptsname(master));
    }();
    return path;
}

std::string fifo_path(const char* name) {
    const std::string path = scratch_path(name);
    // mkfifo fails with EEXIST if the name is taken, as when tests are repeated in one process. A
    // missing file makes unlink fail, which does no harm here.
    unlink(path.c_str());
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    return path;
}

TEST(Reader, RefusesWhatIsNotARegularFileWithoutBlocking) {
    struct Case {
        const char* name;
        std::string path;
        bool hold_fifo_open;
    };
    const std::string folder = scratch_path("a_folder.rgb");
    std::filesystem::create_directories(folder);
    // The first fifo would hold up a blocking open, the second a read; the directory, /dev/null
    // and the terminal stand for other kinds of file. The same refusal is expected for all five.
    const Case cases[] = {
        {"fifo without a writer", fifo_path("lonely_fifo.rgb"), false},
        {"fifo whose writer never writes", fifo_path("silent_fifo.rgb"), true},
        {"directory", folder, false},
        {"character device", "/dev/null", false},
        {"terminal", terminal_path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        EXPECT_EXIT(load_before_deadline(c.path, c.hold_fifo_open), ::testing::ExitedWithCode(1),
                    "^" + regex_escaped(c.path) + ": not a regular file\n$");
    }
}

// A sound file that shrinks after it was opened and checked.
TEST(Reader, FileTruncatedAfterOpeningEndsEarly) {
    constexpr int width = 300, height = 4, channels = 3;
    const Bytes source = varied_picture(width, height, channels);
    for (SgiStorage storage : {SgiStorage::verbatim, SgiStorage::rle}) {
        SCOPED_TRACE(storage == SgiStorage::rle ? "rle" : "verbatim");
        Bytes file;
        ASSERT_TRUE(encode_sgi_image(source.data(), width, height, channels, storage, file));
        const std::string path = write_fixture("shrinking.rgb", file);
        // Verbatim keeps its first row, RLE its tables only.
        const off_t kept = storage == SgiStorage::rle ? 512 + 8 * height * channels : 512 + width;

        SgiImage* image = nullptr;
        ASSERT_EQ(sgi_open(path.c_str(), &image).failure, SgiFailure::none);
        // The order matters: sgi_open checks the intact file, and the loss has to show up at the
        // row read.
        ASSERT_EQ(truncate(path.c_str(), kept), 0);
        Bytes row(width);
        // This is the last row of the last channel. In the verbatim file it starts at 512 + 11 *
        // 300 = 3812, past the 812 bytes kept; the RLE file keeps 608 bytes, the header and the
        // table entries of 12 rows.
        EXPECT_EQ(sgi_read_row(image, row.data(), height - 1, channels - 1).failure,
                  SgiFailure::ends_early);
        close_sgi_image(image);

        // The same through the operations that end the program.
        write_fixture("shrinking.rgb", file);
        // The file had to be made whole again, since the first half of the test truncated it. The
        // new truncation sits inside the lambda because it must fall between opening and reading
        // in the child.
        auto read_after_truncation = [&] {
            SgiImage* opened = open_sgi_image(path.c_str());
            if (truncate(path.c_str(), kept) != 0) {
                // 2 marks a failed truncate and 0 a read that succeeded; neither passes for the
                // expected 1.
                std::exit(2);
            }
            read_sgi_row(opened, row.data(), height - 1, channels - 1);
            std::exit(0);
        };
        EXPECT_EXIT(read_after_truncation(), ::testing::ExitedWithCode(1),
                    "^" + regex_escaped(path) + ": file ended while being read\n$");
    }
}

TEST(Reader, SeekOrReadFailureOnARowIsReported) {
    constexpr int width = 300, height = 4, channels = 3;
    const Bytes source = varied_picture(width, height, channels);
    struct Case {
        SgiStorage storage;
        bool fail_seeks, fail_reads;
        SgiFailure failure;
        const char* message;
    };
    const Case cases[] = {
        {SgiStorage::verbatim, true, false, SgiFailure::cannot_seek,
         "disk.rgb: cannot seek in the file: Input/output error\n"},
        {SgiStorage::verbatim, false, true, SgiFailure::read_error,
         "disk.rgb: read error: Input/output error\n"},
        {SgiStorage::rle, true, false, SgiFailure::cannot_seek,
         "disk.rgb: cannot seek in the file: Input/output error\n"},
        {SgiStorage::rle, false, true, SgiFailure::read_error,
         "disk.rgb: read error: Input/output error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MemoryFile file;
        ASSERT_TRUE(
            encode_sgi_image(source.data(), width, height, channels, c.storage, file.bytes));
        // Everything from the first row on fails: header and tables read.
        file.fail_from = c.storage == SgiStorage::rle ? 512 + 8 * height * channels : 512;
        // fail_from is 512 + 8 * 12 = 608 for RLE and 512 for verbatim, so opening the file
        // succeeds and the failure falls on the first row access.
        file.fail_seeks = c.fail_seeks;
        file.fail_reads = c.fail_reads;
        std::int32_t w, h, components;
        unsigned char* pixels = nullptr;
        const SgiStatus status =
            sgi_load_stream(open_memory_file(file), "disk.rgb", &w, &h, &components, &pixels);
        EXPECT_EQ(status.failure, c.failure);
        // memory_seek and memory_read set errno to EIO; the status must carry that number, as the
        // message is built from it.
        EXPECT_EQ(status.error_number, EIO);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(sgi_failure_message("disk.rgb", status), c.message);
    }
}

// Every row of this file points at one block as long as a row may be; only
// its first three bytes are packets.
TEST(Reader, ReadsNoMoreOfARowThanCanBeDecoded) {
    constexpr unsigned width = 8, height = 64;
    constexpr unsigned char grey = 77;
    MemoryFile file;
    file.bytes = sgi_header({STORAGE_RLE, width, height, 1});
    const auto block = static_cast<std::uint32_t>(512 + 8 * height);
    file.bytes.resize(block, 0);
    for (unsigned y = 0; y < height; ++y) {
        put32(file.bytes, start_entry(y), block);
        // 256 * 8 = 2048 bytes is the longest row accepted, so the length check passes and the
        // amount read is what is tested.
        put32(file.bytes, length_entry(height, y), 256 * width);
    }
    // One run of 8 pixels and an end byte; the remaining 2045 bytes are zero padding that decoding
    // has no use for.
    const Bytes row = padded({width, grey, 0x00}, 256 * width);
    file.bytes.insert(file.bytes.end(), row.begin(), row.end());

    std::int32_t w, h, c;
    unsigned char* pixels = nullptr;
    const SgiStatus status =
        sgi_load_stream(open_memory_file(file), "one_block.rgb", &w, &h, &c, &pixels);
    ASSERT_EQ(status.failure, SgiFailure::none);
    // Copied and freed before the assertions in the loop, since a failed ASSERT returns at once
    // and would leak the buffer.
    const Bytes rgba(pixels, pixels + 4 * width * height);
    std::free(pixels);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        ASSERT_EQ(rgba[i], i % 4 == 3 ? 255 : grey) << i;
    }
    // The header fields, both tables, and per row at most 2 x width + 1 bytes.
    const std::uint64_t decodable = 12 + 8 * height + height * (2 * width + 1);
    // A row of 8 pixels takes at most 17 bytes, a count and a value for each pixel plus the end
    // byte, so the bound is 12 + 512 + 64 * 17 = 1612; reading the rows in full would take 64 *
    // 2048 = 131072. The counter includes what stdio reads ahead, so buffering counts against the
    // bound too.
    EXPECT_LE(file.bytes_read, decodable);
}

}  // namespace
