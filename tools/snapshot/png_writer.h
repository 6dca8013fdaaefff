// Writes an RGB frame read back from GL as a PNG file.
#pragma once

#include <string>
#include <vector>

// `pixels` holds width x height RGB triplets, rows packed and bottom row
// first, as glReadPixels returns them; the PNG is written top row first.
// False with `error` set when the file cannot be written.
bool write_png_rgb(const std::string& path, int width, int height,
                   const std::vector<unsigned char>& pixels, std::string& error);
