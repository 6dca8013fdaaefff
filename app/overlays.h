// The two overlays drawn before the scene.
#pragma once

// car2's speed in three bitmap digits; driver window, identity modelview.
void draw_speed_readout();
// The information picture while show_info is set; main window, after its camera.
void draw_info_screen();
