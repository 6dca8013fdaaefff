// Reader of SGI image files. Every size taken from the header is checked
// against the file's length and the reader's limits before it sizes an
// allocation or a read, and every packet is checked against both the
// compressed row and the output row before it is copied.
#include "image/sgi_reader.h"
#include "base/exit_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/process_exit.h"

namespace {

// Six 16-bit fields make 12 bytes. Nothing else of the header is read; tables and pixels are
// addressed from SGI_HEADER_SIZE.
constexpr std::size_t header_fields_size = 12;  // magic, type, dimension, x, y, z
constexpr unsigned rle_storage = 1;
// A control byte holds a 7-bit count and a flag: 0x83 announces 3 literal bytes, 0x03 a run of 3.
// A count of 0 ends the row whatever the flag says.
constexpr unsigned char packet_count_mask = 0x7F;
constexpr unsigned char literal_flag = 0x80;

// Shifts make the result independent of the host's byte order: bytes 0x01 0x02 give 258.
std::uint16_t big_endian16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

// The tables arrive as big-endian bytes; composing each entry from its bytes
// gives host order on any host.
void tables_to_host_order(std::uint32_t* table, std::size_t count) {
    // The conversion is done in place: all four bytes of an entry are read before that entry is
    // overwritten. Bytes 00 00 02 00 become 512.
    auto* bytes = reinterpret_cast<unsigned char*>(table);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* b = bytes + 4 * i;
        table[i] = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                   (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
    }
}

SgiStatus fail_with(SgiFailure failure, int error_number = 0) {
    return SgiStatus{failure, error_number};
}

// A short read is either an I/O error or a file that ended under us.
SgiStatus short_read(std::FILE* file) {
    // This must run straight after the failed fread, before the stream is closed, while errno
    // still belongs to that read.
    if (std::ferror(file)) {
        return fail_with(SgiFailure::read_error, errno);
    }
    return fail_with(SgiFailure::ends_early);
}

bool is_rle(const SgiImage* image) {
    // The storage kind is the high byte of `type`: 0x0101 gives 1 and is RLE, 0x0001 gives 0 and
    // is read as plain rows.
    return (image->type >> 8) == rle_storage;
}

// Channels 0 .. channels_read - 1 are the only ones read and checked.
int channels_read(const SgiImage* image) {
    // The row tables are sized with this value and sgi_read_row bounds `z` with it, so the two
    // must keep agreeing.
    return std::min<int>(image->zsize, SGI_CHANNELS_READ);
}

// A packet costs at most one byte more than it yields (a literal its control
// byte, a run of n >= 1 two bytes), so xsize bytes come from at most
// 2 x xsize bytes of packets, and one more byte settles whether the row ends
// there or overflows. The decoder never looks past this prefix, however long
// the row says it is.
std::size_t decodable_row_size(std::size_t width) {
    // Width 3 gives 7: three packets of one pixel take 6 bytes, and the seventh is an end marker
    // or the start of a packet too many.
    return 2 * width + 1;
}

}  // namespace

// The open does not block, so a FIFO without a writer is refused instead of
// hanging here; O_NOCTTY keeps a terminal from becoming the controlling one.
SgiStatus sgi_open_file(const char* name, std::FILE** result) {
    *result = nullptr;
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return fail_with(SgiFailure::cannot_open, errno);
    }
    // Until fdopen succeeds the descriptor is owned here, so each failure closes it. The status is
    // built before the call, so close() cannot disturb the errno inside it.
    auto fail = [fd](SgiStatus status) {
        close(fd);
        return status;
    };
    struct stat info;
    // Asking about the open descriptor, not the name, makes sure the file examined is the one that
    // will be read.
    if (fstat(fd, &info) != 0) {
        return fail(fail_with(SgiFailure::cannot_open, errno));
    }
    // Later steps measure the file by seeking to its end and jump from row to row, which a pipe or
    // terminal does not support.
    if (!S_ISREG(info.st_mode)) {
        return fail(fail_with(SgiFailure::not_regular_file));
    }
    // O_NONBLOCK was needed for the open alone; it is cleared for the reads while the other flags
    // are kept.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return fail(fail_with(SgiFailure::cannot_open, errno));
    }
    std::FILE* file = fdopen(fd, "rb");
    // A failed fdopen leaves the descriptor open, so it still has to be closed here; after success
    // fclose on the stream does that.
    if (file == nullptr) {
        return fail(fail_with(SgiFailure::out_of_memory));
    }
    *result = file;
    return SgiStatus{};
}

namespace {

// Decodes one compressed row of `in_size` bytes into exactly `width` bytes.
SgiFailure decode_rle_row(const unsigned char* in, std::size_t in_size, unsigned char* out,
                          std::size_t width) {
    // For width 5 the bytes 03 07 82 01 02 00 decode to 7 7 7 1 2: a run of three, two literals,
    // then the marker with the output exactly full.
    const unsigned char* const in_end = in + in_size;
    unsigned char* const out_end = out + width;
    while (in < in_end) {
        const unsigned char control = *in++;
        const std::size_t count = control & packet_count_mask;
        if (count == 0) {
            return out == out_end ? SgiFailure::none : SgiFailure::row_short;
        }
        // This test must precede the cut-off tests. sgi_read_row may pass just a prefix of a long
        // row, and a packet running past that prefix always exceeds the room left. At width 2 the
        // prefix is 5 bytes; after one run of 1, a literal must have at least 3 bytes to leave it,
        // with room for 1, so it is reported as an overflow.
        if (count > static_cast<std::size_t>(out_end - out)) {
            return SgiFailure::row_overflows;
        }
        if (control & literal_flag) {
            if (count > static_cast<std::size_t>(in_end - in)) {
                return SgiFailure::packet_cut_off;
            }
            std::memcpy(out, in, count);
            in += count;
        } else {
            // A run keeps its value in the byte after the control byte, so a control byte at the
            // very end is incomplete.
            if (in == in_end) {
                return SgiFailure::packet_cut_off;
            }
            std::memset(out, *in++, count);
        }
        out += count;
    }
    // A row that fills its width may end with its bytes instead of a marker.
    return out == out_end ? SgiFailure::none : SgiFailure::row_short;
}

}  // namespace

// ---------------------------------------------------------------------------
// Core
// ---------------------------------------------------------------------------

SgiStatus sgi_open_stream(std::FILE* file, const char* name, SgiImage** result) {
    *result = nullptr;
    // Zeroed memory lets close_sgi_image release a half-built image: whatever was not reached yet
    // is a null pointer.
    auto* image = static_cast<SgiImage*>(std::calloc(1, sizeof(SgiImage)));
    if (image == nullptr) {
        // This function owns `file` from the moment it is called and closes it on every failure,
        // so callers must not close it again.
        std::fclose(file);
        return fail_with(SgiFailure::out_of_memory);
    }
    image->file = file;
    // Just the pointer is stored, so the caller's string must outlive the image; read_sgi_row uses
    // it in its error message.
    image->name = name;
    // Every read is one whole row straight into its destination; a stdio
    // buffer would only add a copy, and refills across the channel planes.
    std::setvbuf(file, nullptr, _IONBF, 0);
    auto fail = [image](SgiStatus status) {
        close_sgi_image(image);
        return status;
    };

    // Header
    unsigned char header[header_fields_size];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        SgiStatus status = short_read(file);
        // A file ending within the first 12 bytes is reported as having a short header; an I/O
        // error keeps its own code.
        if (status.failure == SgiFailure::ends_early) {
            status.failure = SgiFailure::short_header;
        }
        return fail(status);
    }
    image->magic = big_endian16(header);
    image->type = big_endian16(header + 2);
    image->dimension = big_endian16(header + 4);
    image->xsize = big_endian16(header + 6);
    image->ysize = big_endian16(header + 8);
    image->zsize = big_endian16(header + 10);

    // Sizes against the file and the limits
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return fail(fail_with(SgiFailure::cannot_seek, errno));
    }
    const long file_length = std::ftell(file);
    if (file_length < 0) {
        return fail(fail_with(SgiFailure::cannot_seek, errno));
    }
    const auto file_size = static_cast<std::uint64_t>(file_length);
    // A file can hold the 12 bytes read above and still end before the full header does.
    if (file_size < SGI_HEADER_SIZE) {
        return fail(fail_with(SgiFailure::short_header));
    }
    // The 16-bit fields are widened so that the products below cannot wrap: even 8 * 65535 * 65535
    // fits easily in 64 bits.
    const std::uint64_t x = image->xsize;
    const std::uint64_t y = image->ysize;
    const std::uint64_t z = image->zsize;
    // A zero would pass the size checks below with nothing to read, so it needs a refusal of its
    // own.
    if (x == 0 || y == 0 || z == 0) {
        return fail(fail_with(SgiFailure::zero_size));
    }
    // The product is limited, not each side; this caps the 4 * x * y bytes that sgi_load_stream
    // allocates.
    if (x * y > SGI_MAX_PIXELS) {
        return fail(fail_with(SgiFailure::too_large));
    }
    // Only the channels read need be in the file: a header may declare up to
    // 65535 of them.
    const std::uint64_t kept_rows = y * channels_read(image);
    // Plain files need neither tables nor row buffer, which stay null. A 4 x 2 picture with 3
    // channels must have 2 * 3 * 4 = 24 bytes after the header.
    if (!is_rle(image)) {
        if (SGI_HEADER_SIZE + kept_rows * x > file_size) {
            return fail(fail_with(SgiFailure::short_pixel_data));
        }
        *result = image;
        return SgiStatus{};
    }
    // Both tables cover every declared channel, at 4 bytes an entry: y = 2 and z = 5 need 2 * 4 *
    // 10 = 80 bytes, even if fewer channels are read.
    const std::uint64_t declared_rows = y * z;
    if (SGI_HEADER_SIZE + 2 * 4 * declared_rows > file_size) {
        return fail(fail_with(SgiFailure::tables_past_end));
    }

    // RLE tables: the start entries of the channels read lead the start
    // table, their length entries lead the length table.
    image->row_buffer = static_cast<unsigned char*>(std::malloc(decodable_row_size(x)));
    image->row_start = static_cast<std::uint32_t*>(std::malloc(4 * kept_rows));
    image->row_length = static_cast<std::uint32_t*>(std::malloc(4 * kept_rows));
    if (image->row_buffer == nullptr || image->row_start == nullptr ||
        image->row_length == nullptr) {
        return fail(fail_with(SgiFailure::out_of_memory));
    }
    // The length table starts behind the start entries of all declared channels, not just those
    // read: for y = 2 and z = 5 it lies 40 bytes past the header.
    const long table_offsets[] = {SGI_HEADER_SIZE,
                                  static_cast<long>(SGI_HEADER_SIZE + 4 * declared_rows)};
    std::uint32_t* const tables[] = {image->row_start, image->row_length};
    for (int t = 0; t < 2; ++t) {
        if (std::fseek(file, table_offsets[t], SEEK_SET) != 0) {
            return fail(fail_with(SgiFailure::cannot_seek, errno));
        }
        if (std::fread(tables[t], 4, kept_rows, file) != kept_rows) {
            return fail(short_read(file));
        }
        tables_to_host_order(tables[t], kept_rows);
    }
    // This judges the table entry alone. The row buffer is sized by decodable_row_size, and
    // sgi_read_row clips each length to that.
    const std::uint64_t longest_row = SGI_MAX_ROW_LENGTH_FACTOR * x;
    for (std::uint64_t i = 0; i < kept_rows; ++i) {
        const std::uint64_t start = image->row_start[i];
        const std::uint64_t length = image->row_length[i];
        // The order matters: the subtraction is unsigned and would wrap for a start past the end.
        // In a file of 1000 bytes, start 900 allows a length up to 100.
        if (start > file_size || length > file_size - start) {
            return fail(fail_with(SgiFailure::row_outside_file));
        }
        if (length > longest_row) {
            return fail(fail_with(SgiFailure::row_too_long));
        }
    }
    *result = image;
    return SgiStatus{};
}

SgiStatus sgi_open(const char* name, SgiImage** image) {
    *image = nullptr;
    std::FILE* file = nullptr;
    const SgiStatus status = sgi_open_file(name, &file);
    if (status.failure != SgiFailure::none) {
        return status;
    }
    // Ownership of the stream passes on here, so a failure leaves nothing for this function to
    // close.
    return sgi_open_stream(file, name, image);
}

SgiStatus sgi_read_row(SgiImage* image, unsigned char* destination, int y, int z) {
    if (y < 0 || y >= image->ysize || z < 0 || z >= channels_read(image)) {
        return fail_with(SgiFailure::no_such_row);
    }
    const std::size_t width = image->xsize;
    // Rows are stored channel after channel: with ysize 10, row 3 of channel 2 has index 23.
    const std::size_t index = static_cast<std::size_t>(z) * image->ysize + y;
    // Each read seeks first, so rows may be requested in any order. The file position and
    // `row_buffer` are shared by all calls on an image, so two calls must not overlap.
    if (is_rle(image)) {
        // The buffer was allocated with this same bound, so the clip keeps the read inside it: at
        // width 4, a table length of 20 reads 9 bytes.
        const std::size_t length =
            std::min<std::size_t>(image->row_length[index], decodable_row_size(width));
        if (std::fseek(image->file, static_cast<long>(image->row_start[index]), SEEK_SET) != 0) {
            return fail_with(SgiFailure::cannot_seek, errno);
        }
        if (std::fread(image->row_buffer, 1, length, image->file) != length) {
            return short_read(image->file);
        }
        // A failure while decoding can leave the first part of `destination` already written.
        return fail_with(decode_rle_row(image->row_buffer, length, destination, width));
    }
    // Samples take one byte each, so index 23 at width 4 starts 92 bytes after the header.
    const long offset = SGI_HEADER_SIZE + static_cast<long>(index * width);
    if (std::fseek(image->file, offset, SEEK_SET) != 0) {
        return fail_with(SgiFailure::cannot_seek, errno);
    }
    if (std::fread(destination, 1, width, image->file) != width) {
        return short_read(image->file);
    }
    return SgiStatus{};
}

SgiStatus sgi_load_stream(std::FILE* file, const char* name, std::int32_t* width,
                          std::int32_t* height, std::int32_t* components, unsigned char** pixels) {
    *pixels = nullptr;
    SgiImage* image = nullptr;
    SgiStatus status = sgi_open_stream(file, name, &image);
    // The stream is already closed at this point, and the three size outputs have not been
    // touched.
    if (status.failure != SgiFailure::none) {
        return status;
    }
    *width = image->xsize;
    *height = image->ysize;
    *components = image->zsize;

    const std::size_t x = image->xsize;
    // The output has four bytes per pixel whatever the file holds, while `components` reports the
    // file's own channel count.
    const std::size_t row_bytes = 4 * x;
    auto* out = static_cast<unsigned char*>(std::malloc(row_bytes * image->ysize));
    unsigned char* channel[4];
    // Results are not tested until `release` exists, so one path frees whichever of the five
    // allocations succeeded.
    for (auto& row : channel) {
        row = static_cast<unsigned char*>(std::malloc(x));
    }
    // This runs on success too: the image and the channel rows go either way, while `out` survives
    // success alone and then belongs to the caller, who releases it with free().
    auto release = [&](SgiStatus result) {
        close_sgi_image(image);
        for (auto* row : channel) {
            std::free(row);
        }
        if (result.failure != SgiFailure::none) {
            std::free(out);
        }
        return result;
    };
    if (out == nullptr || !channel[0] || !channel[1] || !channel[2] || !channel[3]) {
        return release(fail_with(SgiFailure::no_pixel_memory));
    }

    // Grey files read channel 0 only; a second channel (alpha) is ignored.
    const int channels_used = channels_read(image) == 2 ? 1 : channels_read(image);
    const int count = image->xsize;
    unsigned char* position = out;
    // One row of each channel is read before any is converted, because the file keeps channels in
    // separate planes and the output interleaves them.
    for (int y = 0; y < image->ysize; ++y) {
        for (int z = 0; z < channels_used; ++z) {
            status = sgi_read_row(image, channel[z], y, z);
            if (status.failure != SgiFailure::none) {
                return release(status);
            }
        }
        if (channels_used == 4) {
            rgba_row_to_rgba(channel[0], channel[1], channel[2], channel[3], position, count);
        } else if (channels_used == 3) {
            rgb_row_to_rgba(channel[0], channel[1], channel[2], position, count);
        } else {
            grey_row_to_rgba(channel[0], position, count);
        }
        position += row_bytes;
    }
    *pixels = out;
    return release(SgiStatus{});
}

SgiStatus sgi_load(const char* name, std::int32_t* width, std::int32_t* height,
                   std::int32_t* components, unsigned char** pixels) {
    *pixels = nullptr;
    std::FILE* file = nullptr;
    const SgiStatus status = sgi_open_file(name, &file);
    if (status.failure != SgiFailure::none) {
        return status;
    }
    return sgi_load_stream(file, name, width, height, components, pixels);
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

const char* sgi_failure_text(SgiFailure failure) {
    // Without a default case a compiler can warn when a new enumerator has no text; the return
    // after the switch catches values outside the enumeration.
    switch (failure) {
        case SgiFailure::none:
            return "read";
        case SgiFailure::out_of_memory:
        case SgiFailure::no_pixel_memory:
            return "out of memory";
        case SgiFailure::cannot_open:
            return "cannot be opened";
        case SgiFailure::not_regular_file:
            return "not a regular file";
        case SgiFailure::short_header:
            return "file is shorter than its 512-byte header";
        case SgiFailure::cannot_seek:
            return "cannot seek in the file";
        case SgiFailure::read_error:
            return "read error";
        case SgiFailure::ends_early:
            return "file ended while being read";
        case SgiFailure::zero_size:
            return "zero width, height or channel count";
        case SgiFailure::too_large:
            // The figures are written out, so a change to SGI_MAX_PIXELS has to be carried into
            // this text by hand.
            return "image larger than 8192 x 8192 pixels";
        case SgiFailure::short_pixel_data:
            return "file is shorter than its pixel data";
        case SgiFailure::tables_past_end:
            return "RLE row tables run past the end of the file";
        case SgiFailure::row_outside_file:
            return "RLE row table entry points outside the file";
        case SgiFailure::row_too_long:
            return "compressed row longer than the row buffer";
        case SgiFailure::row_overflows:
            return "compressed row decodes to more than the width";
        case SgiFailure::row_short:
            return "compressed row decodes to less than the width";
        case SgiFailure::packet_cut_off:
            return "compressed row ends inside a packet";
        case SgiFailure::no_such_row:
            return "row or channel out of range";
    }
    return "unknown failure";
}

std::string sgi_failure_message(const char* name, SgiStatus status) {
    switch (status.failure) {
        case SgiFailure::out_of_memory:
        case SgiFailure::no_pixel_memory:
            return "Out of memory!\n";
        // The system's reason replaces the general phrase here, so the line reads like "name: No
        // such file or directory".
        case SgiFailure::cannot_open:
            return std::string(name) + ": " + std::strerror(status.error_number) + "\n";
        default: {
            std::string line = std::string(name) + ": " + sgi_failure_text(status.failure);
            // Zero means no system error was recorded, and strerror(0) would append a text that
            // speaks of success.
            if (status.error_number != 0) {
                line += std::string(": ") + std::strerror(status.error_number);
            }
            return line + "\n";
        }
    }
}

void refuse_sgi_file(const char* name, SgiStatus status) {
    std::fputs(sgi_failure_message(name, status).c_str(), stderr);
    // Called from inside a frame of whichever program reads the picture.
    end_process_now(EXIT_FAILED);
}

// ---------------------------------------------------------------------------
// The operations that end the program on failure
// ---------------------------------------------------------------------------

SgiImage* open_sgi_image(const char* name) {
    SgiImage* image = nullptr;
    const SgiStatus status = sgi_open(name, &image);
    if (status.failure != SgiFailure::none) {
        // The code relies on this call not returning; otherwise the caller would receive the null
        // image.
        refuse_sgi_file(name, status);
    }
    return image;
}

void read_sgi_row(SgiImage* image, unsigned char* destination, int y, int z) {
    const SgiStatus status = sgi_read_row(image, destination, y, z);
    if (status.failure != SgiFailure::none) {
        // The pointer is taken out first because closing frees the struct that holds it; the
        // string itself is the caller's.
        const char* name = image->name;
        close_sgi_image(image);
        refuse_sgi_file(name, status);
    }
}

void close_sgi_image(SgiImage* image) {
    // Null and partly built images are both accepted. free() ignores null pointers but fclose()
    // does not, hence the separate test of `file`.
    if (image == nullptr) {
        return;
    }
    if (image->file != nullptr) {
        std::fclose(image->file);
    }
    std::free(image->row_buffer);
    std::free(image->row_start);
    std::free(image->row_length);
    std::free(image);
}

unsigned char* load_rgba_image(const char* name, std::int32_t* width, std::int32_t* height,
                               std::int32_t* components) {
    unsigned char* pixels = nullptr;
    const SgiStatus status = sgi_load(name, width, height, components, &pixels);
    // Running out of memory for the pixels or channel rows is the one failure handed back, as
    // null; every other one, out_of_memory while opening included, ends the program.
    if (status.failure == SgiFailure::no_pixel_memory) {
        return nullptr;
    }
    if (status.failure != SgiFailure::none) {
        refuse_sgi_file(name, status);
    }
    return pixels;
}

// ---------------------------------------------------------------------------
// Row converters
// ---------------------------------------------------------------------------

void grey_row_to_rgba(const unsigned char* grey, unsigned char* out, int count) {
    // `out` needs room for 4 * count bytes. A grey value of 100 becomes 100 100 100 255, fully
    // opaque.
    for (int i = 0; i < count; ++i, out += 4) {
        out[0] = out[1] = out[2] = grey[i];
        out[3] = 255;
    }
}

void rgb_row_to_rgba(const unsigned char* red, const unsigned char* green,
                     const unsigned char* blue, unsigned char* out, int count) {
    // Three separate planes are woven into one row; the file has no alpha here, so each pixel is
    // made opaque.
    for (int i = 0; i < count; ++i, out += 4) {
        out[0] = red[i];
        out[1] = green[i];
        out[2] = blue[i];
        out[3] = 255;
    }
}

void rgba_row_to_rgba(const unsigned char* red, const unsigned char* green,
                      const unsigned char* blue, const unsigned char* alpha, unsigned char* out,
                      int count) {
    // Alpha is copied unchanged, and the colours are not multiplied by it.
    for (int i = 0; i < count; ++i, out += 4) {
        out[0] = red[i];
        out[1] = green[i];
        out[2] = blue[i];
        out[3] = alpha[i];
    }
}
