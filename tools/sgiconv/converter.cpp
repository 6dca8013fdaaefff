/*
 * Converts pictures between PNG and SGI image files for a command line tool. run_sgiconv reads the
 * options and two paths, opens the input once and lets its first bytes choose the direction.
 * png_to_sgi decodes and encodes wholly in memory before it opens the output, while sgi_to_png
 * streams PNG rows into an output already open. In both, the output counts only after its commit.
 * Errors inside libpng end the process through png_failure and fail, which find the open output
 * through pending_output; that pointer must be set before libpng starts writing and cleared before
 * the commit.
 */
#include "tools/sgiconv/converter.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "base/option_reader.h"
#include "base/version.h"
#include "image/sgi_reader.h"
#include "image/sgi_writer.h"
#include "tools/output/output_file.h"

namespace {

// SGI headers hold each side in 16 bits.
constexpr int max_sgi_side = 65535;

// Every option, as the usage lists them.
constexpr OptionSpec SGICONV_OPTIONS[] = {
    {"--verbatim", false}, {"--rle", false}, {"--help", false}, {"--version", false}};

const char usage_text[] =
    "Usage: dravelle-sgiconv [--verbatim|--rle] IN.png OUT.rgb\n"
    "       dravelle-sgiconv IN.rgb OUT.png\n"
    "\n"
    "Converts between PNG pictures and SGI image files (one byte per channel).\n"
    "The direction follows the input: a PNG input is written as an SGI file,\n"
    "anything else is read as an SGI file and written as a PNG.\n"
    "\n"
    "  PNG to SGI  keeps the channels: grey gives 1, grey with alpha 2, RGB 3,\n"
    "              RGBA 4 (palettes and transparency are expanded, 16-bit\n"
    "              samples cut to 8 bits). Rows are stored bottom row first,\n"
    "              run-length encoded unless --verbatim is given.\n"
    "  SGI to PNG  writes the picture upright: grey for 1 or 2 channels (the\n"
    "              second channel is not read), RGB for 3, RGBA for 4 or more.\n"
    "\n"
    "  --verbatim  store the SGI file uncompressed\n"
    "  --rle       store the SGI file run-length encoded (the default)\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "To replace one of dravelle's textures, convert your picture to the same\n"
    "name in a folder of dravelle's pictures, for instance:\n"
    "  dravelle-sgiconv my_gravel.png pictures/gravel1.rgb\n"
    "and start dravelle in that folder or with --pictures. Texture sides must\n"
    "be powers of two.\n";

// The output not yet renamed into place, discarded on any failure: libpng's
// errors end the process from inside its callback, where no destructor runs.
OutputFile* pending_output = nullptr;

// For errors that cannot be returned as a status, above all those raised inside libpng. While
// pending_output is null, as it is throughout png_to_sgi, this just prints and exits.
[[noreturn]] void fail(const char* name, const char* what) {
    std::fprintf(stderr, "dravelle-sgiconv: %s: %s\n", name, what);
    if (pending_output != nullptr) {
        pending_output->discard();
    }
    std::exit(EXIT_FAILED);
}

// One line for an output that cannot be written, and status 1.
int output_failed(const char* target, const std::string& error) {
    // Unlike fail this returns, so the caller's locals, its OutputFile among them, are destroyed
    // in the normal way.
    std::fprintf(stderr, "dravelle-sgiconv: %s: %s\n", target, error.c_str());
    return EXIT_FAILED;
}

// libpng reports its errors here; the process ends, so nothing longjmps.
[[noreturn]] void png_failure(png_structp png, png_const_charp message) {
    // The error pointer is the name given when the struct was created, so messages name the input
    // while reading and the output while writing.
    fail(static_cast<const char*>(png_get_error_ptr(png)), message);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void png_warning_ignored(png_structp, png_const_charp) {}

// Whether the file starts with PNG's signature. Read through the descriptor
// at offset 0, so the stream itself has done nothing yet when it is handed
// on (the reader sets its buffering first).
bool is_png_stream(std::FILE* file) {
    unsigned char signature[8];
    // pread leaves the file position alone, so the decoder still starts at byte 0. A file shorter
    // than eight bytes or a failed read gives another count and is treated as not PNG.
    return pread(fileno(file), signature, sizeof signature, 0) ==
               static_cast<ssize_t>(sizeof signature) &&
           png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// Takes over file and closes it once the picture is decoded; failures before that point end the
// process.
int png_to_sgi(std::FILE* file, const char* in, const char* out, SgiStorage storage) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(in),
                                             png_failure, png_warning_ignored);
    // Both creation calls can return null, and this folds them into the single check below.
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        fail(in, "out of memory");
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Expansion turns palettes into RGB, small grey samples into whole bytes and transparency into
    // an alpha channel. With 16-bit samples stripped as well, every sample is one byte.
    png_set_expand(png);
    png_set_strip_16(png);
    // Must come after the transforms and before the queries below, so that channels and row size
    // describe the converted rows, not those stored in the file.
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    // This check also guarantees that both sides fit the int casts made for the encoder.
    if (width > max_sgi_side || height > max_sgi_side) {
        fail(in, "larger than 65535 pixels on a side, too large for an SGI file");
    }
    // The header alone sizes the buffer below, so a few bytes could ask for
    // gigabytes; nothing larger than the reader takes is worth converting.
    if (std::uint64_t{width} * height > SGI_MAX_PIXELS) {
        fail(in, "image larger than 8192 x 8192 pixels, more than dravelle reads");
    }
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<unsigned char> pixels(row_bytes * height);
    std::vector<png_bytep> rows(height);
    // PNG rows run top to bottom, SGI rows bottom to top.
    for (png_uint_32 y = 0; y < height; ++y) {
        // With a height of 3, PNG row 0 goes to the third slot of the buffer and row 2 to the
        // first, so the buffer can go to the encoder as it is.
        rows[y] = pixels.data() + (height - 1 - y) * row_bytes;
    }
    // Interlaced PNGs fill their rows over several passes, so libpng gets pointers to all rows at
    // once instead of one reused row.
    png_read_image(png, rows.data());
    // Reads on to the end of the PNG, so damage behind the pixels is also reported before any
    // output is opened.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);

    std::vector<unsigned char> bytes;
    // Encoding comes before the output is opened, so a picture that cannot be stored leaves the
    // target untouched.
    if (!encode_sgi_image(pixels.data(), static_cast<int>(width), static_cast<int>(height),
                          channels, storage, bytes)) {
        fail(in, "cannot be stored as an SGI file");
    }
    // libpng is finished by now, so failures from here on return normally and pending_output need
    // not be set.
    OutputFile output;
    std::string error;
    if (!output.open(out, error)) {
        return output_failed(out, error);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), output.stream()) != bytes.size()) {
        return output_failed(out, std::strerror(errno));
    }
    // Putting the finished file in place can fail even after every byte was written, so its result
    // decides the exit status.
    if (!output.commit(error)) {
        return output_failed(out, error);
    }
    return 0;
}

int sgi_to_png(std::FILE* input, const char* in, const char* out) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;
    unsigned char* rgba = nullptr;
    const SgiStatus status = sgi_load_stream(input, in, &width, &height, &components, &rgba);
    if (status.failure != SgiFailure::none) {
        std::fputs(sgi_failure_message(in, status).c_str(), stderr);
        return EXIT_FAILED;
    }
    // Grey with a second channel becomes plain grey, and anything beyond four channels is cut to
    // RGBA: 2 gives 1, 3 stays 3, 5 gives 4.
    const int channels = components >= 4 ? 4 : components == 3 ? 3 : 1;
    const int color_type = channels == 4   ? PNG_COLOR_TYPE_RGB_ALPHA
                           : channels == 3 ? PNG_COLOR_TYPE_RGB
                                           : PNG_COLOR_TYPE_GRAY;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    std::vector<unsigned char> row(w * channels);

    OutputFile output;
    std::string error;
    if (!output.open(out, error)) {
        // The decoded pixels belong to this function and are released with free, here and after
        // the last row. When libpng fails in between, the process ends and takes them with it.
        std::free(rgba);
        return output_failed(out, error);
    }
    // Set before the write struct exists, because from its creation on any libpng error leaves
    // through fail.
    pending_output = &output;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, const_cast<char*>(out),
                                              png_failure, png_warning_ignored);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        fail(out, "out of memory");
    }
    png_init_io(png, output.stream());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The buffer holds the bottom row first; the PNG starts at the top.
    for (std::size_t y = h; y-- > 0;) {
        // The loop tests y before lowering it, so with h = 3 the body sees 2, 1 and 0 and the
        // unsigned counter never wraps inside it. Source pixels take four bytes whatever the
        // channel count.
        const unsigned char* src = rgba + y * w * 4;
        for (std::size_t x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Copies the leading channels of each pixel, so a grey picture takes just the
                // first byte.
                row[x * channels + c] = src[x * 4 + c];
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::free(rgba);
    // No libpng call follows, and output is a local, so the pointer must not outlive this
    // function.
    pending_output = nullptr;
    if (!output.commit(error)) {
        return output_failed(out, error);
    }
    return 0;
}

}  // namespace

int run_sgiconv(int argc, char** argv) {
    SgiStorage storage = SgiStorage::rle;
    // Kept apart from storage because rle is also the default; the value alone cannot show whether
    // the user asked for it.
    bool storage_given = false;
    std::string paths[2];
    int path_count = 0;
    constexpr const char* PROGRAM = "dravelle-sgiconv";
    OptionReader reader(argc, argv);
    while (reader.next()) {
        const std::string& name = reader.name();
        const OptionSpec* spec = find_option(SGICONV_OPTIONS, name);
        // Applies to known options, so --rle=1 is refused here, while an unknown option with a
        // value goes on to the unknown option message.
        if (spec != nullptr && reader.has_inline_value()) {
            return report_usage_error(stderr, PROGRAM, name + " takes no value");
        }
        // Acts as soon as it is met: --help before a bad option prints the help, after one the
        // usage error has already been returned.
        if (name == "--help") {
            std::fputs(usage_text, stdout);
            return EXIT_DONE;
        }
        if (name == "--version") {
            std::printf("%s %s\n", PROGRAM, DRAVELLE_VERSION_TEXT);
            return EXIT_DONE;
        }
        if (name == "--verbatim" || name == "--rle") {
            // When both options are given, the last one wins.
            storage = name == "--verbatim" ? SgiStorage::verbatim : SgiStorage::rle;
            storage_given = true;
        } else if (reader.is_option()) {
            return report_usage_error(stderr, PROGRAM, "unknown option '" + name + "'");
        } else if (path_count < 2) {
            paths[path_count++] = name;
        } else {
            return report_usage_error(stderr, PROGRAM, "too many arguments");
        }
    }
    // A third path was already refused in the loop, so this catches none or one.
    if (path_count != 2) {
        return report_usage_error(stderr, PROGRAM, "needs an input and an output file");
    }
    // The input is opened once, as the reader opens a picture, for the look
    // at its first bytes and for the reading.
    std::FILE* input = nullptr;
    const SgiStatus opened = sgi_open_file(paths[0].c_str(), &input);
    if (opened.failure != SgiFailure::none) {
        std::fputs(sgi_failure_message(paths[0].c_str(), opened).c_str(), stderr);
        return EXIT_FAILED;
    }
    if (is_png_stream(input)) {
        return png_to_sgi(input, paths[0].c_str(), paths[1].c_str(), storage);
    }
    // Can be checked only now, since the direction is unknown until the input's first bytes are
    // read. Nothing has been written at this point.
    if (storage_given) {
        std::fclose(input);
        return report_usage_error(stderr, PROGRAM,
                                  "--verbatim and --rle apply only when writing SGI");
    }
    return sgi_to_png(input, paths[0].c_str(), paths[1].c_str());
}
