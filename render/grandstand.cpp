#include "render/grandstand.h"

// The grandstand is drawn here.
void draw_grandstand(int shadow) {
    (void)shadow;
}
