// The window freeglut keeps for the pop-up menu. freeglut makes it 300 x 300
// and gives it the menu's size only as it pops up, and its GL buffers follow
// a new size only after a buffer swap, so the first pop-up would draw the
// entries into a 300-pixel-high picture and show them two rows too high.
// Here the window is given the menu's size, and swapped once, before the
// first pop-up. Esc while the menu is up closes the menu.
#pragma once

// Call once the main window's menu is built and attached, before the main
// loop; the main window is current and stays so.
void prepare_menu_window();

// Whether the pop-up menu is showing.
bool menu_in_use();

// Closes the pop-up menu, as a click outside it would, without choosing an
// entry. Nothing happens when the menu is not showing.
void close_menu();
