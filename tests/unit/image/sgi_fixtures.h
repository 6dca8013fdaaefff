// Builders of SGI files for the reader's tests: hand-made headers, planar
// verbatim data and RLE files with their tables, plus a scratch folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

constexpr unsigned STORAGE_VERBATIM = 0;
constexpr unsigned STORAGE_RLE = 1;

struct HeaderFields {
    unsigned storage = STORAGE_VERBATIM;
    unsigned xsize = 1;
    unsigned ysize = 1;
    unsigned zsize = 1;
    unsigned magic = 474;
    unsigned bytes_per_channel = 1;
    unsigned dimension = 3;
};

void put16(Bytes& bytes, std::size_t at, unsigned value);
void put32(Bytes& bytes, std::size_t at, std::uint32_t value);
std::uint32_t get32(const Bytes& bytes, std::size_t at);

// The 512-byte header.
Bytes sgi_header(const HeaderFields& fields);

// Header followed by `planes`: channel after channel, each ysize rows of
// xsize bytes, bottom row first.
Bytes verbatim_file(unsigned xsize, unsigned ysize, unsigned zsize, const Bytes& planes);

// Header, both tables and the compressed rows, given in table order
// (index z * ysize + y). The rows are laid out in the file in reverse order,
// so every read must go through the start table.
Bytes rle_file(unsigned xsize, unsigned ysize, unsigned zsize, const std::vector<Bytes>& rows);

// Offsets of table entry `index` in a file with `rows` channel rows.
std::size_t start_entry(std::size_t index);
std::size_t length_entry(std::size_t rows, std::size_t index);

// Writes `bytes` to a fresh file in this process's scratch folder and
// returns its path.
// The largest picture the reader takes (8192 x 8192, one channel, every row
// one run of 42) in a small RLE file: its output buffer needs 256 MiB.
Bytes huge_rle_picture();

std::string write_fixture(const std::string& name, const Bytes& bytes);
std::string scratch_path(const std::string& name);

// A read-only stream over bytes in memory (fopencookie) that counts what is
// read from it and can be made to fail: with `fail_seeks`, a SEEK_SET seek to
// `fail_from` or beyond fails with EIO; with `fail_reads`, so does a read
// that starts there. The record must outlive the stream.
struct MemoryFile {
    Bytes bytes;
    std::uint64_t fail_from = UINT64_MAX;
    bool fail_seeks = false;
    bool fail_reads = false;
    std::uint64_t position = 0;
    std::uint64_t bytes_read = 0;
};
std::FILE* open_memory_file(MemoryFile& file);
