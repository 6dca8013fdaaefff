// The help screen shown over the lower-left of the main window: keys,
// special keys, mouse steering and the menu, each with what it does.
// Painted at its final size so the small hinted text stays sharp.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tools/picture_generator/pictures.h"

namespace {

constexpr Color background_top = hex(0x13213A);
constexpr Color background_bottom = hex(0x070C16);
constexpr Color frame = hex(0x34507F);
constexpr Color title_color = hex(0xFFFFFF);
constexpr Color accent = hex(0xD7262E);
constexpr Color heading_color = hex(0xF4C542);
constexpr Color key_cap = hex(0x2B426B);
constexpr Color key_text = hex(0xFFFFFF);
constexpr Color label_color = hex(0xFFFFFF);
constexpr Color note_color = hex(0xB8C4D6);
constexpr Color hint_color = hex(0x7F8DA3);

// The three values are size, slant and tracking, in that order.
constexpr TextStyle title_style{24, 0.12f, 0.5f};
constexpr TextStyle subtitle_style{11, 0, 0};
constexpr TextStyle heading_style{11, 0, 1.2f};
constexpr TextStyle key_style{10, 0, 0};
constexpr TextStyle label_style{11, 0, 0};
constexpr TextStyle note_style{11, 0, 0};

// All of these are in pixels. A cap reaches from 11 above the baseline to 3 below it, so a line
// height of 17 leaves 3 pixels between the caps of neighbouring rows; taller caps need taller
// lines.
constexpr float line_height = 17;
constexpr float cap_height = 14;
constexpr float cap_padding = 4;
constexpr float cap_gap = 3;

constexpr float left_column = 18;
constexpr float right_column = 306;
// Widths count from the column's own x: key notes start at 18 + 84 = 102 on the left and 306 + 100
// = 406 on the right. Nothing checks that the keys or labels fit, so longer ones need a larger
// value here.
constexpr float left_key_width = 84;  // keys, then what they do
constexpr float right_key_width = 100;
constexpr float left_label_width = 122;  // menu labels, then what they do
constexpr float right_label_width = 142;

struct KeyRow {
    std::vector<const char*> keys;
    const char* note;
};

struct MenuRow {
    const char* label;
    const char* note;
};

// Const rather than constexpr because each row owns a vector, filled at start-up. Rows are drawn
// in table order.
const KeyRow key_rows[] = {
    {{"1", "6"}, "From the middle of the oval"},
    {{"2", "7"}, "From behind the far curve"},
    {{"3", "8"}, "From behind the near curve"},
    {{"4", "9"}, "From above the grandstands"},
    {{"5", "0"}, "Riding just behind the car"},
    {{"A", "Z"}, "Red car faster / slower"},
    {{"R"}, "Restart the race"},
    {{"Esc"}, "Quit"},
};

// An entry that is exactly the ellipsis character is drawn by key_row as plain text without a cap;
// three full stops would get a cap.
const KeyRow special_rows[] = {
    {{"F1"}, "View from straight above"},
    {{"F2", "…", "F12"}, "Cameras round the track"},
    {{"Insert", "Home"}, "High views of the stadium"},
    {{"↑"}, "Driver View looks ahead"},
    {{"↓"}, "Driver View looks back"},
    {{"→", "←"}, "Driver View looks right / left"},
};

// The first six entries fill the left column and the rest the right one, so moving an entry can
// change its column. A thirteenth would land on top of the seventh, as the row number starts again
// after six.
const MenuRow menu_rows[] = {
    {"Toggle Surface", "grass on the ground"},
    {"Toggle Track", "gravel and start line"},
    {"Toggle Buildings", "stone walls and logos"},
    {"Toggle Signs", "sign boards and banners"},
    {"Toggle Fog", "fog over the stadium"},
    {"Toggle Reflections", "cars mirrored in the track"},
    {"Toggle Shadows", "shadows on the ground"},
    {"Toggle Cars", "single-seater or coupé"},
    {"Toggle Debug Mode", "print debug lines"},
    {"Program Info...", "show or hide this screen"},
    {"Turn off All Features!", "all features off"},
    {"Exit Program", "quit"},
};

// `y` is the text's baseline. The rule starts 6 pixels after the measured text and ends 270 from
// `x`, which is 288 in the left column and so 18 short of the right one.
void heading(FontSet& fonts, Canvas& c, float x, float y, const char* text) {
    fonts.bold.draw(c, x, y, text, heading_style, heading_color);
    const float width = fonts.bold.measure(text, heading_style).right;
    c.fill_rect(x + width + 6, y - 4, x + 270, y - 3, frame);
}

// Draws a row's keys as caps; the note starts `key_width` further right.
void key_row(FontSet& fonts, Canvas& c, float x, float key_width, float baseline,
             const KeyRow& row) {
    float cap_x = x;
    for (const char* key : row.keys) {
        const std::string text = key;
        if (text == "…") {
            fonts.regular.draw(c, cap_x, baseline, text, note_style, note_color);
            cap_x += fonts.regular.measure(text, note_style).right + cap_gap;
            continue;
        }
        const TextExtent e = fonts.bold.measure(text, key_style);
        // The minimum of 16 keeps single characters on caps of equal, nearly square size; longer
        // names widen the cap by 4 pixels of padding on each side.
        const float cap_width = std::max(e.right + 2 * cap_padding, cap_height + 2);
        c.fill_rounded_rect(cap_x, baseline - cap_height + 3, cap_x + cap_width, baseline + 3, 3,
                            key_cap);
        // Centres the ink rather than the text origin. With ink from 1 to 7 on a 16 wide cap the
        // origin moves by (16 - 7 - 1) / 2 = 4, so the ink covers 5 to 11, around the middle at 8.
        fonts.bold.draw(c, cap_x + (cap_width - e.right - e.left) / 2, baseline, text, key_style,
                        key_text);
        cap_x += cap_width + cap_gap;
    }
    // Placed from `x` and not from cap_x, so the notes line up however many caps a row has.
    fonts.regular.draw(c, x + key_width, baseline, row.note, note_style, note_color);
}

}  // namespace

// The frame, subtitle, accent line and closing hint follow the given size, but columns and
// baselines are fixed numbers that suit 600 x 400. Another size needs the layout constants changed
// too.
Canvas paint_info_screen(FontSet& fonts, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Canvas c(width, height);
    c.vertical_gradient(0, 0, w, h, background_top, background_bottom);
    // The one-pixel frame comes after the gradient, which covers the whole canvas and would paint
    // over it.
    c.fill_rect(0, 0, w, 1, frame);
    c.fill_rect(0, h - 1, w, h, frame);
    c.fill_rect(0, 0, 1, h, frame);
    c.fill_rect(w - 1, 0, w, h, frame);

    // Title
    fonts.bold.draw(c, left_column, 36, "Dravelle Simulation", title_style, title_color);
    const std::string subtitle = "You drive the red car; the blue one drives itself.";
    // Right-aligned by taking the measured right edge off the margin: at width 600 the text ends
    // at 582.
    fonts.regular.draw(c, w - left_column - fonts.regular.measure(subtitle, subtitle_style).right,
                       36, subtitle, subtitle_style, note_color);
    c.fill_rect(left_column, 46, w - left_column, 48, accent);

    // Keys
    float y = 70;
    heading(fonts, c, left_column, y, "KEYS  (1–5 blue car, 6–0 red car)");
    for (const KeyRow& row : key_rows) {
        // Stepping before drawing puts the first row one line below its heading, at 87.
        y += line_height;
        key_row(fonts, c, left_column, left_key_width, y, row);
    }
    y = 70;
    heading(fonts, c, right_column, y, "SPECIAL KEYS");
    for (const KeyRow& row : special_rows) {
        y += line_height;
        key_row(fonts, c, right_column, right_key_width, y, row);
    }
    // Continues from the last special key, 172 with six rows, so this heading sits at 193 and the
    // mouse rows at 210 and 227. The menu below starts at a fixed 250 and does not move when rows
    // are added above.
    y += line_height + 4;
    heading(fonts, c, right_column, y, "MOUSE");
    y += line_height;
    key_row(fonts, c, right_column, right_key_width, y,
            {{"Left drag"}, "Steer the red car left / right"});
    y += line_height;
    key_row(fonts, c, right_column, right_key_width, y, {{"Right click"}, "Open the menu"});

    // Menu
    y = 250;
    heading(fonts, c, left_column, y, "MENU  (right mouse button)");
    // Shares the baseline of the left heading so that the menu's rule carries on over the right
    // column.
    heading(fonts, c, right_column, y, "");
    constexpr int rows_per_column = 6;
    for (int i = 0; i < static_cast<int>(std::size(menu_rows)); ++i) {
        const bool left = i < rows_per_column;
        const float x = left ? left_column : right_column;
        // Entry 8, for example, goes to the right column with 8 % 6 = 2, so its baseline is 250 +
        // 17 * 3 = 301.
        const float baseline = y + line_height * static_cast<float>(1 + i % rows_per_column);
        fonts.bold.draw(c, x, baseline, menu_rows[i].label, label_style, label_color);
        fonts.regular.draw(c, x + (left ? left_label_width : right_label_width), baseline,
                           menu_rows[i].note, note_style, note_color);
    }

    fonts.regular.draw(c, left_column, h - 16,
                       "Steering needs the red car moving (press A).  "
                       "Choose Program Info... again to close this screen.",
                       note_style, hint_color);
    return c;
}
