// Text for the pictures, rendered by FreeType from a TrueType font and
// blended into a canvas by the glyphs' anti-aliased coverage.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "tools/picture_generator/canvas.h"

// Ink bounds of a string relative to its pen origin on the baseline, y down.
struct TextExtent {
    float left = 0, right = 0, top = 0, bottom = 0;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
};

struct TextStyle {
    float size = 16;     // pixels per em
    float slant = 0;     // horizontal shear per unit of height; 0.2 gives a sporty italic
    float tracking = 0;  // extra pixels between letters
};

class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Opens the font file; on failure returns false and leaves a reason in `error`.
    bool open(FT_Library library, const std::string& path, std::string& error);
    void close();

    TextExtent measure(const std::string& utf8, const TextStyle& style);
    // Draws with the pen starting at (x, baseline).
    void draw(Canvas& canvas, float x, float baseline, const std::string& utf8,
              const TextStyle& style, const Color& color);
    // Draws so that the string's ink box is centred on (cx, cy).
    void draw_centered(Canvas& canvas, float cx, float cy, const std::string& utf8,
                       const TextStyle& style, const Color& color);
    // As draw_centered, first laying down a halo `radius` pixels wide around
    // the letters, for text on busy backgrounds.
    void draw_centered_outlined(Canvas& canvas, float cx, float cy, const std::string& utf8,
                                const TextStyle& style, const Color& color, float radius,
                                const Color& outline);

private:
    // Walks the glyphs; for each calls visit(bitmap, left, top) with pen-relative position.
    template <typename Visit>
    void layout(const std::string& utf8, const TextStyle& style, Visit visit);

    FT_Face face_ = nullptr;
};

// The FreeType library handle and the two faces the pictures use.
class FontSet {
public:
    FontSet() = default;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    ~FontSet();

    bool open(const std::string& regular_path, const std::string& bold_path, std::string& error);

    Font regular;
    Font bold;

private:
    FT_Library library_ = nullptr;
};
