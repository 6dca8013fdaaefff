// Writes the fuzzer's seed corpus: small verbatim and RLE files of one to
// four channels made by the writer, and a hand-made five-channel file.
#include <cstdio>
#include <string>
#include <vector>

#include "image/sgi_writer.h"

namespace {

bool save(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the condition, so the file is closed even after a short write; a
    // failed close counts as failure because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int width = 9;
    const int height = 3;
    for (int channels = 1; channels <= 4; ++channels) {
        std::vector<unsigned char> pixels(width * height * channels);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The first half is one long run, the rest changes from byte to byte, so RLE meets
            // both. With one channel, bytes 0..12 are 200 and byte 13 is 13 * 37 = 481, cut to
            // 225.
            pixels[i] = static_cast<unsigned char>(i < pixels.size() / 2 ? 200 : i * 37);
        }
        for (SgiStorage storage : {SgiStorage::verbatim, SgiStorage::rle}) {
            std::vector<unsigned char> bytes;
            const std::string name = folder + "/" + (storage == SgiStorage::rle ? "rle" : "verb") +
                                     std::to_string(channels) + ".rgb";
            if (!encode_sgi_image(pixels.data(), width, height, channels, storage, bytes) ||
                !save(name, bytes)) {
                return 1;
            }
        }
    }
    // Five channels, 2 x 1, verbatim: the writer stops at four.
    std::vector<unsigned char> five(512, 0);
    // Header fields are big-endian pairs, so each small value sits in the odd byte; byte 2 stays 0
    // for verbatim.
    five[0] = 0x01, five[1] = 0xDA, five[3] = 1, five[5] = 3;
    five[7] = 2, five[9] = 1, five[11] = 5;
    // Ten samples, 2 * 1 * 5, stored channel after channel: 1 and 2 are the first channel's row.
    for (unsigned char byte = 1; byte <= 10; ++byte) {
        five.push_back(byte);
    }
    return save(folder + "/verb5.rgb", five) ? 0 : 1;
}
