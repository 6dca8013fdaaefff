// Each feature scene drawn by Mesa's fixed-function GL in one window and by
// the layer (on a core-profile context, kept to what WebGL 2 has) in another
// of the same visual, then compared pixel by pixel.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl11/scene_list.h"
#define DV_GL11_NO_NAME_MACROS
#include "web/gl11/gl11.h"

namespace real_gl {
extern const Gl11Scene scenes[];
}
namespace layer_gl {
extern const Gl11Scene scenes[];
}

namespace {

int real_window = 0;
int layer_window = 0;
// A single-sampled window whose layer covers pixels at the first sample, as
// the page's canvases stand in for the desktop's multisampled windows.
int first_sample_window = 0;

struct FeatureCase {
    const char* name;
    int tolerance;  // levels a pixel may differ by
    int allowed;    // pixels allowed beyond it
};

#define GL11_SCENE_CASE(name, tolerance, allowed) {#name, tolerance, allowed},
const FeatureCase CASES[] = {GL11_SCENES(GL11_SCENE_CASE)};
#undef GL11_SCENE_CASE

using Picture = std::vector<unsigned char>;

Picture draw_real(int index) {
    glutSetWindow(real_window);
    real_gl::scenes[index]();
    Picture p(GL11_SCENE_SIZE * GL11_SCENE_SIZE * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GL11_SCENE_SIZE, GL11_SCENE_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

Picture draw_layer(int index, int window = layer_window) {
    glutSetWindow(window);
    layer_gl::scenes[index]();
    Picture p(GL11_SCENE_SIZE * GL11_SCENE_SIZE * 4);
    dvglReadBuffer(GL_BACK);
    dvglPixelStorei(GL_PACK_ALIGNMENT, 1);
    dvglReadPixels(0, 0, GL11_SCENE_SIZE, GL11_SCENE_SIZE, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// Every pixel of the layer's picture within the case's tolerance of Mesa's,
// or, given `share`, that share of them within 1 level; `how` names the
// layer's window in the figures and the dumped pictures.
void expect_as_mesa(const FeatureCase& c, const Picture& real, const Picture& layer,
                    const std::string& how, double share = 0) {
    int within_one = 0, beyond = 0, worst = 0, drawn = 0;
    int first_x = -1, first_y = -1;
    const int pixels = GL11_SCENE_SIZE * GL11_SCENE_SIZE;
    for (int i = 0; i < pixels; ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            d = std::max(d, std::abs(real[4 * i + k] - layer[4 * i + k]));
        }
        // The clear colour is (26, 26, 38): anything else was drawn.
        drawn += real[4 * i] != 26 || real[4 * i + 1] != 26 || real[4 * i + 2] != 38;
        within_one += d <= 1;
        worst = std::max(worst, d);
        if (d > c.tolerance && beyond++ == 0) {
            first_x = i % GL11_SCENE_SIZE;
            first_y = i / GL11_SCENE_SIZE;
        }
    }
    const std::string name = c.name + how;
    std::printf("%-40s drawn %5.1f %%  within 1 level %6.2f %%  worst %3d  beyond %d: %d\n",
                name.c_str(), 100.0 * drawn / pixels, 100.0 * within_one / pixels, worst,
                c.tolerance, beyond);
    // A scene must draw something, or the comparison shows nothing.
    EXPECT_GT(drawn, pixels / 40) << c.name;
    if (const char* folder = std::getenv("GL11_DUMP")) {
        for (const auto& [picture, who] : {std::pair{&real, "real"}, std::pair{&layer, "layer"}}) {
            const std::string path = std::string(folder) + "/" + name + "_" + who + ".ppm";
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fprintf(f, "P6 %d %d 255\n", GL11_SCENE_SIZE, GL11_SCENE_SIZE);
                for (int y = GL11_SCENE_SIZE - 1; y >= 0; --y) {
                    for (int x = 0; x < GL11_SCENE_SIZE; ++x) {
                        std::fwrite(&(*picture)[4 * (y * GL11_SCENE_SIZE + x)], 1, 3, f);
                    }
                }
                std::fclose(f);
            }
        }
    }
    if (share > 0) {
        EXPECT_GE(within_one, share * pixels) << name;
        return;
    }
    EXPECT_LE(beyond, c.allowed) << name << ": first at (" << first_x << ", " << first_y
                                 << ") real "
                                 << int(real[4 * (first_y * GL11_SCENE_SIZE + first_x)])
                                 << " layer "
                                 << int(layer[4 * (first_y * GL11_SCENE_SIZE + first_x)]);
}

class FeatureTest : public testing::TestWithParam<int> {};

TEST_P(FeatureTest, LayerDrawsAsMesa) {
    const FeatureCase& c = CASES[GetParam()];
    expect_as_mesa(c, draw_real(GetParam()), draw_layer(GetParam()), "");
}

// Mesa's multisampled window shows its first sample alone: the layer in a
// single-sampled window, covering pixels where that sample lies and shading
// at the centre, draws the same pixels but along some edges, where an edge
// through the sample's place rounds either way (each takes it through its
// own transform) and ES's lines are not Mesa's multisampled lines.
TEST_P(FeatureTest, LayerCoveringAtTheFirstSampleDrawsAsMesa) {
    const FeatureCase& c = CASES[GetParam()];
    if (std::string(c.name) == "fogged_gravel") {
        // Its distant texels are smaller than a pixel, and the centre's
        // coordinates, taken from the sample's and their slopes, reach the
        // next texel: about half its pixels part.
        GTEST_SKIP() << "texels smaller than a pixel";
    }
    expect_as_mesa(c, draw_real(GetParam()), draw_layer(GetParam(), first_sample_window),
                   " (first sample)", 0.985);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FeatureTest,
                         testing::Range(0, static_cast<int>(sizeof CASES / sizeof CASES[0])),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(CASES[param.param].name);
                         });

int create_window(const char* title, int x) {
    glutInitWindowSize(GL11_SCENE_SIZE, GL11_SCENE_SIZE);
    glutInitWindowPosition(x, 0);
    const int window = glutCreateWindow(title);
    glutDisplayFunc([] {});
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    // The program's own visual: double-buffered, depth, stencil, 4 samples.
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL | GLUT_MULTISAMPLE);
    real_window = create_window("Mesa GL", 0);
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);
    layer_window = create_window("GL 1.1 layer", 100);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL);
    first_sample_window = create_window("GL 1.1 layer, single-sampled", 200);
    dvCoverAtFirstSample(GL_TRUE);
    for (int i = 0; i < 10; ++i) {
        glutMainLoopEvent();
    }
    return RUN_ALL_TESTS();
}
