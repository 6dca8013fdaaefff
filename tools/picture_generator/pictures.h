// The painters of the demo's pictures. Each paints one picture on a canvas
// of the given size (top row first); the caller stores it.
#pragma once

#include "tools/picture_generator/canvas.h"
#include "tools/picture_generator/text.h"

// Tileable surfaces, plain noise, no text.
Canvas paint_gravel(FontSet& fonts, int width, int height);
Canvas paint_grass(FontSet& fonts, int width, int height);
Canvas paint_stone(FontSet& fonts, int width, int height);

// Logo panels, sign boards and banners of the fictional sponsors.
Canvas paint_duvidov_panel(FontSet& fonts, int width, int height);
Canvas paint_vok_panel(FontSet& fonts, int width, int height);
Canvas paint_dorvane_board(FontSet& fonts, int width, int height);
Canvas paint_vok_board(FontSet& fonts, int width, int height);
Canvas paint_dravelle_banner(FontSet& fonts, int width, int height);
Canvas paint_grandstand_banner(FontSet& fonts, int width, int height);

// The help screen of keys, mouse and menu.
Canvas paint_info_screen(FontSet& fonts, int width, int height);
