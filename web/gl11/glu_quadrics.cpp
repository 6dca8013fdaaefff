// GLU's cylinder and disks, step for step as Mesa's GLU computes them: the
// same float and double roundings, so every vertex and normal is the same
// number and the strips come in the same order.
#include "web/gl11/glu11_target_gl.h"

#include "web/gl11/glu11.h"

#include <cmath>
#include <new>

struct DvGluQuadric {
    GLenum draw_style = GLU_FILL;
};

namespace {

// GLU keeps its sine and cosine tables on the stack and caps the slices to fit.
constexpr int CACHE_SIZE = 240;
constexpr double PI = 3.14159265358979323846;

// GLU takes the double sine of its float angles.
double sine(GLfloat angle) {
    return std::sin(static_cast<double>(angle));
}

double cosine(GLfloat angle) {
    return std::cos(static_cast<double>(angle));
}

}  // namespace

DvGluQuadric* dvgluNewQuadric(void) {
    return new (std::nothrow) DvGluQuadric;
}

void dvgluDeleteQuadric(DvGluQuadric* quadric) {
    delete quadric;
}

void dvgluQuadricDrawStyle(DvGluQuadric* quadric, GLenum draw_style) {
    quadric->draw_style = draw_style;
}

void dvgluCylinder(DvGluQuadric* quadric, GLdouble base_radius, GLdouble top_radius,
                   GLdouble height, GLint slices, GLint stacks) {
    if (slices >= CACHE_SIZE) {
        slices = CACHE_SIZE - 1;
    }
    if (slices < 2 || stacks < 1 || base_radius < 0.0 || top_radius < 0.0 || height < 0.0) {
        return;
    }
    const GLfloat delta_radius = static_cast<GLfloat>(base_radius - top_radius);
    const GLfloat length = static_cast<GLfloat>(
        std::sqrt(static_cast<double>(delta_radius * delta_radius) + height * height));
    if (length == 0.0f) {
        return;
    }
    if (quadric->draw_style != GLU_FILL) {
        return;
    }

    // Positions round the axis, and the smooth normals there, facing out.
    GLfloat sin_cache[CACHE_SIZE];
    GLfloat cos_cache[CACHE_SIZE];
    GLfloat normal_sin[CACHE_SIZE];
    GLfloat normal_cos[CACHE_SIZE];
    const GLfloat z_normal = delta_radius / length;
    const GLfloat xy_normal_ratio = static_cast<GLfloat>(height / length);
    for (int i = 0; i < slices; ++i) {
        const GLfloat angle = static_cast<GLfloat>(2 * PI * i / slices);
        normal_sin[i] = static_cast<GLfloat>(xy_normal_ratio * sine(angle));
        normal_cos[i] = static_cast<GLfloat>(xy_normal_ratio * cosine(angle));
        sin_cache[i] = static_cast<GLfloat>(sine(angle));
        cos_cache[i] = static_cast<GLfloat>(cosine(angle));
    }
    sin_cache[slices] = sin_cache[0];
    cos_cache[slices] = cos_cache[0];
    normal_sin[slices] = normal_sin[0];
    normal_cos[slices] = normal_cos[0];

    // One quad strip per stack, from the base up.
    for (int j = 0; j < stacks; ++j) {
        const GLfloat z_low = static_cast<GLfloat>(j * height / stacks);
        const GLfloat z_high = static_cast<GLfloat>((j + 1) * height / stacks);
        const GLfloat radius_low =
            static_cast<GLfloat>(base_radius - delta_radius * (static_cast<float>(j) / stacks));
        const GLfloat radius_high =
            static_cast<GLfloat>(base_radius - delta_radius * (static_cast<float>(j + 1) / stacks));
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i) {
            glNormal3f(normal_sin[i], normal_cos[i], z_normal);
            glVertex3f(radius_low * sin_cache[i], radius_low * cos_cache[i], z_low);
            glVertex3f(radius_high * sin_cache[i], radius_high * cos_cache[i], z_high);
        }
        glEnd();
    }
}

void dvgluDisk(DvGluQuadric* quadric, GLdouble inner_radius, GLdouble outer_radius, GLint slices,
               GLint loops) {
    dvgluPartialDisk(quadric, inner_radius, outer_radius, slices, loops, 0.0, 360.0);
}

void dvgluPartialDisk(DvGluQuadric* quadric, GLdouble inner_radius, GLdouble outer_radius,
                      GLint slices, GLint loops, GLdouble start_angle, GLdouble sweep_angle) {
    if (slices >= CACHE_SIZE) {
        slices = CACHE_SIZE - 1;
    }
    if (slices < 2 || loops < 1 || outer_radius <= 0.0 || inner_radius < 0.0 ||
        inner_radius > outer_radius) {
        return;
    }
    if (sweep_angle < -360.0 || sweep_angle > 360.0) {
        sweep_angle = 360.0;
    }
    if (sweep_angle < 0) {
        start_angle += sweep_angle;
        sweep_angle = -sweep_angle;
    }
    const GLfloat delta_radius = static_cast<GLfloat>(outer_radius - inner_radius);

    // Angles are measured clockwise from +y: x takes the sine, y the cosine.
    GLfloat sin_cache[CACHE_SIZE];
    GLfloat cos_cache[CACHE_SIZE];
    const GLfloat angle_offset = static_cast<GLfloat>(start_angle / 180.0 * PI);
    for (int i = 0; i <= slices; ++i) {
        const GLfloat angle =
            static_cast<GLfloat>(angle_offset + ((PI * sweep_angle) / 180.0) * i / slices);
        sin_cache[i] = static_cast<GLfloat>(sine(angle));
        cos_cache[i] = static_cast<GLfloat>(cosine(angle));
    }
    if (sweep_angle == 360.0) {
        sin_cache[slices] = sin_cache[0];
        cos_cache[slices] = cos_cache[0];
    }

    // The normal is set even when nothing is drawn, as GLU does.
    glNormal3f(0.0f, 0.0f, 1.0f);
    if (quadric->draw_style != GLU_FILL) {
        return;
    }

    // A full disk's centre is one fan; every other loop is a quad strip,
    // from the outer edge in.
    int finish = loops;
    if (inner_radius == 0.0) {
        finish = loops - 1;
        glBegin(GL_TRIANGLE_FAN);
        glVertex3f(0.0f, 0.0f, 0.0f);
        const GLfloat radius_low = static_cast<GLfloat>(
            outer_radius - delta_radius * (static_cast<float>(loops - 1) / loops));
        for (int i = slices; i >= 0; --i) {
            glVertex3f(radius_low * sin_cache[i], radius_low * cos_cache[i], 0.0f);
        }
        glEnd();
    }
    for (int j = 0; j < finish; ++j) {
        const GLfloat radius_low =
            static_cast<GLfloat>(outer_radius - delta_radius * (static_cast<float>(j) / loops));
        const GLfloat radius_high =
            static_cast<GLfloat>(outer_radius - delta_radius * (static_cast<float>(j + 1) / loops));
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i) {
            glVertex3f(radius_low * sin_cache[i], radius_low * cos_cache[i], 0.0f);
            glVertex3f(radius_high * sin_cache[i], radius_high * cos_cache[i], 0.0f);
        }
        glEnd();
    }
}
