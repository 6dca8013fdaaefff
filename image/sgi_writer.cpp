// Writer of SGI image files: the 512-byte header, then either the planar
// channel rows as they are or the two RLE tables followed by packed rows.
#include "image/sgi_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t header_size = 512;
constexpr unsigned sgi_magic = 474;
constexpr int max_packet = 127;  // a control byte holds the count in 7 bits
constexpr unsigned char literal_flag = 0x80;

// Stores the high byte first and overwrites in place, so `out` must already reach at + 2: 474
// becomes 0x01, 0xDA.
void put16(std::vector<unsigned char>& out, std::size_t at, unsigned value) {
    out[at] = static_cast<unsigned char>(value >> 8);
    out[at + 1] = static_cast<unsigned char>(value);
}

void put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<unsigned char>(value >> 24);
    out[at + 1] = static_cast<unsigned char>(value >> 16);
    out[at + 2] = static_cast<unsigned char>(value >> 8);
    out[at + 3] = static_cast<unsigned char>(value);
}

// Packs one channel row: runs of three or more equal bytes become run
// packets, everything between them literal packets, then the end marker.
void encode_row(const unsigned char* row, int width, std::vector<unsigned char>& out) {
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < max_packet && row[x + run] == row[x]) {
            ++run;
        }
        // A shorter run falls through to the literal packet. For example, 5 5 5 7 8 packs to 3, 5,
        // 0x82, 7, 8, 0, and 200 equal bytes become runs of 127 and 73.
        if (run >= 3) {
            out.push_back(static_cast<unsigned char>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // Literal: extend until a run of three starts or the packet is full.
        int start = x;
        int count = 0;
        while (x < width && count < max_packet) {
            // This cannot break on the first pass, because three equal bytes at `start` would have
            // been taken as a run above. So `count` is at least 1 and the outer loop moves on.
            if (x + 2 < width && row[x] == row[x + 1] && row[x] == row[x + 2]) {
                break;
            }
            ++x;
            ++count;
        }
        out.push_back(static_cast<unsigned char>(literal_flag | count));
        out.insert(out.end(), row + start, row + start + count);
    }
    // Zero is free to end the row, since each packet's control byte carries a count of at least 1
    // in its low 7 bits.
    out.push_back(0);
}

}  // namespace

bool encode_sgi_image(const unsigned char* pixels, int width, int height, int channels,
                      SgiStorage storage, std::vector<unsigned char>& out) {
    // Width and height are stored in 16-bit header fields, hence the 65535 limit.
    if (pixels == nullptr || width < 1 || width > 65535 || height < 1 || height > 65535 ||
        channels < 1 || channels > 4) {
        return false;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    const std::size_t c = static_cast<std::size_t>(channels);

    out.assign(header_size, 0);
    put16(out, 0, sgi_magic);
    out[2] = storage == SgiStorage::rle ? 1 : 0;
    out[3] = 1;  // bytes per channel
    put16(out, 4, channels == 1 ? 2 : 3);
    put16(out, 6, static_cast<unsigned>(width));
    put16(out, 8, static_cast<unsigned>(height));
    put16(out, 10, static_cast<unsigned>(channels));
    put32(out, 12, 0);    // pixel minimum
    put32(out, 16, 255);  // pixel maximum

    // One channel row gathered out of the interleaved pixels.
    std::vector<unsigned char> row(w);
    auto gather = [&](std::size_t y, std::size_t z) {
        // Channel z of row y; the size_t factors keep the product from overflowing int on large
        // pictures.
        const unsigned char* src = pixels + y * w * c + z;
        for (std::size_t x = 0; x < w; ++x) {
            row[x] = src[x * c];
        }
    };

    if (storage == SgiStorage::verbatim) {
        out.reserve(header_size + w * h * c);
        for (std::size_t z = 0; z < c; ++z) {
            for (std::size_t y = 0; y < h; ++y) {
                gather(y, z);
                out.insert(out.end(), row.begin(), row.end());
            }
        }
        return true;
    }

    const std::size_t rows = h * c;
    // Both tables hold one 4-byte entry per channel row. With height 4 and 3 channels that is 12
    // rows and 96 bytes, so the first packed row starts at 608. The space is laid out before
    // packing because rows are appended behind it and their entries filled in afterwards.
    const std::size_t tables = header_size + 2 * 4 * rows;
    out.resize(tables, 0);
    for (std::size_t z = 0; z < c; ++z) {
        for (std::size_t y = 0; y < h; ++y) {
            gather(y, z);
            const std::size_t start = out.size();
            encode_row(row.data(), width, out);
            const std::size_t index = z * h + y;
            // Table entries are 32 bits wide. Checking the end of the row covers both its start
            // and its length.
            if (out.size() > UINT32_MAX) {
                return false;
            }
            // All starts come first, then all lengths, which count the end marker too.
            put32(out, header_size + 4 * index, static_cast<std::uint32_t>(start));
            put32(out, header_size + 4 * (rows + index),
                  static_cast<std::uint32_t>(out.size() - start));
        }
    }
    return true;
}

bool write_sgi_image(const char* path, const unsigned char* pixels, int width, int height,
                     int channels, SgiStorage storage) {
    std::vector<unsigned char> bytes;
    if (!encode_sgi_image(pixels, width, height, channels, storage, bytes)) {
        // Covers refused arguments as well as RLE output too large for the tables.
        errno = EINVAL;
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose, which may change errno. The close result counts as well, since buffered
    // bytes may only reach the file then.
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) {
        errno = write_errno != 0 ? write_errno : EIO;
    }
    return written && closed;
}
