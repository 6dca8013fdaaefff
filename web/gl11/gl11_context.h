#pragma once

// The layer's state for one GL context: what GL 1.1 keeps (matrices, lights,
// enables, current attributes, display lists) and the ES objects that draw it.

#include <GLES3/gl3.h>
#define DV_GL11_NO_NAME_MACROS
#include "web/gl11/gl11.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dv {

constexpr int MAX_LIGHTS = 8;
constexpr int MAX_STACK_DEPTH = 32;
constexpr int MAX_ATTRIB_DEPTH = 16;
constexpr int MAX_LIST_NESTING = 64;

// Column-major, as GL hands matrices over.
struct Mat4 {
    float m[16];
};
Mat4 identity_matrix();
Mat4 multiply(const Mat4& a, const Mat4& b);
bool invert(const Mat4& in, Mat4* out);

using Vec4 = std::array<float, 4>;

// One vertex as the shaders read it.
struct Vertex {
    float position[4];
    float normal[3];
    float color[4];
    float texcoord[2];
};

struct Light {
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{0, 0, 0, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 position{0, 0, 1, 0};  // in eye space, as sent
    Vec4 spot_direction{0, 0, -1, 0};
    float spot_exponent = 0;
    float spot_cutoff = 180;
    float attenuation[3] = {1, 0, 0};
};

struct Material {
    Vec4 ambient{0.2f, 0.2f, 0.2f, 1};
    Vec4 diffuse{0.8f, 0.8f, 0.8f, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 emission{0, 0, 0, 1};
    float shininess = 0;
};

// The state glPushAttrib saves, in the groups it saves it by.
struct Enables {
    bool lighting = false;
    bool light[MAX_LIGHTS] = {};
    bool normalize = false;
    bool fog = false;
    bool texture_2d = false;
    bool gen_s = false, gen_t = false;
    bool depth_test = false, stencil_test = false, blend = false, cull_face = false;
    bool alpha_test = false, dither = true, scissor_test = false, multisample = true;
    bool polygon_offset_fill = false;
};

struct ColorBufferState {
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLenum blend_src = GL_ONE, blend_dst = GL_ZERO;
    GLenum alpha_func = GL_ALWAYS;
    float alpha_ref = 0;
    float clear[4] = {0, 0, 0, 0};
};

struct ViewportState {
    GLint viewport[4] = {0, 0, 0, 0};
    float depth_range[2] = {0, 1};
};

struct DepthState {
    GLenum func = GL_LESS;
    GLboolean mask = GL_TRUE;
    float clear = 1;
};

struct StencilState {
    GLenum func = GL_ALWAYS;
    GLint ref = 0;
    GLuint value_mask = ~0u, write_mask = ~0u;
    GLenum fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_KEEP;
    GLint clear = 0;
};

struct LightingState {
    Light lights[MAX_LIGHTS];
    Material front, back;
    Vec4 model_ambient{0.2f, 0.2f, 0.2f, 1};
    bool local_viewer = false;
    GLenum shade_model = GL_SMOOTH;
};

struct FogState {
    GLenum mode = GL_EXP;
    float density = 1, start = 0, end = 1;
    Vec4 color{0, 0, 0, 0};
};

struct TextureState {
    GLenum env_mode = GL_MODULATE;
    Vec4 env_color{0, 0, 0, 0};
    GLenum gen_mode[2] = {GL_EYE_LINEAR, GL_EYE_LINEAR};
    Vec4 object_plane[2] = {{1, 0, 0, 0}, {0, 1, 0, 0}};
    Vec4 eye_plane[2] = {{1, 0, 0, 0}, {0, 1, 0, 0}};
    GLuint binding = 0;
};

struct PolygonState {
    GLenum cull_face_mode = GL_BACK;
    GLenum front_face = GL_CCW;
};

struct RasterState {
    float window[4] = {0, 0, 0, 1};  // x, y, z in window space, clip w
    bool valid = true;
    Vec4 color{1, 1, 1, 1};
    float distance = 0;
};

struct CurrentState {
    Vec4 color{1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texcoord[2] = {0, 0};
    RasterState raster;
};

struct ServerState {
    Enables enables;
    ColorBufferState color_buffer;
    ViewportState viewport;
    DepthState depth;
    StencilState stencil;
    LightingState lighting;
    FogState fog;
    TextureState texture;
    PolygonState polygon;
    CurrentState current;
    GLenum matrix_mode = GL_MODELVIEW;
};

struct SavedAttrib {
    GLbitfield mask;
    ServerState state;
};

// One glBegin/glEnd of triangles in a display list: as drawn unclipped and
// as Mesa's clipping stage splits quads and quad strips, the second drawn
// instead when the list runs where any position (kept in the list) of the
// joined draw it belongs to lies outside the clip volume; a box round them
// decides at once where it lies inside.
struct ListPiece {
    GLint first;  // in the list's indices
    GLsizei count;
    GLint clipped_first;  // in its clipped indices
    GLsizei clipped_count;
    GLint positions_first;
    GLsizei positions_count;
    bool boxed;  // every w is 1, so the box holds
    float low[3], high[3];
};

// What a display list holds: state changes as calls, geometry as ranges of
// the list's own index buffer into its vertex buffer, in the order they were
// issued. Strips are kept as the triangles GL cuts them into, so that
// neighbouring draws can join.
struct ListDraw {
    GLenum primitive;  // an ES primitive
    GLint first;       // the first index
    GLsizei count;     // indices
    // What the draw leaves current, for the attributes the list set; one the
    // list had not set when the draw began takes the value current when the
    // list runs.
    bool sets_normal, sets_color, sets_texcoord;
    float last_normal[3];
    Vec4 last_color;
    float last_texcoord[2];
    // Its pieces, when it draws triangles (none otherwise); `splits`: some
    // are quads or quad strips, so the list decides as it runs how to split
    // them all, with a box round all their positions to decide at once where
    // it lies inside.
    GLint pieces_first;
    GLsizei pieces_count;
    bool splits;
    bool boxed;
    float low[3], high[3];
};

struct DisplayList {
    std::vector<std::function<void()>> calls;
    std::vector<ListDraw> draws;  // the calls that draw name theirs by index
    std::vector<Vertex> vertices;
    std::vector<GLuint> indices, clipped_indices;  // until uploaded
    std::vector<ListPiece> pieces;
    std::vector<Vec4> positions;  // of the pieces
    GLint clipped_base = 0;       // where the clipped indices start in the index buffer
    GLuint buffer = 0, index_buffer = 0, vertex_array = 0;
};

// While compiling: which attributes the list has set so far.
struct Recording {
    GLuint name = 0;
    GLenum mode = GL_COMPILE;
    std::unique_ptr<DisplayList> list;
    // Whether only current attributes were set since the list's last draw,
    // and how many calls the list held right after it.
    bool attributes_since_draw = false;
    std::size_t calls_after_draw = 0;
    bool normal_set = false, color_set = false, texcoord_set = false;
    float normal[3] = {0, 0, 1};
    Vec4 color{1, 1, 1, 1};
    float texcoord[2] = {0, 0};
};

// One compiled shader variant and where its uniforms are.
struct Program {
    GLuint name = 0;
    GLint mvp, modelview, normal_matrix, texture_matrix;
    GLint light_ambient, light_diffuse, light_specular, light_position, light_spot_direction,
        light_spot, light_attenuation;
    GLint material_ambient, material_diffuse, material_specular, material_emission,
        material_shininess, model_ambient;
    GLint gen_s, gen_t;
    GLint fog_color, fog_params, alpha_ref, env_color, sampler;
    GLint pixel_depth, pixel_fog, viewport;
    std::uint64_t uploaded[8] = {};  // the serial of each uniform group it last received
};

enum UniformGroup { U_MATRICES, U_TEXTURE_MATRIX, U_LIGHTS, U_MATERIAL, U_TEXGEN, U_FOG, U_MISC };

enum class PixelMode { geometry, bitmap, image };

struct Context {
    Context();

    ServerState s;
    std::vector<SavedAttrib> attrib_stack;
    std::vector<Mat4> modelview{identity_matrix()}, projection{identity_matrix()},
        texture_matrix{identity_matrix()};
    Mat4 mvp = identity_matrix();
    float normal_matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool mvp_stale = false, normal_matrix_stale = false;
    std::uint64_t serial[8] = {};

    // Pixel storage as GL was told it (also passed on to ES for uploads).
    GLint unpack_alignment = 4, pack_alignment = 4, unpack_row_length = 0, unpack_skip_rows = 0,
          unpack_skip_pixels = 0, pack_row_length = 0, pack_skip_rows = 0, pack_skip_pixels = 0;
    GLenum read_buffer = GL_BACK;
    GLenum error = GL_NO_ERROR;

    // Unpacked pixels and read-backs, kept so a steady frame allocates nothing.
    std::vector<unsigned char> pixel_scratch;

    // Coverage decided at the first sample's place (dvCoverAtFirstSample).
    bool cover_at_first_sample = false;

    // Immediate mode. glEnd holds its draw back in `batch` (as ES triangles,
    // lines or points), so consecutive glBegin/glEnd pairs with no state change
    // between them go out as one upload and one draw; every call that changes
    // what a draw looks like, or reads what was drawn, draws the batch first.
    bool inside_begin = false;
    GLenum begin_mode = GL_POINTS;
    std::vector<Vertex> pending;
    std::vector<Vertex> batch;
    GLenum batch_primitive = GL_TRIANGLES;

    // Display lists
    std::unordered_map<GLuint, std::unique_ptr<DisplayList>> lists;
    GLuint next_list_name = 1;
    std::unique_ptr<Recording> recording;
    int list_depth = 0;

    // Textures: what decides whether and how GL would texture with each.
    struct TextureInfo {
        GLenum base_format = GL_RGBA;
        bool has_image = false;
        bool has_mipmaps = false;
        GLint min_filter = GL_NEAREST_MIPMAP_LINEAR;
    };
    std::unordered_map<GLuint, TextureInfo> textures;

    // ES objects, made at the first draw.
    bool es_ready = false;
    GLuint stream_buffer = 0, stream_vertex_array = 0;
    GLsizeiptr stream_size = 0, stream_used = 0;
    // Bitmaps and pixel rectangles take these in turn: filling a texture that a
    // draw of the frame still reads would make llvmpipe finish the frame's
    // drawing so far first (the speed's digits are three bitmaps a frame).
    static constexpr int PIXEL_TEXTURES = 8;
    GLuint pixel_textures[PIXEL_TEXTURES] = {};
    int next_pixel_texture = 0;
    std::unordered_map<std::uint64_t, Program> programs;
    std::uint64_t bound_key = ~0ull;
    std::string version_string;

    Mat4& top() {
        switch (s.matrix_mode) {
            case GL_PROJECTION:
                return projection.back();
            case GL_TEXTURE:
                return texture_matrix.back();
            default:
                return modelview.back();
        }
    }
    std::vector<Mat4>& stack() {
        switch (s.matrix_mode) {
            case GL_PROJECTION:
                return projection;
            case GL_TEXTURE:
                return texture_matrix;
            default:
                return modelview;
        }
    }
    void set_error(GLenum e) {
        if (error == GL_NO_ERROR) {
            error = e;
        }
    }
    void touch(UniformGroup g);
    void matrix_changed();
};

inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The context current on this thread; a call with none current lands in a
// throwaway one, as GL ignores it.
Context& current();
// The same, after drawing the batch it holds back: the context for every call
// that changes drawing state or reads the frame. Calls that change nothing a
// draw depends on (glMatrixMode, glPushMatrix, glPushAttrib, the queries,
// pixel storage, the raster position) take current(), so the draws around
// them still join.
Context& current_flushed();
// The window system's current context (GLX natively, WebGL on the web).
const void* native_current_context();

// Internal steps the entry points and list replays share.
void batch_vertices(Context& c, GLenum gl_mode, const Vertex* vertices, GLsizei count);
void draw_batch(Context& c);
void draw_list_range(Context& c, const DisplayList& list, const ListDraw& draw);
void record_list_draw(Recording& r, const ListDraw& draw);
void draw_pixel_quad(Context& c, PixelMode mode, float x, float y, float width, float height,
                     GLsizei texture_width, GLsizei texture_height);
void upload_list(Context& c, DisplayList& list);
bool joins(GLenum es_primitive);
void expand_into_list(GLenum mode, bool flat, const Vertex* v, GLsizei count, DisplayList& list,
                      ListDraw& draw);
void apply_es_state(Context& c);
void prepare_es(Context& c);
// Whether a call must be recorded in the list being compiled, and whether it
// also runs now.
bool compiling(Context& c);
bool record(Context& c, std::function<void()> call);

}  // namespace dv
