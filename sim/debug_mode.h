// Console debug output switch. Every debug line of the program is printed
// only while this is 1; the menu flips it. It lives here, in the lowest layer
// that prints, so that the simulation needs nothing from the layers above.
#pragma once

extern int debug_mode;
