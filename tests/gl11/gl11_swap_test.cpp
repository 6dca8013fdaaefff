// What a window of the layer shows after glutSwapBuffers, read back from the
// X server as the user sees it: the layer holds back the last immediate-mode
// draws until the state changes, and the swap must still show them.
#include <gtest/gtest.h>
// GLX's own header first: the layer's names then map Mesa's GL names onto
// the layer's, as in the program's layer build.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>

#include "web/gl11/gl11.h"
#include "web/gl11/gl11_native_glut.h"

namespace {

constexpr int SIZE = 64;

using Rgb = std::array<int, 3>;

int channel(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<int>((pixel >> shift) & mask);
}

// The pixel the window shows at GL's window coordinates (x, y).
Rgb shown_at(int x, int y) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    XSync(display, False);
    XImage* image = XGetImage(display, window, 0, 0, SIZE, SIZE, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {-1, -1, -1};
    }
    const unsigned long pixel = XGetPixel(image, x, SIZE - 1 - y);
    const Rgb rgb = {channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                     channel(pixel, image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

void window_coordinates() {
    glViewport(0, 0, SIZE, SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, SIZE, 0, SIZE, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST(LayerSwap, TheShownFrameHoldsTheLastDraws) {
    window_coordinates();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Two draws with no state change after them: the swap is the first call
    // that needs them.
    glColor3f(1, 0, 0);
    glRectf(0, 0, SIZE / 2, SIZE);
    glColor3f(0, 1, 0);
    glRectf(SIZE / 2, 0, SIZE, SIZE / 2);
    glutSwapBuffers();
    EXPECT_EQ(shown_at(SIZE / 4, SIZE / 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(shown_at(3 * SIZE / 4, SIZE / 4), (Rgb{0, 255, 0}));
    EXPECT_EQ(shown_at(3 * SIZE / 4, 3 * SIZE / 4), (Rgb{0, 0, 255}));
}

TEST(LayerSwap, EachFrameShowsItsOwnDraws) {
    window_coordinates();
    const GLfloat colours[2][3] = {{1, 1, 0}, {0, 1, 1}};
    for (const auto& colour : colours) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3fv(colour);
        glRectf(8, 8, SIZE - 8, SIZE - 8);
        glutSwapBuffers();
        const Rgb expected = {static_cast<int>(255 * colour[0]), static_cast<int>(255 * colour[1]),
                              static_cast<int>(255 * colour[2])};
        EXPECT_EQ(shown_at(SIZE / 2, SIZE / 2), expected);
        EXPECT_EQ(shown_at(2, 2), (Rgb{0, 0, 0}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    // The program's own visual: double-buffered, depth, stencil, 4 samples.
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL | GLUT_MULTISAMPLE);
    glutInitWindowSize(SIZE, SIZE);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("GL 1.1 layer");
    glutDisplayFunc([] {});
    for (int i = 0; i < 10; ++i) {
        glutMainLoopEvent();
    }
    return RUN_ALL_TESTS();
}
