// Writer of SGI image files: one byte per channel, one to four channels,
// verbatim or run-length encoded.
#pragma once

#include <vector>

enum class SgiStorage { verbatim, rle };

// Writes `pixels` (width x height pixels of `channels` interleaved bytes,
// bottom row first) to `path`. Returns false, with errno set, when the file
// cannot be written; width and height must be 1..65535, channels 1..4.
bool write_sgi_image(const char* path, const unsigned char* pixels, int width, int height,
                     int channels, SgiStorage storage);

// The same file as bytes in memory, for tests and fuzz seeds. Returns false,
// leaving `out` unspecified, on the arguments write_sgi_image refuses.
bool encode_sgi_image(const unsigned char* pixels, int width, int height, int channels,
                      SgiStorage storage, std::vector<unsigned char>& out);
