// Only a storage byte of 1 selects the run-length layout; any other value is
// read as verbatim planes, whatever the bytes-per-channel half of the field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "image/sgi_reader.h"
#include "sgi_fixtures.h"

namespace {

TEST(ReaderStorageByte, AnythingButOneIsVerbatim) {
    // A 2 x 1 RGB picture, planes red, green, blue.
    const Bytes planes = {10, 20, 30, 40, 50, 60};
    for (unsigned storage : {0u, 2u, 3u, 255u}) {
        SCOPED_TRACE(storage);
        Bytes file = verbatim_file(2, 1, 3, planes);
        const Bytes header = sgi_header({storage, 2, 1, 3});
        std::copy(header.begin(), header.end(), file.begin());
        const std::string path = write_fixture("storage.rgb", file);

        std::int32_t w = 0, h = 0, c = 0;
        unsigned char* pixels = load_rgba_image(path.c_str(), &w, &h, &c);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(c, 3);
        const unsigned char want[8] = {10, 30, 50, 255, 20, 40, 60, 255};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(pixels[i], want[i]) << "byte " << i;
        }
        std::free(pixels);
    }
}

}  // namespace
