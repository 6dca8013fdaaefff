/*
 * Builds SGI picture files byte by byte in memory and gives them to tests as files on disk or as a
 * stream. sgi_header lays down the fixed fields, verbatim_file and rle_file append pixel data, and
 * put32 with start_entry and length_entry lets a caller alter table entries afterwards.
 * write_fixture saves bytes in a folder that the whole process shares. The two memory callbacks
 * work on a MemoryFile record, which keeps the position, the failure switches and the read counter
 * between calls.
 */
#include "sgi_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The scratch folder lives for the whole test run. It is removed by a gtest
// environment, not a static destructor, because death-test children end
// through exit() and must not delete it under the parent.
class ScratchFolder : public ::testing::Environment {
public:
    static const std::string& path() {
        static const std::string folder = [] {
            std::string name = ::testing::TempDir() + "unit_image_" + std::to_string(getpid());
            std::filesystem::create_directories(name);
            return name;
        }();
        return folder;
    }
    // path() creates the folder if no test asked for it, so there is something to remove either
    // way; the error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(path(), ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const scratch_environment =
    ::testing::AddGlobalTestEnvironment(new ScratchFolder);

constexpr std::size_t header_size = 512;

}  // namespace

// Big-endian, high byte first: 474 is 0x01DA and is stored as 1, 218. Bits above the sixteenth are
// dropped, and at + 1 must be a valid index.
void put16(Bytes& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<unsigned char>(value >> 8);
    bytes[at + 1] = static_cast<unsigned char>(value);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}

// The bytes widen to 32 unsigned bits before shifting; a plain unsigned char would promote to int,
// where 0xFF << 24 does not fit.
std::uint32_t get32(const Bytes& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

Bytes sgi_header(const HeaderFields& fields) {
    Bytes header(header_size, 0);
    put16(header, 0, fields.magic);
    header[2] = static_cast<unsigned char>(fields.storage);
    header[3] = static_cast<unsigned char>(fields.bytes_per_channel);
    put16(header, 4, fields.dimension);
    put16(header, 6, fields.xsize);
    put16(header, 8, fields.ysize);
    put16(header, 10, fields.zsize);
    return header;
}

Bytes verbatim_file(unsigned xsize, unsigned ysize, unsigned zsize, const Bytes& planes) {
    Bytes file = sgi_header({STORAGE_VERBATIM, xsize, ysize, zsize});
    file.insert(file.end(), planes.begin(), planes.end());
    return file;
}

std::size_t start_entry(std::size_t index) {
    return header_size + 4 * index;
}

// The length table follows the start table: with 2 rows, entry 1 is at 512 + 4 * 3 = 524.
std::size_t length_entry(std::size_t rows, std::size_t index) {
    return header_size + 4 * (rows + index);
}

Bytes rle_file(unsigned xsize, unsigned ysize, unsigned zsize, const std::vector<Bytes>& rows) {
    Bytes file = sgi_header({STORAGE_RLE, xsize, ysize, zsize});
    file.resize(header_size + 8 * rows.size(), 0);
    // file.size() is the offset at which the next row lands, so the entries must be written before
    // the insert. With two 3-byte rows the tables end at 528, row 1 starts there and row 0 at 531.
    for (std::size_t i = rows.size(); i-- > 0;) {
        put32(file, start_entry(i), static_cast<std::uint32_t>(file.size()));
        put32(file, length_entry(rows.size(), i), static_cast<std::uint32_t>(rows[i].size()));
        file.insert(file.end(), rows[i].begin(), rows[i].end());
    }
    return file;
}

std::string scratch_path(const std::string& name) {
    return ScratchFolder::path() + "/" + name;
}

std::string write_fixture(const std::string& name, const Bytes& bytes) {
    const std::string path = scratch_path(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }
    return path;
}

namespace {

ssize_t memory_read(void* cookie, char* buffer, std::size_t size) {
    auto& file = *static_cast<MemoryFile*>(cookie);
    if (file.fail_reads && file.position >= file.fail_from) {
        errno = EIO;
        return -1;
    }
    // A seek may leave the position past the end; the comparison keeps the unsigned subtraction
    // from wrapping.
    const std::uint64_t left =
        file.position < file.bytes.size() ? file.bytes.size() - file.position : 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    file.bytes_read += count;
    return static_cast<ssize_t>(count);
}

int memory_seek(void* cookie, off64_t* offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(cookie);
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(file.position)
                                                   : static_cast<std::int64_t>(file.bytes.size());
    const std::int64_t target = base + *offset;
    // SEEK_END and SEEK_CUR pass even with fail_seeks set, so the file's length can still be
    // measured.
    if (target < 0 || (file.fail_seeks && whence == SEEK_SET &&
                       static_cast<std::uint64_t>(target) >= file.fail_from)) {
        errno = target < 0 ? EINVAL : EIO;
        return -1;
    }
    file.position = static_cast<std::uint64_t>(target);
    *offset = target;
    return 0;
}

}  // namespace

std::FILE* open_memory_file(MemoryFile& file) {
    const cookie_io_functions_t functions = {memory_read, nullptr, memory_seek, nullptr};
    return fopencookie(&file, "rb", functions);
}

Bytes huge_rle_picture() {
    constexpr unsigned side = 8192;
    Bytes row;
    // 8192 pixels take 64 runs of 127 and one of 64, so with the end byte a row is 131 bytes.
    for (unsigned left = side; left > 0; left -= std::min(left, 127u)) {
        row.push_back(static_cast<unsigned char>(std::min(left, 127u)));
        row.push_back(42);
    }
    row.push_back(0);
    Bytes file = sgi_header({STORAGE_RLE, side, side, 1});
    const auto data = static_cast<std::uint32_t>(file.size() + 8 * side);
    file.resize(data, 0);
    // The 8192 table entries share one copy of the row, which keeps the file at 512 + 65536 + 131
    // = 66179 bytes.
    for (unsigned i = 0; i < side; ++i) {
        put32(file, start_entry(i), data);
        put32(file, length_entry(side, i), static_cast<std::uint32_t>(row.size()));
    }
    file.insert(file.end(), row.begin(), row.end());
    return file;
}
