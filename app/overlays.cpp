#include "app/overlays.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/shell_state.h"
#include "gfx/context_registry.h"
#include "gfx/gl_api.h"
#include "render/picture_file.h"
#include "sim/car_state.h"

namespace {

// From car2's speed in units per tick to the number shown (1000 / 3.6).
constexpr double SPEED_READOUT_SCALE = 277.77777777777777;

// Ten digit glyphs, twelve 16-bit rows each, bottom row first, the left
// pixel in the top bit of a row's first byte. Drawn 16 wide and 6 high at an
// unpack alignment of 4, each drawn row takes 4 bytes: stored rows 0, 2, 4,
// 6, 8 and 10 show, a digit 8 pixels wide.
constexpr int GLYPH_ROWS = 12;
constexpr int GLYPH_BYTES = 2 * GLYPH_ROWS;
// clang-format off
constexpr std::uint16_t DIGIT_ROWS[10][GLYPH_ROWS] = {
    {0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0},  // 0
    {0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180},  // 1
    {0x0FF0, 0x0FF0, 0x0C00, 0x0C00, 0x0FF0, 0x0FF0, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0},  // 2
    {0x0FF0, 0x0FF0, 0x0030, 0x0030, 0x0030, 0x03F0, 0x03F0, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0},  // 3
    {0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0C30, 0x0C30},  // 4
    {0x0FF0, 0x0FF0, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0, 0x0C00, 0x0C00, 0x0FF0, 0x0FF0},  // 5
    {0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0, 0x0C00, 0x0C00, 0x0C00, 0x0FF0, 0x0FF0},  // 6
    {0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0},  // 7
    {0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0},  // 8
    {0x0030, 0x0030, 0x0030, 0x0030, 0x0030, 0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0},  // 9
};
// clang-format on

// The rows laid out as glBitmap reads them: each row's high byte first.
constexpr std::array<unsigned char, 10 * GLYPH_BYTES> glyph_bytes() {
    std::array<unsigned char, 10 * GLYPH_BYTES> bytes{};
    for (int d = 0; d < 10; ++d) {
        for (int r = 0; r < GLYPH_ROWS; ++r) {
            bytes[GLYPH_BYTES * d + 2 * r] = static_cast<unsigned char>(DIGIT_ROWS[d][r] >> 8);
            bytes[GLYPH_BYTES * d + 2 * r + 1] =
                static_cast<unsigned char>(DIGIT_ROWS[d][r] & 0xFF);
        }
    }
    return bytes;
}

constexpr std::array<unsigned char, 10 * GLYPH_BYTES> digit_font = glyph_bytes();

constexpr GLsizei GLYPH_WIDTH = 16;
constexpr GLsizei GLYPH_HEIGHT = 6;
constexpr GLint GLYPH_ROW_ALIGNMENT = 4;  // 4 bytes a drawn row, as the layout above assumes
// The bitmaps stand 90 pixels above the raster position, the hundreds 135
// pixels left of it and each next digit 15 further right.
constexpr GLfloat DIGIT_Y_ORIGIN = -90;
constexpr GLfloat HUNDREDS_X_ORIGIN = 135;
constexpr GLfloat TENS_X_ORIGIN = 120;
constexpr GLfloat UNITS_X_ORIGIN = 105;

// 8 units straight ahead of the eye and 1 up, under the identity modelview.
constexpr GLint READOUT_X = 0;
constexpr GLint READOUT_Y = 1;
constexpr GLint READOUT_Z = -8;

const unsigned char* glyph(int digit) {
    // The reachable speeds keep every digit in 0..9; a stray value shows as
    // 0 rather than reading past the font.
    const int safe = digit >= 0 && digit <= 9 ? digit : 0;
    return digit_font.data() + GLYPH_BYTES * safe;
}

void draw_digit(int digit, GLfloat x_origin) {
    glBitmap(GLYPH_WIDTH, GLYPH_HEIGHT, x_origin, DIGIT_Y_ORIGIN, 0, 0, glyph(digit));
}

// Bytes of one drawn glyph row as glBitmap steps through them.
constexpr int GLYPH_ROW_BYTES =
    ((GLYPH_WIDTH + 7) / 8 + GLYPH_ROW_ALIGNMENT - 1) / GLYPH_ROW_ALIGNMENT * GLYPH_ROW_ALIGNMENT;

// Bitmaps and pixel rectangles drawn into this renderer's multisampled
// buffers carry their colour to every sample of a pixel but their depth to
// only one, so the scene drawn afterwards wins the other samples and shows
// through the overlay once the window resolves them. Polygons are rasterized
// per sample: the overlay's pixels drawn again as quads, depth only, at the
// raster position's depth, give every sample the depth the overlay left in
// one. While the depth test is off neither writes any depth.
struct OverlayDepth {
    bool active = false;
    GLfloat raster_x = 0, raster_y = 0;
};

OverlayDepth begin_overlay_depth() {
    OverlayDepth depth;
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    depth.active = valid == GL_TRUE;
    if (!depth.active) {
        return depth;
    }
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    depth.raster_x = raster[0];
    depth.raster_y = raster[1];
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_VIEWPORT_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDepthRange(raster[2], raster[2]);
    // Window coordinates: one unit a pixel, pixel edges on whole numbers.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    return depth;
}

// The pixels from (x0, y0) up to, not including, (x1, y1).
void overlay_depth_pixels(const OverlayDepth& depth, int x0, int y0, int x1, int y1) {
    if (!depth.active) {
        return;
    }
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
}

void end_overlay_depth(const OverlayDepth& depth) {
    if (!depth.active) {
        return;
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// The lit pixels of a glBitmap drawn at the raster position, row by row in
// runs. glBitmap puts the image's lower-left corner at the whole pixel below
// and left of the raster position less the origin.
void bitmap_depth(const OverlayDepth& depth, int width, int height, int row_bytes, GLfloat x_origin,
                  GLfloat y_origin, const unsigned char* bits) {
    const int left = static_cast<int>(std::floor(depth.raster_x - x_origin));
    const int bottom = static_cast<int>(std::floor(depth.raster_y - y_origin));
    for (int row = 0; row < height; ++row) {
        const unsigned char* bytes = bits + row * row_bytes;
        int run_start = -1;
        for (int col = 0; col <= width; ++col) {
            const bool lit = col < width && ((bytes[col / 8] >> (7 - col % 8)) & 1) != 0;
            if (lit && run_start < 0) {
                run_start = col;
            } else if (!lit && run_start >= 0) {
                overlay_depth_pixels(depth, left + run_start, bottom + row, left + col,
                                     bottom + row + 1);
                run_start = -1;
            }
        }
    }
}

constexpr const char* INFO_FILE = "info.rgb";

// The information picture as each window last read it, kept in memory and
// checked against its file like the textures.
struct KeptInfoPicture {
    KeptInfoPicture() : picture(INFO_FILE) {}
    ~KeptInfoPicture() { std::free(pixels.pixels); }
    KeptInfoPicture(const KeptInfoPicture&) = delete;
    KeptInfoPicture& operator=(const KeptInfoPicture&) = delete;

    WatchedPicture picture;
    PictureRead pixels;
};

}  // namespace

void draw_speed_readout() {
    const int n = static_cast<int>(car2.speed * SPEED_READOUT_SCALE);
    glColor3f(1, 1, 0);
    glRasterPos3i(READOUT_X, READOUT_Y, READOUT_Z);
    speed_hundreds = n / 100;
    speed_tens = n / 10 < 10 ? n / 10 : 0;
    speed_units = n % 10;
    // A texture upload in this window leaves the alignment at 1, which would
    // draw the glyphs' lower halves.
    glPixelStorei(GL_UNPACK_ALIGNMENT, GLYPH_ROW_ALIGNMENT);
    draw_digit(speed_hundreds, HUNDREDS_X_ORIGIN);
    draw_digit(speed_tens, TENS_X_ORIGIN);
    draw_digit(speed_units, UNITS_X_ORIGIN);

    // Drawn straight after the bitmaps and untextured, the digits' depth also
    // makes the driver draw the bitmaps it holds back before the scene binds
    // a texture: held back until a textured draw just after that texture was
    // specified anew, they keep the texture's replaced storage alive for ever
    // in this Mesa (64 MiB a time for a 4096-square picture).
    const OverlayDepth depth = begin_overlay_depth();
    if (depth.active) {
        const struct {
            int digit;
            GLfloat x_origin;
        } drawn[] = {{speed_hundreds, HUNDREDS_X_ORIGIN},
                     {speed_tens, TENS_X_ORIGIN},
                     {speed_units, UNITS_X_ORIGIN}};
        for (const auto& d : drawn) {
            bitmap_depth(depth, GLYPH_WIDTH, GLYPH_HEIGHT, GLYPH_ROW_BYTES, d.x_origin,
                         DIGIT_Y_ORIGIN, glyph(d.digit));
        }
    }
    end_overlay_depth(depth);
}

void draw_info_screen() {
    if (show_info != 1) {
        return;
    }
    glDisable(GL_FOG);  // the picture is never fogged; the scene turns fog on again
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    KeptInfoPicture& info = per_context<KeptInfoPicture>();
    PictureRead fresh;
    if (info.picture.refresh(&fresh)) {
        std::free(info.pixels.pixels);
        info.pixels = fresh;
    }
    // The raster position is never set in this window: GL's initial one puts
    // the picture's lower-left corner at the window's, at depth 0.
    glDrawPixels(info.pixels.width, info.pixels.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 info.pixels.pixels);

    // The rectangle covers the pixels whose centres lie inside it.
    const OverlayDepth depth = begin_overlay_depth();
    const int left = static_cast<int>(std::ceil(depth.raster_x - 0.5f));
    const int bottom = static_cast<int>(std::ceil(depth.raster_y - 0.5f));
    overlay_depth_pixels(depth, left, bottom, left + info.pixels.width,
                         bottom + info.pixels.height);
    end_overlay_depth(depth);
}
