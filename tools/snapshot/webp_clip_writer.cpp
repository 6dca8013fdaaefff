#include "tools/snapshot/webp_clip_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include "tools/output/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int RGB_CHANNELS = 3;

// Lossy frames at this quality keep the textures' grain and the readout's
// digits sharp enough; method 6 is the slowest and smallest.
constexpr float LOSSY_QUALITY = 80;
constexpr int SLOWEST_METHOD = 6;
// For lossless frames the quality is the effort spent; 100 is the most.
constexpr float LOSSLESS_EFFORT = 100;
// A key frame at most every this many frames: a player that seeks, or starts
// late, has a whole picture soon.
constexpr int KEY_FRAME_MIN = 31;
constexpr int KEY_FRAME_MAX = 60;

const char* encoder_error(WebPAnimEncoder* encoder) {
    const char* text = WebPAnimEncoderGetError(encoder);
    return text != nullptr && text[0] != '\0' ? text : "the encoder failed";
}

}  // namespace

WebpClipWriter::~WebpClipWriter() {
    if (encoder_ != nullptr) {
        WebPAnimEncoderDelete(encoder_);
    }
}

bool WebpClipWriter::start(int width, int height, bool lossless, std::string& error) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        error = "libwebp's version does not match its headers";
        return false;
    }
    options.anim_params.loop_count = 0;  // for ever
    options.kmin = KEY_FRAME_MIN;
    options.kmax = KEY_FRAME_MAX;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    if (encoder_ == nullptr) {
        error = "out of memory";
        return false;
    }
    width_ = width;
    height_ = height;
    lossless_ = lossless;
    return true;
}

bool WebpClipWriter::add(const std::vector<unsigned char>& pixels, long timestamp_ms,
                         std::string& error) {
    const std::size_t row_bytes = static_cast<std::size_t>(width_) * RGB_CHANNELS;
    if (encoder_ == nullptr || pixels.size() != row_bytes * height_) {
        error = "a frame of another size";
        return false;
    }
    // GL's rows run bottom to top, WebP's top to bottom.
    top_first_.resize(pixels.size());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&top_first_[static_cast<std::size_t>(height_ - 1 - y) * row_bytes],
                    &pixels[static_cast<std::size_t>(y) * row_bytes], row_bytes);
    }

    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        error = "libwebp's version does not match its headers";
        return false;
    }
    config.method = SLOWEST_METHOD;
    if (lossless_) {
        config.lossless = 1;
        config.quality = LOSSLESS_EFFORT;
    } else {
        config.quality = LOSSY_QUALITY;
    }
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        error = "libwebp's version does not match its headers";
        return false;
    }
    picture.width = width_;
    picture.height = height_;
    picture.use_argb = 1;  // what the animation encoder takes
    const bool imported =
        WebPPictureImportRGB(&picture, top_first_.data(), static_cast<int>(row_bytes)) != 0;
    const bool added =
        imported && WebPAnimEncoderAdd(encoder_, &picture, static_cast<int>(timestamp_ms), &config);
    WebPPictureFree(&picture);
    if (!added) {
        error = imported ? encoder_error(encoder_) : "out of memory";
        return false;
    }
    return true;
}

bool WebpClipWriter::finish(const std::string& path, long end_ms, std::string& error) {
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(end_ms), nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data)) {
        error = encoder_error(encoder_);
        return false;
    }
    OutputFile output;
    bool written = output.open(path, error);
    if (written && std::fwrite(data.bytes, 1, data.size, output.stream()) != data.size) {
        error = std::strerror(errno);
        written = false;
    }
    written = written && output.commit(error);
    WebPDataClear(&data);
    return written;
}
