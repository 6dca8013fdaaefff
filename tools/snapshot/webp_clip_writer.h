// Writes frames read back from GL as an animated WebP file, with libwebp's
// animation encoder.
#pragma once

#include <string>
#include <vector>

struct WebPAnimEncoder;

class WebpClipWriter {
public:
    WebpClipWriter() = default;
    WebpClipWriter(const WebpClipWriter&) = delete;
    WebpClipWriter& operator=(const WebpClipWriter&) = delete;
    ~WebpClipWriter();

    // Every frame is width x height; the clip plays in a loop.
    bool start(int width, int height, bool lossless, std::string& error);
    // `pixels` as for write_png_rgb: RGB triplets, bottom row first. The
    // frame shows from `timestamp_ms` until the next one's.
    bool add(const std::vector<unsigned char>& pixels, long timestamp_ms, std::string& error);
    // Ends the last frame at `end_ms` and writes the file.
    bool finish(const std::string& path, long end_ms, std::string& error);

private:
    WebPAnimEncoder* encoder_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool lossless_ = false;
    std::vector<unsigned char> top_first_;
};
