// Savings in the frame that leave every pixel as it was: each finished pass
// is handed to the GL driver at once, so its rasteriser threads draw it while
// this thread prepares the next; and a piece wholly outside the view volume
// sends no geometry (its state calls still go out, since later pieces rely
// on them). Switched off, the frame is drawn as it was before them: the
// reference the benchmark measures them against and the window tests compare
// their pictures with.
#pragma once

// 1 (the default) or 0.
extern int frame_savings_on;

// Decides, at the start of a scene, whether its passes are handed over one
// by one: only while the savings are on and the scene has enough pixels to
// draw for each rasteriser thread (see frame_savings.cpp). `layers`: how
// many times the scene covers its window, 1 and one more for each of the
// reflection and shadow passes that are on.
void begin_handing_over(int layers);
// At the end of the scene: no pass drawn outside a scene is handed over.
void end_handing_over();

// Ends a pass: glFlush when the scene hands its passes over.
void hand_over_pass();
