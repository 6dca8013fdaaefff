// FreeType glyph layout: kerning from the font, optional shear for italics,
// whole-pixel pen positions so small hinted text stays crisp.
#include "tools/picture_generator/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// FreeType takes matrix entries in 16.16 fixed point and sizes, advances and kerning in 26.6,
// where 64 units make one pixel.
constexpr float fixed_16_16 = 65536.0f;
constexpr float fixed_26_6 = 64.0f;

// Decodes UTF-8 into code points; malformed bytes pass through as themselves.
std::vector<char32_t> decode_utf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow, and the mask on the next line
        // keeps its payload bits. For C3 A9, extra is 1, the lead leaves 3, and (3 << 6) | 0x29
        // gives E9, the letter é.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        // A sequence cut short by the end of the string would be read past its end, so its lead
        // byte is taken alone.
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) {
            extra = 0;
            code = c;
        }
        for (int k = 1; k <= extra; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(code);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return out;
}

void blend_bitmap(Canvas& canvas, const FT_Bitmap& bitmap, int left, int top, const Color& color) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Rows are pitch bytes apart, which can differ from the width. The cast keeps the product
        // signed, since pitch may be negative. One byte of coverage per pixel is assumed, as
        // layout renders in normal mode.
        const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            if (line[col] != 0) {
                canvas.blend(left + static_cast<int>(col), top + static_cast<int>(row), color,
                             static_cast<float>(line[col]) / 255.0f);
            }
        }
    }
}

}  // namespace

Font::~Font() {
    close();
}

// Clearing face_ makes a repeated call do nothing. FontSet depends on that: it closes both fonts
// itself, and their own destructors then call this again.
void Font::close() {
    if (face_ != nullptr) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
}

bool Font::open(FT_Library library, const std::string& path, std::string& error) {
    if (FT_New_Face(library, path.c_str(), 0, &face_) != 0) {
        face_ = nullptr;
        error = "cannot open font " + path;
        return false;
    }
    return true;
}

template <typename Visit>
void Font::layout(const std::string& utf8, const TextStyle& style, Visit visit) {
    // At 72 dots per inch a point equals a pixel, so style.size is in pixels; 16 becomes 1024
    // units. Size and transform stay set on the face, so each call sets both again for its own
    // style.
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(style.size * fixed_26_6)), 72,
                     72);
    // Maps x to x + slant * y and leaves y alone: with slant 0.2, a point 10 pixels above the
    // baseline moves 2 pixels right.
    FT_Matrix shear{static_cast<FT_Fixed>(fixed_16_16),
                    static_cast<FT_Fixed>(std::lround(style.slant * fixed_16_16)), 0,
                    static_cast<FT_Fixed>(fixed_16_16)};
    FT_Set_Transform(face_, &shear, nullptr);
    float pen = 0;
    FT_UInt previous = 0;
    for (char32_t code : decode_utf8(utf8)) {
        const FT_UInt index = FT_Get_Char_Index(face_, code);
        // Index 0 means the first glyph or a character the font lacks, and neither has a pair to
        // kern with.
        if (previous != 0 && FT_HAS_KERNING(face_)) {
            FT_Vector kern;
            FT_Get_Kerning(face_, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += static_cast<float>(kern.x) / fixed_26_6;
        }
        // A glyph that fails to load or render is left out, and the pen does not advance for it.
        if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT) == 0 &&
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot g = face_->glyph;
            // Only the placement is rounded; the pen keeps its fraction, so rounding errors do not
            // add up along the string. bitmap_top counts upwards from the baseline, hence the
            // minus sign.
            visit(g->bitmap, std::lround(pen) + g->bitmap_left, -g->bitmap_top);
            pen += static_cast<float>(g->advance.x) / fixed_26_6 + style.tracking;
        }
        previous = index;
    }
}

TextExtent Font::measure(const std::string& utf8, const TextStyle& style) {
    // The bounds start inside out, so the first inked glyph replaces all four. If they are still
    // inverted at the end, nothing was inked and an all-zero extent is returned.
    TextExtent e{1e9f, -1e9f, 1e9f, -1e9f};
    layout(utf8, style, [&e](const FT_Bitmap& bitmap, long left, long top) {
        // Spaces have empty bitmaps and would otherwise stretch the ink box.
        if (bitmap.width == 0 || bitmap.rows == 0) {
            return;
        }
        e.left = std::min(e.left, static_cast<float>(left));
        e.right = std::max(e.right, static_cast<float>(left + bitmap.width));
        e.top = std::min(e.top, static_cast<float>(top));
        e.bottom = std::max(e.bottom, static_cast<float>(top + bitmap.rows));
    });
    if (e.left > e.right) {
        return TextExtent{};
    }
    return e;
}

void Font::draw(Canvas& canvas, float x, float baseline, const std::string& utf8,
                const TextStyle& style, const Color& color) {
    // The origin is rounded once, apart from the pen offsets, so a string has the same letter
    // spacing wherever it is drawn.
    const int ox = static_cast<int>(std::lround(x));
    const int oy = static_cast<int>(std::lround(baseline));
    layout(utf8, style, [&](const FT_Bitmap& bitmap, long left, long top) {
        blend_bitmap(canvas, bitmap, ox + static_cast<int>(left), oy + static_cast<int>(top),
                     color);
    });
}

void Font::draw_centered(Canvas& canvas, float cx, float cy, const std::string& utf8,
                         const TextStyle& style, const Color& color) {
    // Ink from 1 to 21 across and -12 to 0 down, centred on (50, 20), puts the pen at x = 39 and
    // the baseline at 26.
    const TextExtent e = measure(utf8, style);
    draw(canvas, cx - (e.left + e.right) / 2, cy - (e.top + e.bottom) / 2, utf8, style, color);
}

void Font::draw_centered_outlined(Canvas& canvas, float cx, float cy, const std::string& utf8,
                                  const TextStyle& style, const Color& color, float radius,
                                  const Color& outline) {
    // Stamping the text round a circle approximates a stroke well enough at
    // the sizes the pictures are painted at.
    constexpr int stamps = 16;
    const TextExtent e = measure(utf8, style);
    // Room for the stamps' reach plus 2 pixels for rounding; a radius of 2.5 gives a margin of 5.
    const int margin = static_cast<int>(std::ceil(radius)) + 2;
    const int x0 = static_cast<int>(cx - e.width() / 2) - margin;
    const int y0 = static_cast<int>(cy - e.height() / 2) - margin;
    // The stamps overlap, so they are gathered on a separate canvas and the outline is blended
    // once per pixel. Stamping straight onto the picture would make a translucent outline build
    // up.
    Canvas halo(static_cast<int>(e.width()) + 2 * margin + 1,
                static_cast<int>(e.height()) + 2 * margin + 1);
    for (int i = 0; i < stamps; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / stamps;
        // Subtracting x0 and y0 moves the centre into the halo's own coordinates; the blend below
        // adds them back.
        draw_centered(halo, cx - static_cast<float>(x0) + radius * std::cos(angle),
                      cy - static_cast<float>(y0) + radius * std::sin(angle), utf8, style,
                      Color{1, 1, 1, 1});
    }
    for (int y = 0; y < halo.height(); ++y) {
        for (int x = 0; x < halo.width(); ++x) {
            // Just the alpha matters here, so the white used for stamping never reaches the
            // picture.
            const float a = halo.get(x, y).a;
            if (a > 0) {
                canvas.blend(x0 + x, y0 + y, outline, a);
            }
        }
    }
    draw_centered(canvas, cx, cy, utf8, style, color);
}

FontSet::~FontSet() {
    // The faces belong to the library and must go first.
    regular.close();
    bold.close();
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

bool FontSet::open(const std::string& regular_path, const std::string& bold_path,
                   std::string& error) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        error = "cannot start FreeType";
        return false;
    }
    // If the regular face fails, the bold one is not tried and error names the regular file.
    // Whatever was opened by then is released by the destructor.
    return regular.open(library_, regular_path, error) && bold.open(library_, bold_path, error);
}
