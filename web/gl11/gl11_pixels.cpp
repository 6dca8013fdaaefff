// The raster position and the pixel rectangles drawn at it. glBitmap and
// glDrawPixels become a window-aligned quad whose fragments take the raster
// position's depth, colour and fog distance; glReadPixels reads RGBA, which
// every ES and WebGL 2 can, and packs what was asked for.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "web/gl11/gl11_context.h"

using dv::Context;
using dv::current;
using dv::current_flushed;

namespace {

// Bitmaps land on the whole pixel at or below the raster position less the
// origin; the small step keeps a position computed a hair under a whole
// number on it, as Mesa does.
constexpr float BITMAP_EPSILON = 0.0001f;

// A pixel rectangle starts at the raster position rounded to a whole pixel,
// as Mesa places it.
float round_half_away(float v) {
    return static_cast<float>(static_cast<int>(v >= 0 ? v + 0.5f : v - 0.5f));
}

// Uploads tightly packed rows into the next pixel texture and binds it, the
// client's unpack state set aside meanwhile.
void upload_pixel_texture(Context& c, GLenum format, GLsizei width, GLsizei height,
                          const void* pixels) {
    dv::prepare_es(c);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, c.pixel_textures[c.next_pixel_texture]);
    c.next_pixel_texture = (c.next_pixel_texture + 1) % Context::PIXEL_TEXTURES;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const GLint internal = format == GL_RED ? GL_R8 : static_cast<GLint>(format);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, c.unpack_alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, c.unpack_row_length);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, c.unpack_skip_rows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, c.unpack_skip_pixels);
}

void restore_texture(Context& c) {
    glBindTexture(GL_TEXTURE_2D, c.s.texture.binding);
}

std::size_t row_bytes(std::size_t row_units, int alignment) {
    const std::size_t a = static_cast<std::size_t>(alignment);
    return (row_units + a - 1) / a * a;
}

// A bitmap's set bits (one byte each, 255 for set) at the raster position,
// which then moves on.
void draw_bitmap(Context& c, const unsigned char* mask, GLsizei width, GLsizei height,
                 GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove) {
    dv::RasterState& r = c.s.current.raster;
    if (!r.valid) {
        return;
    }
    if (width > 0 && height > 0) {
        const float left = std::floor(r.window[0] + BITMAP_EPSILON - xorig);
        const float bottom = std::floor(r.window[1] + BITMAP_EPSILON - yorig);
        upload_pixel_texture(c, GL_RED, width, height, mask);
        dv::draw_pixel_quad(c, dv::PixelMode::bitmap, left, bottom, static_cast<float>(width),
                            static_cast<float>(height), width, height);
        restore_texture(c);
    }
    r.window[0] += xmove;
    r.window[1] += ymove;
}

// Tightly packed pixels with their lower-left corner at the raster position.
void draw_image(Context& c, const unsigned char* image, GLsizei width, GLsizei height,
                GLenum format) {
    const dv::RasterState& r = c.s.current.raster;
    if (!r.valid || width <= 0 || height <= 0) {
        return;
    }
    upload_pixel_texture(c, format, width, height, image);
    dv::draw_pixel_quad(c, dv::PixelMode::image, round_half_away(r.window[0]),
                        round_half_away(r.window[1]), static_cast<float>(width),
                        static_cast<float>(height), width, height);
    restore_texture(c);
}

}  // namespace

extern "C" {

void dvglRasterPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    Context& c = current();
    if (dv::compiling(c) && dv::record(c, [=]() { dvglRasterPos4f(x, y, z, w); })) {
        return;
    }
    const float v[4] = {x, y, z, w};
    const dv::Mat4& mv = c.modelview.back();
    const dv::Mat4& p = c.projection.back();
    float eye[4], clip[4];
    for (int i = 0; i < 4; ++i) {
        eye[i] = mv.m[i] * v[0] + mv.m[4 + i] * v[1] + mv.m[8 + i] * v[2] + mv.m[12 + i] * v[3];
    }
    for (int i = 0; i < 4; ++i) {
        clip[i] =
            p.m[i] * eye[0] + p.m[4 + i] * eye[1] + p.m[8 + i] * eye[2] + p.m[12 + i] * eye[3];
    }
    dv::RasterState& r = c.s.current.raster;
    // A position outside the view volume leaves the raster invalid, and
    // the pixel operations that follow do nothing.
    r.valid = true;
    for (int i = 0; i < 3; ++i) {
        if (clip[i] > clip[3] || clip[i] < -clip[3]) {
            r.valid = false;
        }
    }
    if (!r.valid) {
        return;
    }
    const GLint* vp = c.s.viewport.viewport;
    const float* dr = c.s.viewport.depth_range;
    const float ndc[3] = {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
    const float half_w = static_cast<float>(vp[2]) / 2, half_h = static_cast<float>(vp[3]) / 2;
    r.window[0] = ndc[0] * half_w + (static_cast<float>(vp[0]) + half_w);
    r.window[1] = ndc[1] * half_h + (static_cast<float>(vp[1]) + half_h);
    r.window[2] = ndc[2] * ((dr[1] - dr[0]) / 2) + (dr[1] + dr[0]) / 2;
    r.window[3] = clip[3];
    for (int i = 0; i < 4; ++i) {
        r.color[i] = dv::clamp01(c.s.current.color[i]);
    }
    r.distance = std::fabs(eye[2]);
}

void dvglRasterPos2i(GLint x, GLint y) {
    dvglRasterPos4f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0, 1);
}
void dvglRasterPos2f(GLfloat x, GLfloat y) {
    dvglRasterPos4f(x, y, 0, 1);
}
void dvglRasterPos3i(GLint x, GLint y, GLint z) {
    dvglRasterPos4f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z), 1);
}
void dvglRasterPos3f(GLfloat x, GLfloat y, GLfloat z) {
    dvglRasterPos4f(x, y, z, 1);
}

void dvglBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove,
                GLfloat ymove, const GLubyte* bitmap) {
    Context& c = current_flushed();
    if (width < 0 || height < 0) {
        c.set_error(GL_INVALID_VALUE);
        return;
    }
    // Unpacked now, as GL reads the client's bits at the call (or compile).
    std::vector<unsigned char>& mask = c.pixel_scratch;
    mask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int row_pixels = c.unpack_row_length > 0 ? c.unpack_row_length : width;
    const std::size_t stride =
        row_bytes((static_cast<std::size_t>(row_pixels) + 7) / 8, c.unpack_alignment);
    for (GLsizei row = 0; row < height && bitmap != nullptr; ++row) {
        const GLubyte* bytes = bitmap + (row + c.unpack_skip_rows) * stride;
        for (GLsizei col = 0; col < width; ++col) {
            const int bit = col + c.unpack_skip_pixels;
            mask[static_cast<std::size_t>(row * width + col)] =
                (bytes[bit / 8] >> (7 - bit % 8)) & 1 ? 255 : 0;
        }
    }
    if (dv::compiling(c)) {
        auto kept = std::make_shared<std::vector<unsigned char>>(mask);
        if (dv::record(c, [=]() {
                draw_bitmap(current(), kept->data(), width, height, xorig, yorig, xmove, ymove);
            })) {
            return;
        }
    }
    draw_bitmap(c, mask.data(), width, height, xorig, yorig, xmove, ymove);
}

void dvglDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type,
                    const GLvoid* pixels) {
    Context& c = current_flushed();
    if (type != GL_UNSIGNED_BYTE ||
        (format != GL_RGBA && format != GL_RGB && format != GL_LUMINANCE &&
         format != GL_LUMINANCE_ALPHA && format != GL_ALPHA)) {
        c.set_error(GL_INVALID_ENUM);  // colour rectangles of bytes only
        return;
    }
    if (width < 0 || height < 0) {
        c.set_error(GL_INVALID_VALUE);
        return;
    }
    const int components = format == GL_RGBA              ? 4
                           : format == GL_RGB             ? 3
                           : format == GL_LUMINANCE_ALPHA ? 2
                                                          : 1;
    // Tightly packed rows, whatever the unpack state.
    const int row_pixels = c.unpack_row_length > 0 ? c.unpack_row_length : width;
    const std::size_t stride =
        row_bytes(static_cast<std::size_t>(row_pixels) * components, c.unpack_alignment);
    const std::size_t packed_row = static_cast<std::size_t>(width) * components;
    std::vector<unsigned char>& image = c.pixel_scratch;
    image.resize(packed_row * static_cast<std::size_t>(height));
    const auto* src = static_cast<const unsigned char*>(pixels);
    for (GLsizei row = 0; row < height && src != nullptr; ++row) {
        std::memcpy(image.data() + row * packed_row,
                    src + (row + c.unpack_skip_rows) * stride + c.unpack_skip_pixels * components,
                    packed_row);
    }
    if (dv::compiling(c)) {
        auto kept = std::make_shared<std::vector<unsigned char>>(image);
        if (dv::record(c, [=]() { draw_image(current(), kept->data(), width, height, format); })) {
            return;
        }
    }
    draw_image(c, image.data(), width, height, format);
}

void dvglReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    GLvoid* pixels) {
    Context& c = current_flushed();
    if (type != GL_UNSIGNED_BYTE ||
        (format != GL_RGBA && format != GL_RGB && format != GL_ALPHA && format != GL_LUMINANCE)) {
        c.set_error(GL_INVALID_ENUM);  // colour only: ES reads no depth or stencil
        return;
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    std::vector<unsigned char>& rgba = c.pixel_scratch;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const int components = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 1;
    const int row_pixels = c.pack_row_length > 0 ? c.pack_row_length : width;
    const std::size_t stride =
        row_bytes(static_cast<std::size_t>(row_pixels) * components, c.pack_alignment);
    auto* out = static_cast<unsigned char*>(pixels);
    for (GLsizei row = 0; row < height; ++row) {
        unsigned char* dst =
            out + (row + c.pack_skip_rows) * stride + c.pack_skip_pixels * components;
        const unsigned char* src = rgba.data() + static_cast<std::size_t>(row) * width * 4;
        for (GLsizei col = 0; col < width; ++col, src += 4) {
            switch (format) {
                case GL_RGBA:
                    std::memcpy(dst, src, 4);
                    break;
                case GL_RGB:
                    std::memcpy(dst, src, 3);
                    break;
                case GL_ALPHA:
                    dst[0] = src[3];
                    break;
                default:  // luminance: GL sums the channels, clamped
                    dst[0] = static_cast<unsigned char>(
                        src[0] + src[1] + src[2] > 255 ? 255 : src[0] + src[1] + src[2]);
                    break;
            }
            dst += components;
        }
    }
}

void dvglReadBuffer(GLenum mode) {
    Context& c = current();
    // ES reads a window's back buffer only; GL_FRONT after a swap shows the
    // same picture.
    c.read_buffer = mode;
    glReadBuffer(GL_BACK);
}

void dvglPixelStorei(GLenum pname, GLint param) {
    Context& c = current();
    switch (pname) {
        case GL_UNPACK_ALIGNMENT:
            c.unpack_alignment = param;
            break;
        case GL_UNPACK_ROW_LENGTH:
            c.unpack_row_length = param;
            break;
        case GL_UNPACK_SKIP_ROWS:
            c.unpack_skip_rows = param;
            break;
        case GL_UNPACK_SKIP_PIXELS:
            c.unpack_skip_pixels = param;
            break;
        case GL_PACK_ALIGNMENT:
            c.pack_alignment = param;
            return;
        case GL_PACK_ROW_LENGTH:
            c.pack_row_length = param;
            return;
        case GL_PACK_SKIP_ROWS:
            c.pack_skip_rows = param;
            return;
        case GL_PACK_SKIP_PIXELS:
            c.pack_skip_pixels = param;
            return;
        default:
            c.set_error(GL_INVALID_ENUM);
            return;
    }
    glPixelStorei(pname, param);  // texture uploads read the client's layout
}

}  // extern "C"
