// GL 1.1's state on ES 3: matrices, enables, lights and materials, fog,
// texture environment and generation, the pass-through per-fragment state,
// glGet and glPushAttrib. The arithmetic follows Mesa's matrix code (single
// precision, the same operation order), so the vertices land on the same
// pixels as under Mesa's own fixed-function GL.

#include <cmath>
#include <cstring>
#include <utility>

#include "web/gl11/gl11_context.h"

namespace dv {

// ---------------------------------------------------------------- matrices

Mat4 identity_matrix() {
    // Storage is column-major: element (row, col) sits at m[4 * col + row], so the translation of
    // an affine matrix lies in m[12], m[13] and m[14]. The code below that indexes m directly
    // relies on this layout.
    return Mat4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

// Returns a times b for column vectors, so b acts on a vertex first and a second. The product is
// built in a local, which lets multiply_top assign the result back over one of its own operands.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 p;
    for (int i = 0; i < 4; ++i) {
        // Row i of a is read once, then dotted with the four columns of b. The terms are summed
        // left to right in single precision; regrouping them could change the last bit and so
        // shift a vertex.
        const float ai0 = a.m[i], ai1 = a.m[4 + i], ai2 = a.m[8 + i], ai3 = a.m[12 + i];
        for (int j = 0; j < 4; ++j) {
            p.m[4 * j + i] = ai0 * b.m[4 * j] + ai1 * b.m[4 * j + 1] + ai2 * b.m[4 * j + 2] +
                             ai3 * b.m[4 * j + 3];
        }
    }
    return p;
}

// Inverts by cofactors: inv collects the transposed cofactor matrix, which is then divided by the
// determinant. Returns false for a determinant of exactly zero and leaves *out untouched, so the
// caller has to supply its own fallback. A nearly singular matrix still passes and can give very
// large values.
bool invert(const Mat4& in, Mat4* out) {
    const float* m = in.m;
    double inv[16];
    // The products are formed from floats; the doubles hold the sums and keep the later division
    // from losing more. For a matrix that scales x, y and z by 2, inv[0] is 2 * 2 * 1 = 4.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the elements m[0] to m[3], reusing the cofactors already found. In the
    // scale-by-2 case this gives 2 * 4 = 8, and 4 / 8 yields the expected 0.5 on the diagonal.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0) {
        return false;
    }
    // *out is written after the last read of the input, so in and *out may be the same matrix.
    for (int i = 0; i < 16; ++i) {
        out->m[i] = static_cast<float>(inv[i] / det);
    }
    return true;
}

namespace {

// Matrix times column vector, with all four components taking part: a w of 1 picks up the
// translation column and a w of 0 ignores it.
Vec4 transform(const Mat4& m, const Vec4& v) {
    Vec4 r;
    for (int i = 0; i < 4; ++i) {
        r[i] = m.m[i] * v[0] + m.m[4 + i] * v[1] + m.m[8 + i] * v[2] + m.m[12 + i] * v[3];
    }
    return r;
}

// Reads four floats without condition, so callers choose it just for parameters that have four
// values.
Vec4 vec4_of(const GLfloat* p) {
    return Vec4{p[0], p[1], p[2], p[3]};
}

// Puts m to the right of the current matrix, as GL's matrix calls require: the transform issued
// last is applied to vertices first. Callers flush the pending batch beforehand, because its
// vertices belong to the old matrix.
void multiply_top(Context& c, const Mat4& m) {
    c.top() = multiply(c.top(), m);
    c.matrix_changed();
}

}  // namespace

// Gives the group a number that no earlier touch has handed out. The counter is shared by all
// contexts, so equal nonzero serials cannot come from two different changes, and comparing numbers
// is enough to tell whether a group has changed.
void Context::touch(UniformGroup g) {
    static std::uint64_t next_serial = 1;
    serial[g] = ++next_serial;
}

// Has to follow every change to the top of a stack. What goes stale depends on the matrix mode, so
// it must also run before the mode changes.
void Context::matrix_changed() {
    // The texture matrix feeds neither the combined matrix nor the normal matrix, so it has a
    // group of its own and leaves the other flags alone.
    if (s.matrix_mode == GL_TEXTURE) {
        touch(U_TEXTURE_MATRIX);
        return;
    }
    mvp_stale = true;
    // Normals are transformed by the modelview alone; a projection change makes the combined
    // matrix stale but keeps the normal matrix.
    if (s.matrix_mode == GL_MODELVIEW) {
        normal_matrix_stale = true;
    }
    touch(U_MATRICES);
}

// Sets the defaults that differ between otherwise equal members. A serial of 0 means the group has
// not been touched, since touch hands out numbers from 2 upwards.
Context::Context() {
    for (auto& v : serial) {
        v = 0;
    }
    // In GL, light 0 starts with white diffuse and specular light while the other lights start
    // black, so it is set apart from the defaults that the array shares.
    s.lighting.lights[0].diffuse = {1, 1, 1, 1};
    s.lighting.lights[0].specular = {1, 1, 1, 1};
    s.lighting.back = s.lighting.front;
}

// ---------------------------------------------------------------- the current context

Context& current() {
    // The lookup runs on nearly every GL call, so the last answer is cached with the native handle
    // it belongs to. The test of last matters on the first call: a null native handle would
    // otherwise match the initial last_native and a null pointer would be dereferenced.
    static const void* last_native = nullptr;
    static Context* last = nullptr;
    static std::vector<std::pair<const void*, std::unique_ptr<Context>>> contexts;
    const void* native = native_current_context();
    if (last != nullptr && native == last_native) {
        return *last;
    }
    for (auto& entry : contexts) {
        if (entry.first == native) {
            last_native = native;
            last = entry.second.get();
            return *last;
        }
    }
    // Contexts are held through unique_ptr so that their addresses stay put when the vector grows;
    // last and the references already returned point at the objects, not at the vector's slots.
    contexts.emplace_back(native, std::make_unique<Context>());
    last_native = native;
    last = contexts.back().second.get();
    // A new native context already has a viewport, normally the size of its surface, and the
    // layer's copy has to start from it because raster positions are computed from the copy. With
    // no native context there is nothing to ask, and the default stays.
    if (native != nullptr) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::memcpy(last->s.viewport.viewport, viewport, sizeof viewport);
    }
    return *last;
}

// Used by calls that change state a draw depends on. Vertices collected so far must be drawn under
// the state they were issued with, so the batch goes out before the caller alters anything.
Context& current_flushed() {
    Context& c = current();
    draw_batch(c);
    return c;
}

// True while a list is open and list_depth is 0. At a greater depth calls run directly, so
// commands run from within a list are not copied one by one into the list being built.
bool compiling(Context& c) {
    return c.recording != nullptr && c.list_depth == 0;
}

// Requires an open recording, which callers establish by testing compiling first. The result tells
// the caller whether to stop: true for GL_COMPILE, where the call is just kept, and false for
// GL_COMPILE_AND_EXECUTE, where it goes on to run as well.
bool record(Context& c, std::function<void()> call) {
    c.recording->list->calls.push_back(std::move(call));
    c.recording->attributes_since_draw = false;
    return c.recording->mode == GL_COMPILE;
}

}  // namespace dv

using dv::Context;
using dv::current;
using dv::current_flushed;
using dv::Mat4;
using dv::Vec4;

// A call made while a list compiles is kept for the list (and, for
// GL_COMPILE_AND_EXECUTE, runs too).
#define DV_RECORD(c, ...)                                            \
    if (dv::compiling(c) && dv::record((c), [=]() { __VA_ARGS__; })) \
    return

// ---------------------------------------------------------------- matrix calls

extern "C" {

// Selects the stack that the later matrix calls work on. Nothing already batched depends on the
// mode, so no flush is needed. An unknown mode sets an error and keeps the old one.
void dvglMatrixMode(GLenum mode) {
    Context& c = current();
    // Recording comes before validation, so under GL_COMPILE a bad argument raises its error when
    // the list is run and not while it is built.
    DV_RECORD(c, dvglMatrixMode(mode));
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE) {
        c.s.matrix_mode = mode;
    } else {
        c.set_error(GL_INVALID_ENUM);
    }
}

void dvglLoadIdentity(void) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglLoadIdentity());
    c.top() = dv::identity_matrix();
    c.matrix_changed();
}

void dvglLoadMatrixf(const GLfloat* m) {
    Context& c = current_flushed();
    Mat4 mat;
    // The matrix is copied before recording because the closure outlives this call, and the caller
    // may reuse or free its array before the list runs. The closure captures mat by value.
    std::memcpy(mat.m, m, sizeof mat.m);
    DV_RECORD(c, dvglLoadMatrixf(mat.m));
    c.top() = mat;
    c.matrix_changed();
}

void dvglLoadMatrixd(const GLdouble* m) {
    GLfloat f[16];
    for (int i = 0; i < 16; ++i) {
        // Narrowed to float first, so the double form records, stores and multiplies exactly as
        // the float form does.
        f[i] = static_cast<GLfloat>(m[i]);
    }
    dvglLoadMatrixf(f);
}

void dvglMultMatrixf(const GLfloat* m) {
    Context& c = current_flushed();
    Mat4 mat;
    std::memcpy(mat.m, m, sizeof mat.m);
    // As in dvglLoadMatrixf, the closure owns a copy. The product is taken when the list runs,
    // against whatever matrix is on top at that time.
    DV_RECORD(c, dvglMultMatrixf(mat.m));
    dv::multiply_top(c, mat);
}

void dvglMultMatrixd(const GLdouble* m) {
    GLfloat f[16];
    for (int i = 0; i < 16; ++i) {
        f[i] = static_cast<GLfloat>(m[i]);
    }
    dvglMultMatrixf(f);
}

// Duplicates the top. The current matrix keeps its value, so there is neither a flush nor a
// matrix_changed here, unlike in dvglPopMatrix.
void dvglPushMatrix(void) {
    Context& c = current();
    DV_RECORD(c, dvglPushMatrix());
    auto& stack = c.stack();
    // The limit counts the bottom matrix too: a stack already holding MAX_STACK_DEPTH matrices
    // refuses another push and stays as it is.
    if (static_cast<int>(stack.size()) >= dv::MAX_STACK_DEPTH) {
        c.set_error(GL_STACK_OVERFLOW);
        return;
    }
    stack.push_back(stack.back());
}

void dvglPopMatrix(void) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglPopMatrix());
    auto& stack = c.stack();
    // The bottom matrix cannot be popped. This keeps every stack non-empty, which the unchecked
    // back() calls on the modelview, projection and texture stacks rely on.
    if (stack.size() <= 1) {
        c.set_error(GL_STACK_UNDERFLOW);
        return;
    }
    stack.pop_back();
    // The matrix uncovered may differ from the one removed, so everything derived from it is
    // stale.
    c.matrix_changed();
}

// Builds a rotation by angle degrees about the axis (x, y, z) and multiplies it onto the current
// matrix. Axes along x, y or z take a short path that puts the sine and cosine straight in place;
// others go through the general formula.
void dvglRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglRotatef(angle, x, y, z));
    // The conversion to radians is done in double and narrowed once, so that std::sin and std::cos
    // are the single-precision versions.
    const float s = std::sin(static_cast<float>(angle * M_PI / 180.0));
    const float co = std::cos(static_cast<float>(angle * M_PI / 180.0));
    Mat4 r = dv::identity_matrix();
    // Addresses the column-major array by row and column, so that the assignments below read like
    // the matrix on paper.
    auto M = [&r](int row, int col) -> float& { return r.m[col * 4 + row]; };
    bool optimized = false;
    // The short paths need the other two components to be exactly zero. Just the sign of the
    // remaining one counts, not its length, so no normalising takes place and no rounding from it
    // enters the matrix.
    if (x == 0.0f) {
        if (y == 0.0f) {
            if (z != 0.0f) {
                optimized = true;
                M(0, 0) = co;
                M(1, 1) = co;
                // Turning about negative z equals turning the other way about positive z, hence
                // the swapped signs. For 90 degrees about (0, 0, 1), M(1, 0) is 1 and the x axis
                // lands on y; about (0, 0, -1) it lands on negative y.
                M(0, 1) = z < 0 ? s : -s;
                M(1, 0) = z < 0 ? -s : s;
            }
        } else if (z == 0.0f) {
            optimized = true;
            M(0, 0) = co;
            M(2, 2) = co;
            // For the y axis the signs are mirrored relative to x and z, because the positive turn
            // runs from z towards x.
            M(0, 2) = y < 0 ? -s : s;
            M(2, 0) = y < 0 ? s : -s;
        }
    } else if (y == 0.0f && z == 0.0f) {
        optimized = true;
        M(1, 1) = co;
        M(2, 2) = co;
        M(1, 2) = x < 0 ? s : -s;
        M(2, 1) = x < 0 ? -s : s;
    }
    if (!optimized) {
        const float mag = std::sqrt(x * x + y * y + z * z);
        // An axis too short to give a direction leaves the matrix unchanged, with no error. This
        // covers (0, 0, 0), which reaches this point because none of the short paths accepts it,
        // and avoids dividing by zero.
        if (mag <= 1.0e-4f) {
            return;
        }
        // The parameters are overwritten only after DV_RECORD has captured them, so a list keeps
        // the axis as the caller gave it.
        x /= mag;
        y /= mag;
        z /= mag;
        // The general axis-angle matrix. For 120 degrees about (1, 1, 1), co is -0.5, one_c is
        // 1.5, and both xy and xx are 1/3: M(0, 0) is 0.5 - 0.5 = 0, M(1, 0) is 0.5 + 0.5 = 1 and
        // M(2, 0) is 0, so the x axis turns into y.
        const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s, one_c = 1.0f - co;
        M(0, 0) = (one_c * xx) + co;
        M(0, 1) = (one_c * xy) - zs;
        M(0, 2) = (one_c * zx) + ys;
        M(1, 0) = (one_c * xy) + zs;
        M(1, 1) = (one_c * yy) + co;
        M(1, 2) = (one_c * yz) - xs;
        M(2, 0) = (one_c * zx) - ys;
        M(2, 1) = (one_c * yz) + xs;
        M(2, 2) = (one_c * zz) + co;
    }
    dv::multiply_top(c, r);
}

void dvglRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
    dvglRotatef(static_cast<GLfloat>(angle), static_cast<GLfloat>(x), static_cast<GLfloat>(y),
                static_cast<GLfloat>(z));
}

void dvglTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglTranslatef(x, y, z));
    // The short form of multiplying by a translation matrix on the right, which alters the last
    // column and nothing else. The offset passes through the existing matrix: after a scale by 2
    // on the identity, a translation by (1, 0, 0) puts 2 * 1 = 2 into m[12].
    float* m = c.top().m;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
    c.matrix_changed();
}

void dvglTranslated(GLdouble x, GLdouble y, GLdouble z) {
    dvglTranslatef(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

void dvglScalef(GLfloat x, GLfloat y, GLfloat z) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglScalef(x, y, z));
    // Multiplying by a scale matrix on the right scales the first three columns and leaves the
    // translation column alone, so positions already set by earlier calls do not move.
    float* m = c.top().m;
    for (int i = 0; i < 4; ++i) {
        m[i] *= x;
        m[4 + i] *= y;
        m[8 + i] *= z;
    }
    c.matrix_changed();
}

void dvglScaled(GLdouble x, GLdouble y, GLdouble z) {
    dvglScalef(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

void dvglOrtho(GLdouble left_d, GLdouble right_d, GLdouble bottom_d, GLdouble top_d,
               GLdouble near_d, GLdouble far_d) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglOrtho(left_d, right_d, bottom_d, top_d, near_d, far_d));
    const float left = static_cast<float>(left_d), right = static_cast<float>(right_d);
    const float bottom = static_cast<float>(bottom_d), top = static_cast<float>(top_d);
    const float nearval = static_cast<float>(near_d), farval = static_cast<float>(far_d);
    // Tested after narrowing: two doubles that differ but round to the same float would otherwise
    // give a zero divisor below. A failed test leaves the matrix as it was.
    if (left == right || bottom == top || nearval == farval) {
        c.set_error(GL_INVALID_VALUE);
        return;
    }
    // Maps the box onto -1 to 1 along each axis. With left 0 and right 640, m[0] is 2 / 640 and
    // m[12] is -1, so x = 0 goes to -1 and x = 640 to 1. The sign of m[10] is negative because eye
    // space looks down negative z.
    Mat4 o = dv::identity_matrix();
    o.m[0] = 2.0f / (right - left);
    o.m[12] = -(right + left) / (right - left);
    o.m[5] = 2.0f / (top - bottom);
    o.m[13] = -(top + bottom) / (top - bottom);
    o.m[10] = -2.0f / (farval - nearval);
    o.m[14] = -(farval + nearval) / (farval - nearval);
    dv::multiply_top(c, o);
}

void dvglFrustum(GLdouble left_d, GLdouble right_d, GLdouble bottom_d, GLdouble top_d,
                 GLdouble near_d, GLdouble far_d) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglFrustum(left_d, right_d, bottom_d, top_d, near_d, far_d));
    const float left = static_cast<float>(left_d), right = static_cast<float>(right_d);
    const float bottom = static_cast<float>(bottom_d), top = static_cast<float>(top_d);
    const float nearval = static_cast<float>(near_d), farval = static_cast<float>(far_d);
    // A perspective projection needs both planes in front of the eye, so on top of the checks in
    // dvglOrtho, zero or negative distances are refused.
    if (nearval <= 0 || farval <= 0 || left == right || bottom == top || nearval == farval) {
        c.set_error(GL_INVALID_VALUE);
        return;
    }
    // Starts from all zeros and not from the identity: m[15] has to stay 0 so that the clip w
    // comes from m[11] alone.
    Mat4 f{};
    f.m[0] = (2.0f * nearval) / (right - left);
    f.m[5] = (2.0f * nearval) / (top - bottom);
    f.m[8] = (right + left) / (right - left);
    f.m[9] = (top + bottom) / (top - bottom);
    // With near 1 and far 3, m[10] is -2 and m[14] is -3. A point at z = -1 gets clip z 2 - 3 = -1
    // over w 1, which is -1; one at z = -3 gets 6 - 3 = 3 over w 3, which is 1.
    f.m[10] = -(farval + nearval) / (farval - nearval);
    f.m[14] = -(2.0f * farval * nearval) / (farval - nearval);
    // Makes the clip w equal to minus the eye z, the distance by which the perspective division
    // shrinks things.
    f.m[11] = -1.0f;
    dv::multiply_top(c, f);
}

// ---------------------------------------------------------------- viewport and enables

void dvglViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglViewport(x, y, width, height));
    // The copy serves dvglRasterPos4f, the GL_VIEWPORT query and dvglPopAttrib, so it has to
    // change together with the ES viewport.
    GLint* v = c.s.viewport.viewport;
    v[0] = x;
    v[1] = y;
    v[2] = width;
    v[3] = height;
    glViewport(x, y, width, height);
    c.touch(dv::U_MATRICES);  // points snap to pixels through it
}

void dvglDepthRange(GLdouble near_val, GLdouble far_val) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglDepthRange(near_val, far_val));
    // Each end is clamped to 0 to 1 by itself, and near may be larger than far to reverse the
    // depth. ES is given the stored values, so raster positions and drawn geometry use the same
    // range.
    c.s.viewport.depth_range[0] = dv::clamp01(static_cast<float>(near_val));
    c.s.viewport.depth_range[1] = dv::clamp01(static_cast<float>(far_val));
    glDepthRangef(c.s.viewport.depth_range[0], c.s.viewport.depth_range[1]);
}

}  // extern "C"

namespace dv {
namespace {

// The enable bit a capability names, or null when the layer has none.
bool* enable_bit(Enables& e, GLenum cap) {
    // The light names are consecutive, so GL_LIGHT2 gives light[2]. The range test keeps the index
    // within the array.
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + MAX_LIGHTS) {
        return &e.light[cap - GL_LIGHT0];
    }
    // The pointer leads into the caller's Enables, so the same lookup serves set_capability for
    // writing and dvglIsEnabled, query and apply_es_state for reading. A new capability needs a
    // case here and, if ES has a switch for it, one in es_capability as well.
    switch (cap) {
        case GL_LIGHTING:
            return &e.lighting;
        case GL_NORMALIZE:
            return &e.normalize;
        case GL_FOG:
            return &e.fog;
        case GL_TEXTURE_2D:
            return &e.texture_2d;
        case GL_TEXTURE_GEN_S:
            return &e.gen_s;
        case GL_TEXTURE_GEN_T:
            return &e.gen_t;
        case GL_DEPTH_TEST:
            return &e.depth_test;
        case GL_STENCIL_TEST:
            return &e.stencil_test;
        case GL_BLEND:
            return &e.blend;
        case GL_CULL_FACE:
            return &e.cull_face;
        case GL_ALPHA_TEST:
            return &e.alpha_test;
        case GL_DITHER:
            return &e.dither;
        case GL_SCISSOR_TEST:
            return &e.scissor_test;
        case GL_MULTISAMPLE:
            return &e.multisample;
        case GL_POLYGON_OFFSET_FILL:
            return &e.polygon_offset_fill;
        default:
            return nullptr;
    }
}

void es_enable(GLenum cap, bool on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

// Capabilities ES keeps itself.
bool es_capability(GLenum cap) {
    // The remaining capabilities, such as lighting, fog and the alpha test, belong to the
    // fixed-function pipeline that ES 3 lacks; handing them to glEnable would merely raise an
    // error there. They live on as bits in Enables.
    switch (cap) {
        case GL_DEPTH_TEST:
        case GL_STENCIL_TEST:
        case GL_BLEND:
        case GL_CULL_FACE:
        case GL_DITHER:
        case GL_SCISSOR_TEST:
        case GL_POLYGON_OFFSET_FILL:
            return true;
#ifndef __EMSCRIPTEN__
        case GL_MULTISAMPLE:  // a WebGL 2 canvas is multisampled or not for good
            return true;
#endif
        default:
            return false;
    }
}

// The common path of dvglEnable and dvglDisable. The layer's bit is set for every known
// capability, and ES is told just about those it has a switch for. An unknown capability changes
// nothing but the error.
void set_capability(GLenum cap, bool on) {
    Context& c = current_flushed();
    DV_RECORD(c, set_capability(cap, on));
    bool* bit = enable_bit(c.s.enables, cap);
    if (bit == nullptr) {
        c.set_error(GL_INVALID_ENUM);
        return;
    }
    *bit = on;
    if (es_capability(cap)) {
        es_enable(cap, on);
    }
}

}  // namespace

// Brings ES in line with the layer's copy of the state after many fields have changed at once, as
// in dvglPopAttrib. State added to ServerState that ES also holds must be sent here too, or a pop
// would restore the copy and leave ES behind.
void apply_es_state(Context& c) {
    const ServerState& s = c.s;
    // Every entry must have a case in enable_bit, since the result is dereferenced below without a
    // null test. es_capability filters out GL_MULTISAMPLE on the web.
    const GLenum caps[] = {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND,       GL_CULL_FACE,
                           GL_DITHER,     GL_SCISSOR_TEST, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL};
    for (GLenum cap : caps) {
        if (es_capability(cap)) {
            es_enable(cap, *enable_bit(c.s.enables, cap));
        }
    }
    const auto& cb = s.color_buffer;
    glColorMask(cb.mask[0], cb.mask[1], cb.mask[2], cb.mask[3]);
    glBlendFunc(cb.blend_src, cb.blend_dst);
    glClearColor(cb.clear[0], cb.clear[1], cb.clear[2], cb.clear[3]);
    const auto& v = s.viewport;
    glViewport(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
    glDepthRangef(v.depth_range[0], v.depth_range[1]);
    glDepthFunc(s.depth.func);
    glDepthMask(s.depth.mask);
    glClearDepthf(s.depth.clear);
    const auto& st = s.stencil;
    glStencilFunc(st.func, st.ref, st.value_mask);
    glStencilOp(st.fail, st.zfail, st.zpass);
    glStencilMask(st.write_mask);
    glClearStencil(st.clear);
    glCullFace(s.polygon.cull_face_mode);
    glFrontFace(s.polygon.front_face);
    // Binds on whichever texture unit is active; the layer keeps a single binding.
    glBindTexture(GL_TEXTURE_2D, s.texture.binding);
}

}  // namespace dv

extern "C" {

void dvglEnable(GLenum cap) {
    dv::set_capability(cap, true);
}

void dvglDisable(GLenum cap) {
    dv::set_capability(cap, false);
}

GLboolean dvglIsEnabled(GLenum cap) {
    Context& c = current();
    // Answered from the layer's bits, so it also works for capabilities ES has never heard of. An
    // unknown one reads as disabled and sets no error.
    bool* bit = dv::enable_bit(c.s.enables, cap);
    return bit != nullptr && *bit ? GL_TRUE : GL_FALSE;
}

// ---------------------------------------------------------------- lights and materials

void dvglShadeModel(GLenum mode) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglShadeModel(mode));
    // GL_FLAT is kept as such and any other value is stored as GL_SMOOTH, so readers of
    // shade_model have two cases to handle.
    c.s.lighting.shade_model = mode == GL_FLAT ? GL_FLAT : GL_SMOOTH;
}

void dvglLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    Context& c = current_flushed();
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + dv::MAX_LIGHTS) {
        c.set_error(GL_INVALID_ENUM);
        return;
    }
    // Reads just as many floats as the parameter has, because the caller's array may be no longer
    // than that: four for colours and positions, three for the spot direction, one for the rest.
    // The copy is also what a list keeps.
    const Vec4 p =
        pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_POSITION
            ? dv::vec4_of(params)
        : pname == GL_SPOT_DIRECTION ? Vec4{params[0], params[1], params[2], 0}
                                     : Vec4{params[0], 0, 0, 0};
    DV_RECORD(c, dvglLightfv(light, pname, p.data()));
    dv::Light& l = c.s.lighting.lights[light - GL_LIGHT0];
    // GL fixes a light in eye space with the modelview in force at this call, so later matrix
    // changes do not move it. A recorded call picks up the modelview of the moment the list runs.
    const Mat4& mv = c.modelview.back();
    switch (pname) {
        case GL_AMBIENT:
            l.ambient = p;
            break;
        case GL_DIFFUSE:
            l.diffuse = p;
            break;
        case GL_SPECULAR:
            l.specular = p;
            break;
        case GL_POSITION:
            // A directional light has w = 0, which cancels the translation column: moving the
            // camera leaves its direction alone, while rotating turns it.
            l.position = dv::transform(mv, p);
            break;
        case GL_SPOT_DIRECTION:
            for (int i = 0; i < 3; ++i) {
                // Uses the upper 3x3 part alone, since a direction must not be shifted by the
                // translation.
                l.spot_direction[i] = mv.m[i] * p[0] + mv.m[4 + i] * p[1] + mv.m[8 + i] * p[2];
            }
            break;
        case GL_SPOT_EXPONENT:
            l.spot_exponent = p[0];
            break;
        case GL_SPOT_CUTOFF:
            l.spot_cutoff = p[0];
            break;
        case GL_CONSTANT_ATTENUATION:
            // The three attenuation factors share one array, ordered constant, linear, quadratic.
            l.attenuation[0] = p[0];
            break;
        case GL_LINEAR_ATTENUATION:
            l.attenuation[1] = p[0];
            break;
        case GL_QUADRATIC_ATTENUATION:
            l.attenuation[2] = p[0];
            break;
        default:
            c.set_error(GL_INVALID_ENUM);
            return;
    }
    // Reached after a successful change; the error path returns earlier and leaves the group's
    // serial as it was.
    c.touch(dv::U_LIGHTS);
}

void dvglLightf(GLenum light, GLenum pname, GLfloat param) {
    dvglLightfv(light, pname, &param);
}

void dvglGetLightfv(GLenum light, GLenum pname, GLfloat* params) {
    Context& c = current();
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + dv::MAX_LIGHTS) {
        c.set_error(GL_INVALID_ENUM);
        return;
    }
    // The position comes back in eye space, as dvglLightfv stored it, and not in the coordinates
    // the caller passed in.
    const dv::Light& l = c.s.lighting.lights[light - GL_LIGHT0];
    const Vec4* v = pname == GL_AMBIENT    ? &l.ambient
                    : pname == GL_DIFFUSE  ? &l.diffuse
                    : pname == GL_SPECULAR ? &l.specular
                    : pname == GL_POSITION ? &l.position
                                           : nullptr;
    if (v != nullptr) {
        std::memcpy(params, v->data(), 4 * sizeof(float));
    }
}

void dvglLightModelfv(GLenum pname, const GLfloat* params) {
    Context& c = current_flushed();
    // The ambient colour has four values and the other parameters one, so no more than the first
    // float is read for those.
    const Vec4 p = pname == GL_LIGHT_MODEL_AMBIENT ? dv::vec4_of(params) : Vec4{params[0], 0, 0, 0};
    DV_RECORD(c, dvglLightModelfv(pname, p.data()));
    if (pname == GL_LIGHT_MODEL_AMBIENT) {
        c.s.lighting.model_ambient = p;
    } else if (pname == GL_LIGHT_MODEL_LOCAL_VIEWER) {
        // Flags arrive as floats, and any nonzero value counts as on.
        c.s.lighting.local_viewer = p[0] != 0;
    } else if (pname != GL_LIGHT_MODEL_TWO_SIDE || p[0] != 0) {
        c.set_error(GL_INVALID_ENUM);  // two-sided lighting is not drawn
        return;
    }
    // The model's ambient light is tracked with the material group, not with the lights.
    c.touch(dv::U_MATERIAL);
}

void dvglLightModeli(GLenum pname, GLint param) {
    const GLfloat f = static_cast<GLfloat>(param);
    dvglLightModelfv(pname, &f);
}

void dvglMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    Context& c = current_flushed();
    const Vec4 p = pname == GL_SHININESS ? Vec4{params[0], 0, 0, 0} : dv::vec4_of(params);
    DV_RECORD(c, dvglMaterialfv(face, pname, p.data()));
    // Null marks a face the call does not concern. GL_FRONT_AND_BACK is neither GL_BACK nor
    // GL_FRONT, so it passes both tests and the loop updates both materials.
    dv::Material* faces[2] = {face != GL_BACK ? &c.s.lighting.front : nullptr,
                              face != GL_FRONT ? &c.s.lighting.back : nullptr};
    for (dv::Material* m : faces) {
        if (m == nullptr) {
            continue;
        }
        switch (pname) {
            case GL_AMBIENT:
                m->ambient = p;
                break;
            case GL_DIFFUSE:
                m->diffuse = p;
                break;
            case GL_AMBIENT_AND_DIFFUSE:
                m->ambient = p;
                m->diffuse = p;
                break;
            case GL_SPECULAR:
                m->specular = p;
                break;
            case GL_EMISSION:
                m->emission = p;
                break;
            case GL_SHININESS:
                // Held within 0 to 128, the range GL defines for the exponent: 200 is stored as
                // 128 and -1 as 0, with no error.
                m->shininess = p[0] < 0 ? 0 : (p[0] > 128 ? 128 : p[0]);
                break;
            default:
                c.set_error(GL_INVALID_ENUM);
                return;
        }
    }
    c.touch(dv::U_MATERIAL);
}

void dvglMaterialf(GLenum face, GLenum pname, GLfloat param) {
    dvglMaterialfv(face, pname, &param);
}

void dvglGetMaterialfv(GLenum face, GLenum pname, GLfloat* params) {
    Context& c = current();
    // Reads one face: GL_BACK selects the back material and anything else the front.
    const dv::Material& m = face == GL_BACK ? c.s.lighting.back : c.s.lighting.front;
    const Vec4* v = pname == GL_AMBIENT    ? &m.ambient
                    : pname == GL_DIFFUSE  ? &m.diffuse
                    : pname == GL_SPECULAR ? &m.specular
                    : pname == GL_EMISSION ? &m.emission
                                           : nullptr;
    if (v != nullptr) {
        std::memcpy(params, v->data(), 4 * sizeof(float));
    } else if (pname == GL_SHININESS) {
        params[0] = m.shininess;
    }
}

// ---------------------------------------------------------------- fog and hints

void dvglFogfv(GLenum pname, const GLfloat* params) {
    Context& c = current_flushed();
    // The colour is the one fog parameter with four values; for the others a single float is read.
    const Vec4 p = pname == GL_FOG_COLOR ? dv::vec4_of(params) : Vec4{params[0], 0, 0, 0};
    DV_RECORD(c, dvglFogfv(pname, p.data()));
    dv::FogState& f = c.s.fog;
    switch (pname) {
        case GL_FOG_MODE:
            // Enums travel through the float path shared with dvglFogi. GL's enum values are far
            // below 2^24, the limit up to which a float holds each integer exactly, so the mode
            // survives the round trip.
            f.mode = static_cast<GLenum>(p[0]);
            break;
        case GL_FOG_DENSITY:
            f.density = p[0];
            break;
        case GL_FOG_START:
            f.start = p[0];
            break;
        case GL_FOG_END:
            f.end = p[0];
            break;
        case GL_FOG_COLOR:
            for (int i = 0; i < 4; ++i) {
                // Clamped on the way in, so that queries and drawing see the same 0 to 1 values.
                f.color[i] = dv::clamp01(p[i]);
            }
            break;
        default:
            c.set_error(GL_INVALID_ENUM);
            return;
    }
    c.touch(dv::U_FOG);
}

void dvglFogf(GLenum pname, GLfloat param) {
    dvglFogfv(pname, &param);
}

void dvglFogi(GLenum pname, GLint param) {
    const GLfloat f = static_cast<GLfloat>(param);
    dvglFogfv(pname, &f);
}

void dvglHint(GLenum, GLenum) {
    // Fog is computed per fragment from the per-vertex distance whatever
    // the hint says, as Mesa does.
}

// ---------------------------------------------------------------- texture environment and
// generation

void dvglTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
    Context& c = current_flushed();
    // The environment colour has four values, the mode one.
    const Vec4 p = pname == GL_TEXTURE_ENV_COLOR ? dv::vec4_of(params) : Vec4{params[0], 0, 0, 0};
    DV_RECORD(c, dvglTexEnvfv(target, pname, p.data()));
    if (target != GL_TEXTURE_ENV) {
        c.set_error(GL_INVALID_ENUM);
    } else if (pname == GL_TEXTURE_ENV_MODE) {
        c.s.texture.env_mode = static_cast<GLenum>(p[0]);
    } else if (pname == GL_TEXTURE_ENV_COLOR) {
        c.s.texture.env_color = p;
        c.touch(dv::U_MISC);
    } else {
        c.set_error(GL_INVALID_ENUM);
    }
}

void dvglTexEnvf(GLenum target, GLenum pname, GLfloat param) {
    dvglTexEnvfv(target, pname, &param);
}

void dvglTexEnvi(GLenum target, GLenum pname, GLint param) {
    const GLfloat f = static_cast<GLfloat>(param);
    dvglTexEnvfv(target, pname, &f);
}

void dvglTexGenfv(GLenum coord, GLenum pname, const GLfloat* params) {
    Context& c = current_flushed();
    // The mode is a single value and the planes are four coefficients each, so the test runs the
    // opposite way to the one in dvglTexEnvfv.
    const Vec4 p = pname == GL_TEXTURE_GEN_MODE ? Vec4{params[0], 0, 0, 0} : dv::vec4_of(params);
    DV_RECORD(c, dvglTexGenfv(coord, pname, p.data()));
    if (coord != GL_S && coord != GL_T) {
        c.set_error(GL_INVALID_ENUM);  // only s and t are generated
        return;
    }
    // Index 0 holds the settings for s and index 1 those for t in each of the generation arrays.
    const int i = coord == GL_S ? 0 : 1;
    dv::TextureState& t = c.s.texture;
    switch (pname) {
        case GL_TEXTURE_GEN_MODE:
            t.gen_mode[i] = static_cast<GLenum>(p[0]);
            break;
        case GL_OBJECT_PLANE:
            // An object plane is applied to untransformed vertices, so it is stored as given.
            t.object_plane[i] = p;
            break;
        case GL_EYE_PLANE: {
            // Kept in eye space: the plane times the inverse of the modelview now.
            Mat4 inverse;
            // A singular modelview has no inverse; the identity stands in, which keeps the plane's
            // coefficients as the caller gave them.
            if (!dv::invert(c.modelview.back(), &inverse)) {
                inverse = dv::identity_matrix();
            }
            // A plane is a row vector, so it is multiplied from the left, one matrix column per
            // result. With a modelview that translates by -5 in z, the inverse has m[14] = 5 and
            // the plane (0, 0, 1, 0) becomes (0, 0, 1, 5): an object point at z = 2 lies at eye z
            // -3, and -3 + 5 gives 2 again.
            for (int col = 0; col < 4; ++col) {
                t.eye_plane[i][col] = p[0] * inverse.m[4 * col] + p[1] * inverse.m[4 * col + 1] +
                                      p[2] * inverse.m[4 * col + 2] + p[3] * inverse.m[4 * col + 3];
            }
            break;
        }
        default:
            c.set_error(GL_INVALID_ENUM);
            return;
    }
    c.touch(dv::U_TEXGEN);
}

void dvglTexGeni(GLenum coord, GLenum pname, GLint param) {
    const GLfloat f = static_cast<GLfloat>(param);
    dvglTexGenfv(coord, pname, &f);
}

// ---------------------------------------------------------------- per-fragment state, passed on

void dvglBlendFunc(GLenum sfactor, GLenum dfactor) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglBlendFunc(sfactor, dfactor));
    // The factors are kept as well as passed on: dvglPopAttrib needs them to restore, and the
    // GL_BLEND_SRC and GL_BLEND_DST queries read them. The calls below follow the same pattern of
    // flush, record, keep, forward.
    c.s.color_buffer.blend_src = sfactor;
    c.s.color_buffer.blend_dst = dfactor;
    glBlendFunc(sfactor, dfactor);
}

void dvglAlphaFunc(GLenum func, GLclampf ref) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglAlphaFunc(func, ref));
    // ES 3 has no alpha test, so there is no ES call to make. The values are stored and U_MISC is
    // touched so that a changed reference is noticed.
    c.s.color_buffer.alpha_func = func;
    c.s.color_buffer.alpha_ref = dv::clamp01(ref);
    c.touch(dv::U_MISC);
}

void dvglDepthFunc(GLenum func) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglDepthFunc(func));
    c.s.depth.func = func;
    glDepthFunc(func);
}

void dvglDepthMask(GLboolean flag) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglDepthMask(flag));
    c.s.depth.mask = flag;
    glDepthMask(flag);
}

void dvglColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglColorMask(red, green, blue, alpha));
    // Order red, green, blue, alpha, which apply_es_state and the GL_COLOR_WRITEMASK query rely
    // on.
    GLboolean* m = c.s.color_buffer.mask;
    m[0] = red;
    m[1] = green;
    m[2] = blue;
    m[3] = alpha;
    glColorMask(red, green, blue, alpha);
}

void dvglStencilFunc(GLenum func, GLint ref, GLuint mask) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglStencilFunc(func, ref, mask));
    c.s.stencil.func = func;
    c.s.stencil.ref = ref;
    // This mask is applied when reference and stored value are compared; the one set by
    // dvglStencilMask governs writing. They are separate fields, and mixing them up would alter
    // both the test and the stencil contents.
    c.s.stencil.value_mask = mask;
    glStencilFunc(func, ref, mask);
}

void dvglStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglStencilOp(fail, zfail, zpass));
    c.s.stencil.fail = fail;
    c.s.stencil.zfail = zfail;
    c.s.stencil.zpass = zpass;
    glStencilOp(fail, zfail, zpass);
}

void dvglStencilMask(GLuint mask) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglStencilMask(mask));
    c.s.stencil.write_mask = mask;
    glStencilMask(mask);
}

void dvglCullFace(GLenum mode) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglCullFace(mode));
    c.s.polygon.cull_face_mode = mode;
    glCullFace(mode);
}

void dvglFrontFace(GLenum mode) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglFrontFace(mode));
    c.s.polygon.front_face = mode;
    glFrontFace(mode);
}

void dvglClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglClearColor(red, green, blue, alpha));
    // The clamped values are both kept and sent, so a later query or attribute pop agrees with
    // what ES clears to.
    float* cl = c.s.color_buffer.clear;
    cl[0] = dv::clamp01(red);
    cl[1] = dv::clamp01(green);
    cl[2] = dv::clamp01(blue);
    cl[3] = dv::clamp01(alpha);
    glClearColor(cl[0], cl[1], cl[2], cl[3]);
}

void dvglClearDepth(GLclampd depth) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglClearDepth(depth));
    // ES takes a float here, so the double is narrowed before it is clamped to 0 to 1.
    c.s.depth.clear = dv::clamp01(static_cast<float>(depth));
    glClearDepthf(c.s.depth.clear);
}

void dvglClearStencil(GLint s) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglClearStencil(s));
    c.s.stencil.clear = s;
    glClearStencil(s);
}

void dvglClear(GLbitfield mask) {
    // The flush matters for order: geometry issued before the clear must reach ES first, or it
    // would be drawn on top of the cleared buffer.
    Context& c = current_flushed();
    DV_RECORD(c, dvglClear(mask));
    // Desktop GL has further bits, such as the accumulation buffer's, which ES rejects with an
    // error that skips the whole clear. Dropping them lets the remaining buffers be cleared.
    glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

void dvglFlush(void) {
    // Runs at once even while a list is being compiled; there is no DV_RECORD here, as GL keeps
    // glFlush and glFinish out of lists.
    current_flushed();
    glFlush();
}

void dvglFinish(void) {
    current_flushed();
    glFinish();
}

void dvgl11Flush(void) {
    // Hands the pending batch to ES and stops there, without the cost of a glFlush.
    current_flushed();
}

// ---------------------------------------------------------------- attribute groups

void dvglPushAttrib(GLbitfield mask) {
    Context& c = current();
    DV_RECORD(c, dvglPushAttrib(mask));
    if (static_cast<int>(c.attrib_stack.size()) >= dv::MAX_ATTRIB_DEPTH) {
        c.set_error(GL_STACK_OVERFLOW);
        return;
    }
    // Saves the whole ServerState whatever the mask says; dvglPopAttrib picks out the groups the
    // mask names. Nothing current changes, so no flush is needed. The matrix stacks and the pixel
    // store settings live outside ServerState and are not saved.
    c.attrib_stack.push_back(dv::SavedAttrib{mask, c.s});
}

void dvglPopAttrib(void) {
    Context& c = current_flushed();
    DV_RECORD(c, dvglPopAttrib());
    if (c.attrib_stack.empty()) {
        c.set_error(GL_STACK_UNDERFLOW);
        return;
    }
    // Moved out before the slot is removed, because the restore below keeps reading from it.
    const dv::SavedAttrib saved = std::move(c.attrib_stack.back());
    c.attrib_stack.pop_back();
    const dv::ServerState& o = saved.state;
    dv::ServerState& s = c.s;
    const GLbitfield m = saved.mask;
    // Several bits can cover the same enable, for instance GL_ENABLE_BIT and GL_FOG_BIT for fog.
    // All of them copy from the same saved state, so the order of these blocks makes no
    // difference.
    if (m & GL_ENABLE_BIT) {
        s.enables = o.enables;
    }
    // GL places some enables in the group they affect, so they are restored with it even when
    // GL_ENABLE_BIT was not pushed.
    if (m & GL_COLOR_BUFFER_BIT) {
        s.color_buffer = o.color_buffer;
        s.enables.blend = o.enables.blend;
        s.enables.alpha_test = o.enables.alpha_test;
        s.enables.dither = o.enables.dither;
    }
    if (m & GL_VIEWPORT_BIT) {
        s.viewport = o.viewport;
    }
    if (m & GL_DEPTH_BUFFER_BIT) {
        s.depth = o.depth;
        s.enables.depth_test = o.enables.depth_test;
    }
    if (m & GL_STENCIL_BUFFER_BIT) {
        s.stencil = o.stencil;
        s.enables.stencil_test = o.enables.stencil_test;
    }
    if (m & GL_LIGHTING_BIT) {
        s.lighting = o.lighting;
        s.enables.lighting = o.enables.lighting;
        std::memcpy(s.enables.light, o.enables.light, sizeof s.enables.light);
    }
    if (m & GL_FOG_BIT) {
        s.fog = o.fog;
        s.enables.fog = o.enables.fog;
    }
    if (m & GL_TEXTURE_BIT) {
        // Includes the texture binding, which apply_es_state binds again at the end.
        s.texture = o.texture;
        s.enables.texture_2d = o.enables.texture_2d;
        s.enables.gen_s = o.enables.gen_s;
        s.enables.gen_t = o.enables.gen_t;
    }
    if (m & GL_POLYGON_BIT) {
        s.polygon = o.polygon;
        s.enables.cull_face = o.enables.cull_face;
        s.enables.polygon_offset_fill = o.enables.polygon_offset_fill;
    }
    if (m & GL_CURRENT_BIT) {
        // The current values include the raster position with its colour, distance and valid flag.
        s.current = o.current;
    }
    if (m & GL_TRANSFORM_BIT) {
        // Just the mode comes back, not the matrices. Later matrix calls then work on the stack
        // that was selected at the push.
        s.matrix_mode = o.matrix_mode;
        s.enables.normalize = o.enables.normalize;
    }
    // Every group fed from ServerState is marked changed, without working out which ones the mask
    // really altered. U_TEXTURE_MATRIX is left out because the matrices are not part of the saved
    // state; U_MATRICES is in because the viewport feeds it.
    for (dv::UniformGroup g :
         {dv::U_MATRICES, dv::U_LIGHTS, dv::U_MATERIAL, dv::U_TEXGEN, dv::U_FOG, dv::U_MISC}) {
        c.touch(g);
    }
    // Comes last, once the copy is complete, since it sends the copy to ES as it stands.
    dv::apply_es_state(c);
}

// ---------------------------------------------------------------- glGet

GLenum dvglGetError(void) {
    // Flushed first, so that an error caused by drawing the pending batch shows up in this call
    // and not in a later one.
    Context& c = current_flushed();
    const GLenum mine = c.error;
    c.error = GL_NO_ERROR;
    // ES is asked even when the layer has an error of its own, so both are cleared together. The
    // layer's takes precedence in the result.
    const GLenum es = glGetError();
    return mine != GL_NO_ERROR ? mine : es;
}

const GLubyte* dvglGetString(GLenum name) {
    Context& c = current();
    if (name == GL_VERSION) {
        // Built once and kept in the context, because the pointer returned must stay valid after
        // this call.
        if (c.version_string.empty()) {
            const GLubyte* es = glGetString(GL_VERSION);
            c.version_string = std::string("1.1 dravelle layer on ") +
                               (es != nullptr ? reinterpret_cast<const char*>(es) : "no context");
        }
        return reinterpret_cast<const GLubyte*>(c.version_string.c_str());
    }
    if (name == GL_EXTENSIONS) {
        return reinterpret_cast<const GLubyte*>("");
    }
    // The remaining names, such as the vendor and renderer, are answered by ES itself.
    return glGetString(name);
}

}  // extern "C"

namespace dv {
namespace {

// Fills up to 16 values of a state query; the count, or 0 for ES to answer.
int query(Context& c, GLenum pname, double* out) {
    // Values are passed as doubles, which hold floats and 32-bit integers exactly, so the four
    // typed getters can share this one table and convert at the end. out needs room for 16 values,
    // the size of a matrix.
    const ServerState& s = c.s;
    auto copy = [out](const float* v, int n) {
        for (int i = 0; i < n; ++i) {
            out[i] = v[i];
        }
        return n;
    };
    // GL lets a capability be queried like any other state, so the enables are tried first and
    // need no cases of their own below.
    if (bool* bit = enable_bit(c.s.enables, pname)) {
        out[0] = *bit ? 1 : 0;
        return 1;
    }
    switch (pname) {
        case GL_MODELVIEW_MATRIX:
            return copy(c.modelview.back().m, 16);
        case GL_PROJECTION_MATRIX:
            return copy(c.projection.back().m, 16);
        case GL_TEXTURE_MATRIX:
            return copy(c.texture_matrix.back().m, 16);
        case GL_MODELVIEW_STACK_DEPTH:
            // The depth counts the bottom matrix, so it is 1 before any push, whereas
            // GL_ATTRIB_STACK_DEPTH starts at 0.
            out[0] = static_cast<double>(c.modelview.size());
            return 1;
        case GL_PROJECTION_STACK_DEPTH:
            out[0] = static_cast<double>(c.projection.size());
            return 1;
        case GL_TEXTURE_STACK_DEPTH:
            out[0] = static_cast<double>(c.texture_matrix.size());
            return 1;
        case GL_ATTRIB_STACK_DEPTH:
            out[0] = static_cast<double>(c.attrib_stack.size());
            return 1;
        case GL_MAX_MODELVIEW_STACK_DEPTH:
        case GL_MAX_PROJECTION_STACK_DEPTH:
            out[0] = MAX_STACK_DEPTH;
            return 1;
        case GL_MAX_ATTRIB_STACK_DEPTH:
            out[0] = MAX_ATTRIB_DEPTH;
            return 1;
        case GL_MAX_LIST_NESTING:
            out[0] = MAX_LIST_NESTING;
            return 1;
        case GL_MAX_LIGHTS:
            out[0] = MAX_LIGHTS;
            return 1;
        case GL_MATRIX_MODE:
            out[0] = s.matrix_mode;
            return 1;
        case GL_VIEWPORT:
            for (int i = 0; i < 4; ++i) {
                out[i] = s.viewport.viewport[i];
            }
            return 4;
        case GL_DEPTH_RANGE:
            return copy(s.viewport.depth_range, 2);
        case GL_CURRENT_COLOR:
            return copy(s.current.color.data(), 4);
        case GL_CURRENT_NORMAL:
            return copy(s.current.normal, 3);
        case GL_CURRENT_TEXTURE_COORDS:
            // The layer keeps s and t alone; r and q are filled in with GL's defaults of 0 and 1
            // to make up the four values expected.
            out[2] = 0;
            out[3] = 1;
            copy(s.current.texcoord, 2);
            return 4;
        case GL_CURRENT_RASTER_POSITION:
            return copy(s.current.raster.window, 4);
        case GL_CURRENT_RASTER_POSITION_VALID:
            out[0] = s.current.raster.valid ? 1 : 0;
            return 1;
        case GL_CURRENT_RASTER_COLOR:
            return copy(s.current.raster.color.data(), 4);
        case GL_CURRENT_RASTER_DISTANCE:
            out[0] = s.current.raster.distance;
            return 1;
        case GL_RENDER_MODE:
            // Constant, since dvglRenderMode accepts no other mode.
            out[0] = GL_RENDER;
            return 1;
        case GL_READ_BUFFER:
            out[0] = c.read_buffer;
            return 1;
        case GL_PACK_ALIGNMENT:
            out[0] = c.pack_alignment;
            return 1;
        case GL_UNPACK_ALIGNMENT:
            out[0] = c.unpack_alignment;
            return 1;
        case GL_TEXTURE_BINDING_2D:
            out[0] = s.texture.binding;
            return 1;
        case GL_LIST_INDEX:
            // Outside a list there is no recording, and 0 is GL's answer for both the name and the
            // mode.
            out[0] = c.recording ? c.recording->name : 0;
            return 1;
        case GL_LIST_MODE:
            out[0] = c.recording ? c.recording->mode : 0;
            return 1;
        case GL_SHADE_MODEL:
            out[0] = s.lighting.shade_model;
            return 1;
        case GL_COLOR_WRITEMASK:
            for (int i = 0; i < 4; ++i) {
                out[i] = s.color_buffer.mask[i];
            }
            return 4;
        case GL_COLOR_CLEAR_VALUE:
            return copy(s.color_buffer.clear, 4);
        case GL_BLEND_SRC:
            out[0] = s.color_buffer.blend_src;
            return 1;
        case GL_BLEND_DST:
            out[0] = s.color_buffer.blend_dst;
            return 1;
        case GL_DEPTH_FUNC:
            out[0] = s.depth.func;
            return 1;
        case GL_DEPTH_WRITEMASK:
            out[0] = s.depth.mask;
            return 1;
        case GL_STENCIL_FUNC:
            out[0] = s.stencil.func;
            return 1;
        case GL_STENCIL_REF:
            out[0] = s.stencil.ref;
            return 1;
        case GL_LIGHT_MODEL_AMBIENT:
            return copy(s.lighting.model_ambient.data(), 4);
        case GL_FOG_MODE:
            out[0] = s.fog.mode;
            return 1;
        case GL_FOG_DENSITY:
            out[0] = s.fog.density;
            return 1;
        case GL_FOG_COLOR:
            return copy(s.fog.color.data(), 4);
        default:
            // Tells the getter that the layer does not track this name, so the question goes on to
            // ES.
            return 0;
    }
}

}  // namespace
}  // namespace dv

extern "C" {

void dvglGetDoublev(GLenum pname, GLdouble* params) {
    Context& c = current();
    double v[16];
    const int n = dv::query(c, pname, v);
    if (n == 0) {
        // ES has no double-valued query, so the fallback goes through floats.
        GLfloat f[16];
        glGetFloatv(pname, f);
        params[0] = f[0];
        return;
    }
    for (int i = 0; i < n; ++i) {
        params[i] = v[i];
    }
}

void dvglGetFloatv(GLenum pname, GLfloat* params) {
    Context& c = current();
    double v[16];
    const int n = dv::query(c, pname, v);
    if (n == 0) {
        // ES writes straight into the caller's array, as many values as the name has.
        glGetFloatv(pname, params);
        return;
    }
    for (int i = 0; i < n; ++i) {
        params[i] = static_cast<GLfloat>(v[i]);
    }
}

void dvglGetIntegerv(GLenum pname, GLint* params) {
    Context& c = current();
    double v[16];
    const int n = dv::query(c, pname, v);
    if (n == 0) {
        glGetIntegerv(pname, params);
        return;
    }
    // These are the queries GL scales when read as integers: a component of 1.0 becomes 2147483647
    // and one of 0.5 becomes 1073741823 after truncation. Without the distinction, colours would
    // collapse to 0 or 1. A colour added to query has to be listed here too.
    const bool colour = pname == GL_CURRENT_COLOR || pname == GL_COLOR_CLEAR_VALUE ||
                        pname == GL_FOG_COLOR || pname == GL_LIGHT_MODEL_AMBIENT ||
                        pname == GL_CURRENT_RASTER_COLOR;
    for (int i = 0; i < n; ++i) {
        // Colours map [-1, 1] onto the whole integer range; the rest round.
        params[i] = colour ? static_cast<GLint>(v[i] * 2147483647.0)
                           : static_cast<GLint>(std::lround(v[i]));
    }
}

void dvglGetBooleanv(GLenum pname, GLboolean* params) {
    Context& c = current();
    double v[16];
    const int n = dv::query(c, pname, v);
    if (n == 0) {
        glGetBooleanv(pname, params);
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Any nonzero value counts as true, so a component of 0.25 reads as GL_TRUE.
        params[i] = v[i] != 0 ? GL_TRUE : GL_FALSE;
    }
}

GLint dvglRenderMode(GLenum mode) {
    Context& c = current();
    if (mode != GL_RENDER) {
        c.set_error(GL_INVALID_ENUM);  // feedback and selection are desktop-only
    }
    // GL returns the number of hits or feedback values gathered in the mode being left; render
    // mode gathers none, so the answer is 0.
    return 0;
}

}  // extern "C"
