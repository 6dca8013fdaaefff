// Reader of SGI image files into RGBA pixel buffers: one byte per channel,
// verbatim or run-length encoded, any channel count from one up.
//
// Limits. A picture may hold at most SGI_MAX_PIXELS pixels (8192 x 8192,
// a 256 MiB output buffer), far above any texture OpenGL 1.1 hardware takes
// and the 4096 x 4096 the benchmark decodes. Beyond that, what the reader
// allocates and reads is bounded by the picture, never by the header alone:
// - Only the first SGI_CHANNELS_READ channels are ever read. A verbatim file
//   must hold their planes, and of an RLE file only their table entries are
//   read and checked (at most 2 x 4 x 65535 entries, 2 MiB), however many
//   channels the header declares.
// - An RLE row may declare up to SGI_MAX_ROW_LENGTH_FACTOR x xsize bytes, but
//   only the prefix that can decode to xsize bytes is read (2 x xsize + 1,
//   one-byte literal packets and the end marker), so rows that all point at
//   one long block cost no more than honest rows.
// - Only regular files are read: a FIFO, terminal, directory or device is
//   refused without blocking.
//
// Failures end the program with status 1, as for a missing file: no memory
// prints "Out of memory!", an unopenable file goes through perror's form with
// its name, and a file that cannot be read soundly prints one line naming the
// file and what is wrong with it. The sgi_* core functions below do the same
// work but hand the failure back, so that tests, the fuzzer and a caller
// reloading a picture can run the reader without ending the process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr std::uint64_t SGI_MAX_PIXELS = std::uint64_t{8192} * 8192;
constexpr long SGI_HEADER_SIZE = 512;
constexpr int SGI_CHANNELS_READ = 4;                      // red (or grey), green, blue, alpha
constexpr std::uint32_t SGI_MAX_ROW_LENGTH_FACTOR = 256;  // longest RLE row, in xsize units

// One open file. Allocated by open_sgi_image, released by close_sgi_image.
struct SgiImage {
    std::uint16_t magic;
    std::uint16_t type;  // storage byte high (1 = RLE), bytes per channel low
    std::uint16_t dimension;
    std::uint16_t xsize;
    std::uint16_t ysize;
    std::uint16_t zsize;
    std::FILE* file;
    const char* name;           // for messages; not owned
    unsigned char* row_buffer;  // the decodable prefix of one compressed row, RLE only
    std::uint32_t* row_start;   // RLE row starts of the channels read, index z * ysize + y
    std::uint32_t* row_length;  // RLE row lengths, same indexing
};

// Why a file was not read. For the enumerators after `cannot_open`,
// sgi_failure_text says what is wrong with the file or its reading.
enum class SgiFailure {
    none,
    out_of_memory,    // the record, row buffer or RLE tables
    no_pixel_memory,  // the output buffer or a channel row buffer
    cannot_open,
    not_regular_file,
    short_header,
    cannot_seek,
    read_error,
    ends_early,
    zero_size,
    too_large,
    short_pixel_data,
    tables_past_end,
    row_outside_file,
    row_too_long,
    row_overflows,
    row_short,
    packet_cut_off,
    no_such_row,  // read_sgi_row asked for a row or channel not read
};

struct SgiStatus {
    SgiFailure failure = SgiFailure::none;
    int error_number = 0;  // errno of a failed open or read
};

// Reads the whole picture: xsize x ysize pixels of R, G, B, A bytes, bottom
// row first, allocated with malloc and owned by the caller. xsize, ysize and
// zsize go to the out-parameters, as stored, before any pixel is read.
// Returns null when the output buffer or a channel row buffer cannot be
// allocated; ends the program on any other failure.
unsigned char* load_rgba_image(const char* name, std::int32_t* width, std::int32_t* height,
                               std::int32_t* components);

// The operations load_rgba_image is made of. open_sgi_image and read_sgi_row
// end the program on failure. read_sgi_row reads channels below
// SGI_CHANNELS_READ only.
SgiImage* open_sgi_image(const char* name);
void read_sgi_row(SgiImage* image, unsigned char* destination, int y, int z);
void close_sgi_image(SgiImage* image);

// Interleave channel rows into `count` RGBA pixels at `out`.
void grey_row_to_rgba(const unsigned char* grey, unsigned char* out, int count);
void rgb_row_to_rgba(const unsigned char* red, const unsigned char* green,
                     const unsigned char* blue, unsigned char* out, int count);
void rgba_row_to_rgba(const unsigned char* red, const unsigned char* green,
                      const unsigned char* blue, const unsigned char* alpha, unsigned char* out,
                      int count);

// Core. Each returns the failure instead of ending the program and, on
// failure, leaves nothing allocated and no file open. sgi_open and sgi_load
// open `name` themselves and refuse anything but a regular file;
// sgi_open_stream and sgi_load_stream take ownership of `file` (which may
// come from fmemopen or fopencookie) and `name` is only kept for messages.
// The loaders leave *pixels null unless they succeed; the sizes are written
// as soon as the header is read, so a failed load may have changed them.
//
// sgi_open_file is the open that sgi_open and sgi_load make: `name` opened
// for reading without blocking, refused (not_regular_file) unless it is a
// regular file. A caller that must know which file it read (its identity,
// through fstat on the descriptor) opens it so and hands it to the stream
// functions.
SgiStatus sgi_open_file(const char* name, std::FILE** file);
SgiStatus sgi_open_stream(std::FILE* file, const char* name, SgiImage** image);
SgiStatus sgi_open(const char* name, SgiImage** image);
SgiStatus sgi_read_row(SgiImage* image, unsigned char* destination, int y, int z);
SgiStatus sgi_load_stream(std::FILE* file, const char* name, std::int32_t* width,
                          std::int32_t* height, std::int32_t* components, unsigned char** pixels);
SgiStatus sgi_load(const char* name, std::int32_t* width, std::int32_t* height,
                   std::int32_t* components, unsigned char** pixels);

// What is wrong, in a few words, for the message after the file name.
const char* sgi_failure_text(SgiFailure failure);

// The whole line, newline included, that load_rgba_image prints for `status`
// about file `name` before it ends the program: "Out of memory!", perror's
// form for a file that cannot be opened, else the name and what is wrong.
// A caller that must survive a bad file (reloading a picture it already
// shows) calls sgi_load and, on failure, prints this line and carries on.
std::string sgi_failure_message(const char* name, SgiStatus status);

// Prints sgi_failure_message for `status` about file `name` on the standard
// error stream and ends the process with status 1 through end_process_now:
// the reader is called from inside frames, where exit's teardown must not run.
[[noreturn]] void refuse_sgi_file(const char* name, SgiStatus status);
