// Drawing of the crash debris, in car2's frame. The motion lives with the
// simulation; this only reads it.

#include "gfx/gl_api.h"
#include "sim/crash_debris.h"

namespace {

constexpr GLfloat DEBRIS_SHADOW_MATERIAL[4] = {0, 0, 0, 0.8f};
constexpr GLfloat DEBRIS_MATERIAL[4] = {0.8f, 0, 0.1f, 0};  // car2's red body

// One flat fragment, point up, 0.5 across.
constexpr GLfloat FRAGMENT_TRIANGLE[3][3] = {{0, 0.5f, 0}, {-0.25f, 0, 0}, {0.25f, 0, 0}};

}  // namespace

void CrashDebris::draw(int shadow) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE,
                 shadow ? DEBRIS_SHADOW_MATERIAL : DEBRIS_MATERIAL);

    // Sparks: unlit points in their own colours, over everything drawn so far.
    // Multisampled, a point is a pixel-sized square wherever it falls and
    // smears over up to four pixels at part strength; without, each spark is
    // one whole pixel.
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_MULTISAMPLE);
    glBegin(GL_POINTS);
    for (const Spark& s : sparks) {
        glColor3fv(s.colour);
        glVertex3fv(s.position);
    }
    glEnd();
    glEnable(GL_MULTISAMPLE);
    glPopMatrix();

    // Fragments: lit, tumbling triangles.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glNormal3f(0, 0, 1);
    for (const Fragment& f : fragments) {
        glColor3fv(f.colour);
        glPushMatrix();
        glTranslatef(f.position[0], f.position[1], f.position[2]);
        glRotatef(f.angles[0], 1, 0, 0);
        glRotatef(f.angles[1], 0, 1, 0);
        glRotatef(f.angles[2], 0, 0, 1);
        glScalef(f.scale[0], f.scale[1], f.scale[2]);
        glBegin(GL_TRIANGLES);
        for (const auto& v : FRAGMENT_TRIANGLE) {
            glVertex3fv(v);
        }
        glEnd();
        glPopMatrix();
    }
}
