// The converter's output reaches its target whole or not at all: at the
// moment of the rename the temporary file already holds the complete
// picture, with the stream that wrote it slow; with a stream that fails, the
// old target stays as it was and no temporary file is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "image/sgi_reader.h"
#include "image/sgi_writer.h"
#include "tests/unit/image/sgi_fixtures.h"
#include "tests/unit/tools/output_stand_in.h"
#include "tools/sgiconv/converter.h"

namespace {

namespace fs = std::filesystem;
using output_stand_in::Stream;

constexpr int WIDTH = 37;
constexpr int HEIGHT = 23;
constexpr int CHANNELS = 3;

// An RGB picture of noise (that compresses to no less than about 2.5 kB in
// either format), bottom row first, as the writer takes it.
Bytes source_pixels() {
    Bytes pixels(WIDTH * HEIGHT * CHANNELS);
    std::uint32_t state = 12345;
    for (unsigned char& byte : pixels) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return pixels;
}

// The same as the reader gives it: RGBA, alpha 255.
Bytes source_rgba() {
    const Bytes rgb = source_pixels();
    Bytes rgba;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    }
    return rgba;
}

std::string source_sgi_file() {
    Bytes file;
    EXPECT_TRUE(
        encode_sgi_image(source_pixels().data(), WIDTH, HEIGHT, CHANNELS, SgiStorage::rle, file));
    return write_fixture("converter_source.rgb", file);
}

Bytes bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// An empty folder of its own for each case.
std::string fresh_folder(const std::string& name) {
    const std::string folder = scratch_path(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

int convert(const std::string& in, const std::string& out) {
    std::string program = "dravelle-sgiconv";
    std::vector<char*> argv = {program.data(), const_cast<char*>(in.c_str()),
                               const_cast<char*>(out.c_str()), nullptr};
    return run_sgiconv(3, argv.data());
}

// A PNG ends with its IEND chunk: length 0, the type, and the type's CRC.
bool ends_with_iend(const Bytes& png) {
    const Bytes iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return png.size() >= iend.size() && std::equal(iend.begin(), iend.end(), png.end() - 12);
}

Bytes decoded_sgi(const Bytes& file) {
    MemoryFile memory{file};
    std::int32_t width = 0, height = 0, components = 0;
    unsigned char* pixels = nullptr;
    const SgiStatus status =
        sgi_load_stream(open_memory_file(memory), "renamed", &width, &height, &components, &pixels);
    if (status.failure != SgiFailure::none || width != WIDTH || height != HEIGHT) {
        std::free(pixels);
        return {};
    }
    Bytes rgba(pixels, pixels + WIDTH * HEIGHT * 4);
    std::free(pixels);
    return rgba;
}

class ConverterOutput : public testing::Test {
protected:
    void SetUp() override {
        output_stand_in::stream = Stream::slow;
        output_stand_in::at_rename.clear();
    }
};

TEST_F(ConverterOutput, TheTemporaryFileIsCompleteWhenRenamedOverTheTarget) {
    const std::string folder = fresh_folder("converter_complete");
    const std::string png = folder + "/out.png";
    const std::string sgi = folder + "/out.rgb";
    const Bytes old = {'o', 'l', 'd'};
    write_bytes(png, old);
    write_bytes(sgi, old);

    // SGI to PNG: the file renamed is the whole PNG, and nothing reaches the
    // target after the rename.
    ASSERT_EQ(convert(source_sgi_file(), png), 0);
    ASSERT_EQ(output_stand_in::at_rename.size(), 1u);
    const Bytes png_at_rename = output_stand_in::at_rename[0];
    EXPECT_TRUE(ends_with_iend(png_at_rename)) << png_at_rename.size() << " bytes";
    EXPECT_EQ(png_at_rename, bytes_of(png));

    // And back: the SGI file renamed holds every pixel.
    output_stand_in::at_rename.clear();
    ASSERT_EQ(convert(png, sgi), 0);
    ASSERT_EQ(output_stand_in::at_rename.size(), 1u);
    const Bytes sgi_at_rename = output_stand_in::at_rename[0];
    EXPECT_EQ(decoded_sgi(sgi_at_rename), source_rgba()) << sgi_at_rename.size() << " bytes";
    EXPECT_EQ(sgi_at_rename, bytes_of(sgi));

    EXPECT_EQ(names_in(folder), (std::set<std::string>{"out.png", "out.rgb"}));
}

TEST_F(ConverterOutput, AFailingStreamLeavesTheOldTargetAndNoTemporaryFile) {
    const std::string sgi_source = source_sgi_file();
    const std::string png_source = scratch_path("converter_source.png");
    ASSERT_EQ(convert(sgi_source, png_source), 0);
    ASSERT_GT(bytes_of(png_source).size(), 2000u);

    struct Case {
        const char* name;
        std::string input;
        const char* target;
        std::size_t failing_after;
        Stream stream = Stream::failing;
    };
    const Case cases[] = {
        {"PNG, nothing written", sgi_source, "out.png", 0},
        {"PNG, cut in its header", sgi_source, "out.png", 20},
        {"PNG, cut in its data", sgi_source, "out.png", 200},
        {"SGI, nothing written", png_source, "out.rgb", 0},
        {"SGI, cut in its header", png_source, "out.rgb", 100},
        {"SGI, cut in its rows", png_source, "out.rgb", 1000},
        // No buffer: libpng's own write fails and ends the process from inside
        // its error callback.
        {"PNG, cut in its data, unbuffered", sgi_source, "out.png", 200,
         Stream::failing_unbuffered},
        {"SGI, cut in its rows, unbuffered", png_source, "out.rgb", 1000,
         Stream::failing_unbuffered},
    };
    const Bytes old = {'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fresh_folder("converter_failing");
        const std::string target = folder + "/" + c.target;
        write_bytes(target, old);
        output_stand_in::stream = c.stream;
        output_stand_in::failing_after = c.failing_after;
        // libpng's write errors end the process; the SGI side returns.
        EXPECT_EXIT(std::exit(convert(c.input, target)), testing::ExitedWithCode(1),
                    "^dravelle-sgiconv: [^\n]*" + std::string(c.target) + ": [^\n]+\n$");
        output_stand_in::stream = Stream::slow;
        EXPECT_EQ(bytes_of(target), old);
        EXPECT_EQ(names_in(folder), std::set<std::string>{c.target});
    }
}

}  // namespace
