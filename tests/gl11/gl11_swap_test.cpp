// What the layer's windows show after glutSwapBuffers, read back from the X
// server as the user sees it: the layer holds back the last immediate-mode
// draws until the state changes, and the swap must still show them; and with
// two windows, each context's draws land in its own window.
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

int windows[2];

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
    glutSetWindow(windows[0]);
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
    glutSetWindow(windows[0]);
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

// The two windows drawn in turn, a frame each, as the program draws its two.
TEST(LayerSwap, EachWindowShowsItsOwnFrame) {
    const GLfloat backgrounds[2][3] = {{1, 0, 1}, {0, 1, 1}};
    const GLfloat rects[2][3] = {{1, 1, 0}, {1, 1, 1}};
    for (int frame = 0; frame < 2; ++frame) {
        for (int w = 0; w < 2; ++w) {
            glutSetWindow(windows[w]);
            window_coordinates();
            glClearColor(backgrounds[w][0], backgrounds[w][1], backgrounds[w][2], 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor3fv(rects[w]);
            glRectf(8, 8, SIZE / 2, SIZE / 2);
            glutSwapBuffers();
        }
    }
    for (int w = 0; w < 2; ++w) {
        glutSetWindow(windows[w]);
        auto level = [](GLfloat v) { return static_cast<int>(255 * v); };
        EXPECT_EQ(shown_at(SIZE / 4, SIZE / 4),
                  (Rgb{level(rects[w][0]), level(rects[w][1]), level(rects[w][2])}));
        EXPECT_EQ(
            shown_at(3 * SIZE / 4, 3 * SIZE / 4),
            (Rgb{level(backgrounds[w][0]), level(backgrounds[w][1]), level(backgrounds[w][2])}));
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    // The program's own visual: double-buffered, depth, stencil, 4 samples.
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL | GLUT_MULTISAMPLE);
    for (int w = 0; w < 2; ++w) {
        glutInitWindowSize(SIZE, SIZE);
        glutInitWindowPosition(w * (SIZE + 10), 0);
        windows[w] = glutCreateWindow(w == 0 ? "GL 1.1 layer" : "GL 1.1 layer, second");
        glutDisplayFunc([] {});
    }
    for (int i = 0; i < 10; ++i) {
        glutMainLoopEvent();
    }
    return RUN_ALL_TESTS();
}
