// Immediate mode and the fixed-function pipeline as generated shaders.
// glBegin/glEnd collects vertices with the current normal, colour and
// texture coordinate; glEnd adds them to the context's batch, which goes out
// as one upload into a streaming buffer and one draw, with the shader variant
// the enabled state asks for, when the next call changes that state (or a
// glEnd of another kind of primitive comes). Quads and polygons become
// triangles in the order Mesa's own decomposition uses, so smooth shading
// across them interpolates along the same diagonals.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "web/gl11/gl11_context.h"

namespace dv {
namespace {

// Where the attributes sit in a Vertex; the shaders name the same locations.
enum Attribute : GLuint { A_POSITION = 0, A_NORMAL = 1, A_COLOR = 2, A_TEXCOORD = 3 };

// The buffer starts at 4194304 bytes. stream() starts it afresh when the next upload does not fit
// behind the last one, and doubles the size only when a single upload is larger than the whole
// buffer.
constexpr GLsizeiptr STREAM_BYTES = 4 << 20;

// The shader variant's bits.
namespace key {
// The 64-bit constants are ready masks, while the int ones are shift positions to which a light's
// index or a small value is applied: light 3's on bit is bit 1 + 3 = 4. The ranges lie end to end
// (lights on in bits 1 to 8, positional in 9 to 16, spot in 17 to 24), so a new flag has to start
// above bit 46 or two variants would share a key.
constexpr std::uint64_t LIGHTING = 1ull << 0;
constexpr int LIGHT_ON = 1;          // 8 bits
constexpr int LIGHT_POSITIONAL = 9;  // 8 bits
constexpr int LIGHT_SPOT = 17;       // 8 bits
constexpr std::uint64_t NORMALIZE = 1ull << 25;
constexpr std::uint64_t LOCAL_VIEWER = 1ull << 26;
constexpr std::uint64_t FOG = 1ull << 27;
constexpr int FOG_MODE = 28;  // 2 bits
constexpr std::uint64_t TEXTURE = 1ull << 30;
constexpr int ENV_MODE = 31;  // 2 bits
constexpr std::uint64_t TEXTURE_RGB = 1ull << 33;
constexpr std::uint64_t GEN_S = 1ull << 34;
constexpr std::uint64_t GEN_S_EYE = 1ull << 35;
constexpr std::uint64_t GEN_T = 1ull << 36;
constexpr std::uint64_t GEN_T_EYE = 1ull << 37;
constexpr std::uint64_t FLAT = 1ull << 38;
constexpr std::uint64_t ALPHA_TEST = 1ull << 39;
constexpr int ALPHA_FUNC = 40;  // 3 bits
constexpr int PIXEL_MODE = 43;  // 2 bits
constexpr std::uint64_t POINT_SNAP = 1ull << 45;
constexpr std::uint64_t FIRST_SAMPLE = 1ull << 46;
}  // namespace key

bool test(std::uint64_t k, std::uint64_t bit) {
    return (k & bit) != 0;
}

// Reads back a value of several bits that variant_key shifted in: for FOG_MODE with 2 bits the key
// moves down by 28 and is masked with (1 << 2) - 1 = 3.
int field(std::uint64_t k, int shift, int bits) {
    return static_cast<int>((k >> shift) & ((1ull << bits) - 1));
}

// The numbers are the cases fragment_source switches on, and they have to fit the two bits of
// ENV_MODE. Modulate, GL's default, is 0 and also takes in values that are not listed.
int env_index(GLenum mode) {
    switch (mode) {
        case GL_DECAL:
            return 1;
        case GL_REPLACE:
            return 2;
        case GL_BLEND:
            return 3;
        default:
            return 0;
    }
}

// Linear is 0, GL_EXP is 1 and GL_EXP2 is 2, matching the fog cases in fragment_source. The two
// bits at FOG_MODE hold no value above 3.
int fog_index(GLenum mode) {
    return mode == GL_LINEAR ? 0 : (mode == GL_EXP2 ? 2 : 1);
}

// A minifying filter other than GL_NEAREST and GL_LINEAR reads mipmaps, so level 0 alone is not
// enough for it. When this is false variant_key leaves the texture bits out and the draw goes
// untextured, as GL treats an incomplete texture.
bool texture_complete(const Context::TextureInfo& t) {
    const bool needs_mipmaps = t.min_filter != GL_NEAREST && t.min_filter != GL_LINEAR;
    return t.has_image && (!needs_mipmaps || t.has_mipmaps);
}

// Only state that changes the shader's text belongs in the key; plain values such as colours,
// planes and matrices travel as uniforms. A setting that has no effect at the moment is left out
// too, so normalize without lighting, or texture generation without a usable texture, shares the
// simpler program instead of compiling another.
std::uint64_t variant_key(const Context& c, PixelMode pixels, bool points) {
    const ServerState& s = c.s;
    const Enables& e = s.enables;
    std::uint64_t k = 0;
    // Mesa draws bitmaps and pixel rectangles unfogged, whatever the fog.
    if (e.fog && pixels == PixelMode::geometry) {
        // The shift binds tighter than the or, so just the mode moves: GL_EXP2 gives 2 << 28,
        // which is bit 29, beside the fog bit 27.
        k |= key::FOG | static_cast<std::uint64_t>(fog_index(s.fog.mode)) << key::FOG_MODE;
    }
    if (e.alpha_test) {
        // GL numbers its eight comparisons in a row from GL_NEVER to GL_ALWAYS, so the difference
        // is 0 to 7 and fits three bits. GL_GREATER gives 4, the place of the greater-than test in
        // fragment_source's table.
        k |= key::ALPHA_TEST | static_cast<std::uint64_t>(s.color_buffer.alpha_func - GL_NEVER)
                                   << key::ALPHA_FUNC;
    }
    // Geometry never writes this field, so 0 there means geometry to both source generators. The
    // other modes must stay within 1 to 3, or the value would spill into POINT_SNAP. Returning
    // here keeps lighting, texturing, flat shading and the sample shift out of pixel rectangles;
    // the alpha test is the one option they share.
    if (pixels != PixelMode::geometry) {
        return k | static_cast<std::uint64_t>(pixels) << key::PIXEL_MODE;
    }
    if (e.lighting) {
        k |= key::LIGHTING;
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            if (!e.light[i]) {
                continue;
            }
            const Light& l = s.lighting.lights[i];
            k |= 1ull << (key::LIGHT_ON + i);
            // A position with w of 0 is a direction, with no distance to fade over and no cone, so
            // the spot bit is looked for only under a positional light. A cutoff of 180 is GL's
            // value for light going out in every direction, which needs no cone test.
            if (l.position[3] != 0) {
                k |= 1ull << (key::LIGHT_POSITIONAL + i);
                if (l.spot_cutoff != 180) {
                    k |= 1ull << (key::LIGHT_SPOT + i);
                }
            }
        }
        if (e.normalize) {
            k |= key::NORMALIZE;
        }
        if (s.lighting.local_viewer) {
            k |= key::LOCAL_VIEWER;
        }
    }
    if (e.texture_2d) {
        // A binding without an entry in the map counts as having no image. Entries come from
        // dvglBindTexture, dvglTexImage2D and dvglTexParameteri.
        const auto found = c.textures.find(s.texture.binding);
        if (found != c.textures.end() && texture_complete(found->second)) {
            k |= key::TEXTURE | static_cast<std::uint64_t>(env_index(s.texture.env_mode))
                                    << key::ENV_MODE;
            if (found->second.base_format == GL_RGB) {
                k |= key::TEXTURE_RGB;
            }
            // The eye bit set here decides which position the shader multiplies the plane by, and
            // upload_uniforms picks the eye or object plane with the same test on gen_mode. The
            // two have to agree, or an eye plane would be applied to object positions.
            if (e.gen_s) {
                k |= key::GEN_S | (s.texture.gen_mode[0] == GL_EYE_LINEAR ? key::GEN_S_EYE : 0);
            }
            if (e.gen_t) {
                k |= key::GEN_T | (s.texture.gen_mode[1] == GL_EYE_LINEAR ? key::GEN_T_EYE : 0);
            }
        }
    }
    if (s.lighting.shade_model == GL_FLAT) {
        k |= key::FLAT;
    }
    // Without multisampling GL lights the pixel a point falls in; ES
    // rasterizes a point as a square round it, which on a pixel's edge
    // covers the pixel before. Points then go to their pixel's centre.
    if (points && !e.multisample) {
        k |= key::POINT_SNAP;
    }
    // This bit needs multisampling on and POINT_SNAP needs it off, so a shader never has both
    // position adjustments.
    if (c.cover_at_first_sample && e.multisample) {
        k |= key::FIRST_SAMPLE;
    }
    return k;
}

// The first of the four samples of a multisampled pixel, from the pixel's
// lower left corner, in window coordinates: where the desktop's window
// decides coverage (dvCoverAtFirstSample).
constexpr float FIRST_SAMPLE_X = 0.375f, FIRST_SAMPLE_Y = 0.875f;

// ---------------------------------------------------------------- shader text

const char* glsl_version() {
    // Mesa's desktop contexts take GLSL ES 3.00 too, so one text serves both.
    return "#version 300 es\n";
}

// Writes one light's share of the lighting sum as GLSL. The text sits in its own braces, so names
// such as l, h and att can be declared again for the next light. It counts on n and lit being
// declared before it, and on eye when the light is positional or the viewer local; vertex_source
// derives need_eye from those same two conditions.
std::string light_term(int i, bool positional, bool spot, bool local_viewer) {
    const std::string n = std::to_string(i);
    std::string s = "    {\n";
    if (positional) {
        s += "        vec3 to_light = u_light_position[" + n + "].xyz - eye.xyz;\n";
        s += "        float dist = length(to_light);\n";
        s += "        vec3 l = to_light / dist;\n";
        // The attenuation vector holds the constant, linear and quadratic factors. With (1, 0,
        // 0.25) at distance 2 the light keeps 1 / (1 + 0 + 0.25 * 4) = 0.5 of its strength.
        s += "        float att = 1.0 / (u_light_attenuation[" + n + "].x + u_light_attenuation[" +
             n + "].y * dist + u_light_attenuation[" + n + "].z * dist * dist);\n";
        if (spot) {
            s +=
                "        float cos_spot = dot(-l, normalize(u_light_spot_direction[" + n + "]));\n";
            // The second component is the cosine of the cutoff, and a larger cosine is a smaller
            // angle, so the comparison keeps what is inside the cone. With a cutoff of 60 degrees
            // the limit is 0.5: a vertex 30 degrees off the axis has 0.866 and passes, then is
            // raised to the spot exponent in the first component.
            s += "        att *= cos_spot >= u_light_spot[" + n +
                 "].y ? pow(max(cos_spot, 0.0), u_light_spot[" + n + "].x) : 0.0;\n";
        }
    } else {
        s += "        vec3 l = normalize(u_light_position[" + n + "].xyz);\n";
        s += "        float att = 1.0;\n";
    }
    // A local viewer looks from the eye's origin to each vertex; otherwise the view direction is
    // the constant +z of eye space, which spares the eye position for directional lights.
    s += local_viewer ? "        vec3 h = normalize(l + normalize(-eye.xyz));\n"
                      : "        vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));\n";
    s += "        float n_dot_l = dot(n, l);\n";
    s += "        float n_dot_h = max(dot(n, h), 0.0);\n";
    // A surface turned away from the light gets no highlight. GLSL leaves pow undefined for a base
    // of 0 with an exponent of 0, so a shininess of 0 is answered with 1 directly.
    s += "        float spec = n_dot_l > 0.0 ? (u_material_shininess == 0.0 ? 1.0 : pow(n_dot_h, "
         "u_material_shininess)) : 0.0;\n";
    // Attenuation, including the spot factor, scales the ambient part as well as the diffuse and
    // specular ones. Only rgb is summed here; the caller takes alpha from the material.
    s += "        lit += att * (u_light_ambient[" + n +
         "].rgb * u_material_ambient.rgb + max(n_dot_l, 0.0) * "
         "u_light_diffuse[" +
         n + "].rgb * u_material_diffuse.rgb + spec * u_light_specular[" + n +
         "].rgb * u_material_specular.rgb);\n";
    s += "    }\n";
    return s;
}

// The declarations are the same for each variant, whatever the body uses. A uniform the body
// leaves out gets location -1 from the driver, and GL ignores uploads to -1, so make_program and
// upload_uniforms need not know which variant they serve.
std::string vertex_source(std::uint64_t k) {
    const bool pixels = field(k, key::PIXEL_MODE, 2) != 0;
    const bool lighting = test(k, key::LIGHTING);
    const bool fog = test(k, key::FOG);
    const bool gen_eye = test(k, key::GEN_S_EYE) || test(k, key::GEN_T_EYE);
    bool any_positional = false;
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        any_positional = any_positional || test(k, 1ull << (key::LIGHT_POSITIONAL + i));
    }
    // The eye position costs a whole matrix product, so it is computed only when a later line of
    // the generated text reads it. Any new use of eye in the text has to be added to this
    // condition, or the shader would not compile. Fog is not listed because it has a cheaper way
    // of its own below.
    const bool need_eye = gen_eye || (lighting && (any_positional || test(k, key::LOCAL_VIEWER)));

    std::string s = glsl_version();
    s += "precision highp float;\n"
         "layout(location = 0) in vec4 a_position;\n"
         "layout(location = 1) in vec3 a_normal;\n"
         "layout(location = 2) in vec4 a_color;\n"
         "layout(location = 3) in vec2 a_texcoord;\n"
         "uniform mat4 u_mvp;\n"
         "uniform mat4 u_modelview;\n"
         "uniform mat3 u_normal_matrix;\n"
         "uniform mat4 u_texture_matrix;\n"
         "uniform vec4 u_light_ambient[8];\n"
         "uniform vec4 u_light_diffuse[8];\n"
         "uniform vec4 u_light_specular[8];\n"
         "uniform vec4 u_light_position[8];\n"
         "uniform vec3 u_light_spot_direction[8];\n"
         "uniform vec2 u_light_spot[8];\n"
         "uniform vec3 u_light_attenuation[8];\n"
         "uniform vec4 u_material_ambient;\n"
         "uniform vec4 u_material_diffuse;\n"
         "uniform vec4 u_material_specular;\n"
         "uniform vec4 u_material_emission;\n"
         "uniform float u_material_shininess;\n"
         "uniform vec4 u_model_ambient;\n"
         "uniform vec4 u_gen_s;\n"
         "uniform vec4 u_gen_t;\n"
         "uniform float u_pixel_fog;\n"
         "uniform vec4 u_viewport;\n";
    // The flat qualifier and the three outputs have to match the inputs fragment_source declares
    // from the same key, or the program does not link.
    s += test(k, key::FLAT) ? "flat out vec4 v_color;\n" : "out vec4 v_color;\n";
    s += "out vec2 v_texcoord;\nout float v_fog;\nvoid main() {\n    gl_PointSize = 1.0;\n";
    if (pixels) {
        // draw_pixel_quad has already turned window coordinates into clip coordinates on the CPU,
        // so matrices, lights and texture generation are passed over and main is closed here.
        s += "    gl_Position = a_position;\n"
             "    v_color = a_color;\n"
             "    v_texcoord = a_texcoord;\n"
             "    v_fog = u_pixel_fog;\n}\n";
        return s;
    }
    s += "    gl_Position = u_mvp * a_position;\n";
    if (test(k, key::FIRST_SAMPLE)) {
        // The geometry moved by the first sample's offset from the pixel's
        // centre the other way, so a pixel is covered where the desktop's
        // first sample is.
        s += "    gl_Position.xy += vec2(" + std::to_string(2 * (0.5f - FIRST_SAMPLE_X)) + ", " +
             std::to_string(2 * (0.5f - FIRST_SAMPLE_Y)) + ") / u_viewport.zw * gl_Position.w;\n";
    }
    if (test(k, key::POINT_SNAP)) {
        // Works in window coordinates relative to the viewport's corner. In a viewport 100 wide a
        // point at -0.9 lands on 5.0, exactly between two pixels; floor and the added half take it
        // to 5.5, which goes back as -0.89. The multiplication by w undoes the coming divide.
        s += "    vec2 window = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * u_viewport.zw;\n"
             "    window = floor(window) + 0.5;\n"
             "    gl_Position.xy = (window / u_viewport.zw * 2.0 - 1.0) * gl_Position.w;\n";
    }
    if (need_eye) {
        s += "    vec4 eye = u_modelview * a_position;\n";
    }
    if (lighting) {
        // The normal matrix carries any scaling of the modelview into the normal, so without
        // NORMALIZE a scaled model is lit brighter or darker, as in GL.
        s += "    vec3 n = u_normal_matrix * a_normal;\n";
        if (test(k, key::NORMALIZE)) {
            s += "    n = normalize(n);\n";
        }
        // This part does not depend on any light: with lighting on and no light enabled the
        // surface still shows its emission and the scene's ambient light.
        s += "    vec3 lit = u_material_emission.rgb + u_material_ambient.rgb * "
             "u_model_ambient.rgb;\n";
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            if (test(k, 1ull << (key::LIGHT_ON + i))) {
                s += light_term(i, test(k, 1ull << (key::LIGHT_POSITIONAL + i)),
                                test(k, 1ull << (key::LIGHT_SPOT + i)), test(k, key::LOCAL_VIEWER));
            }
        }
        // With lighting on the vertex colour plays no part, and alpha is the diffuse material's.
        // Clamping happens here, before interpolation, so an overlit corner does not spread its
        // excess across the triangle.
        s += "    v_color = clamp(vec4(lit, u_material_diffuse.a), 0.0, 1.0);\n";
    } else {
        s += "    v_color = clamp(a_color, 0.0, 1.0);\n";
    }
    if (test(k, key::TEXTURE)) {
        // Generated coordinates replace the vertex's own one component at a time, before the
        // texture matrix applies, which is GL's order. With only s generated, t still comes from
        // the vertex.
        s += "    vec4 tc = vec4(a_texcoord, 0.0, 1.0);\n";
        if (test(k, key::GEN_S)) {
            s += test(k, key::GEN_S_EYE) ? "    tc.s = dot(u_gen_s, eye);\n"
                                         : "    tc.s = dot(u_gen_s, a_position);\n";
        }
        if (test(k, key::GEN_T)) {
            s += test(k, key::GEN_T_EYE) ? "    tc.t = dot(u_gen_t, eye);\n"
                                         : "    tc.t = dot(u_gen_t, a_position);\n";
        }
        s += "    tc = u_texture_matrix * tc;\n    v_texcoord = tc.st / tc.q;\n";
    } else {
        s += "    v_texcoord = a_texcoord;\n";
    }
    if (!fog) {
        // The fragment shader reads v_fog in each variant through its macro, so it needs a value
        // even when no fog is computed.
        s += "    v_fog = 0.0;\n";
    } else if (need_eye) {
        s += "    v_fog = abs(eye.z);\n";
    } else {
        // Only the depth is needed: one dot product with the modelview's
        // third row, as Mesa's fixed function takes it.
        s += "    v_fog = abs(dot(vec4(u_modelview[0][2], u_modelview[1][2], u_modelview[2][2], "
             "u_modelview[3][2]), a_position));\n";
    }
    s += "}\n";
    return s;
}

// The steps work on one colour c in GL's order: interpolated colour, texture, fog, then the alpha
// test on the result. Fog changes rgb only, so the alpha that is tested is the one the texture
// step left.
std::string fragment_source(std::uint64_t k) {
    const int pixels = field(k, key::PIXEL_MODE, 2);
    std::string s = glsl_version();
    s += "precision highp float;\n"
         "uniform highp sampler2D u_sampler;\n"
         "uniform vec4 u_env_color;\n"
         "uniform vec4 u_fog_color;\n"
         "uniform vec3 u_fog_params;\n"
         "uniform float u_alpha_ref;\n"
         "uniform float u_pixel_depth;\n";
    s += test(k, key::FLAT) ? "flat in vec4 v_color;\n" : "in vec4 v_color;\n";
    s += "in vec2 v_texcoord;\nin float v_fog;\nout vec4 o_color;\n";
    if (test(k, key::FIRST_SAMPLE)) {
        // Shaded at the pixel's centre as the desktop shades it: each value
        // taken where the moved geometry puts the centre.
        s += "#define AT_CENTRE(v) ((v) + dFdx(v) * " + std::to_string(0.5f - FIRST_SAMPLE_X) +
             " + dFdy(v) * " + std::to_string(0.5f - FIRST_SAMPLE_Y) + ")\n";
    } else {
        s += "#define AT_CENTRE(v) (v)\n";
    }
    s += "void main() {\n";
    // Taken from its slopes, a colour may reach past the range it has.
    s += test(k, key::FLAT) || !test(k, key::FIRST_SAMPLE)
             ? "    vec4 c = v_color;\n"
             : "    vec4 c = clamp(AT_CENTRE(v_color), 0.0, 1.0);\n";
    s += "    vec2 st = AT_CENTRE(v_texcoord);\n    float fog = AT_CENTRE(v_fog);\n";
    if (pixels == static_cast<int>(PixelMode::bitmap)) {
        // Texture coordinates run from 0 to the texture's size in texels, so truncating them gives
        // the texel directly, without filtering. Clear bits are discarded, and set bits keep the
        // raster colour that came in as the vertex colour.
        s += "    if (texelFetch(u_sampler, ivec2(v_texcoord), 0).r < 0.5) discard;\n";
    } else if (pixels == static_cast<int>(PixelMode::image)) {
        s += "    c = texelFetch(u_sampler, ivec2(v_texcoord), 0);\n";
    } else if (test(k, key::TEXTURE)) {
        // The bit follows the internal format the program asked for, whereas ES stores the
        // client's format. An RGBA upload with internal format 3 therefore holds an alpha that GL
        // would not have kept, and these branches leave it unread.
        const bool rgb = test(k, key::TEXTURE_RGB);
        s += "    vec4 t = texture(u_sampler, st);\n";
        switch (field(k, key::ENV_MODE, 2)) {
            case 0:  // modulate
                s += rgb ? "    c.rgb *= t.rgb;\n" : "    c *= t;\n";
                break;
            case 1:  // decal
                s += rgb ? "    c.rgb = t.rgb;\n" : "    c.rgb = mix(c.rgb, t.rgb, t.a);\n";
                break;
            case 2:  // replace
                s += rgb ? "    c.rgb = t.rgb;\n" : "    c = t;\n";
                break;
            default:  // blend
                // The texture is the weight here, channel by channel: 0 keeps the fragment's
                // colour, 1 gives the environment colour, and 0.25 takes a quarter of the latter.
                s += "    c.rgb = mix(c.rgb, u_env_color.rgb, t.rgb);\n";
                s += rgb ? "" : "    c.a *= t.a;\n";
                break;
        }
    }
    if (test(k, key::FOG)) {
        switch (field(k, key::FOG_MODE, 2)) {
            case 0:
                // u_fog_params holds density, start and end in that order. With start 10 and end
                // 20, a distance of 15 gives (20 - 15) / (20 - 10) = 0.5. In the three modes f is
                // the share of the surface's own colour that remains.
                s += "    float f = (u_fog_params.z - fog) / (u_fog_params.z - u_fog_params.y);\n";
                break;
            case 1:
                s += "    float f = exp(-u_fog_params.x * fog);\n";
                break;
            default:
                s += "    float f = exp(-(u_fog_params.x * fog) * (u_fog_params.x * fog));\n";
                break;
        }
        // Linear fog runs above 1 before the start and below 0 past the end, so f is clamped
        // before it is used as a weight.
        s += "    c.rgb = mix(u_fog_color.rgb, c.rgb, clamp(f, 0.0, 1.0));\n";
    }
    if (test(k, key::ALPHA_TEST)) {
        // The order follows GL's numbering of the comparison functions, since variant_key stores
        // the distance from GL_NEVER as the index.
        static const char* const passes[8] = {"false",
                                              "c.a < u_alpha_ref",
                                              "c.a == u_alpha_ref",
                                              "c.a <= u_alpha_ref",
                                              "c.a > u_alpha_ref",
                                              "c.a != u_alpha_ref",
                                              "c.a >= u_alpha_ref",
                                              "true"};
        s += std::string("    if (!(") + passes[field(k, key::ALPHA_FUNC, 3)] + ")) discard;\n";
    }
    // The whole rectangle lies at the raster position's depth, which replaces the z of 0 its
    // corners carry. Geometry variants do not write the depth, as a shader that does so generally
    // costs the early depth test.
    if (pixels != 0) {
        s += "    gl_FragDepth = u_pixel_depth;\n";
    }
    s += "    o_color = c;\n}\n";
    return s;
}

// A failure is only reported, with the log and the full source, and the shader's name is returned
// all the same; make_program then reports the failed link as well.
GLuint compile(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "dravelle GL layer: a shader does not compile: %s\n%s", log,
                     source.c_str());
    }
    return shader;
}

// Builds the program for a key and leaves it in use. The sampler upload below needs that, because
// glUniform acts on the program in use, and use_variant relies on it when it records a new key
// without calling glUseProgram.
Program make_program(std::uint64_t k) {
    Program p;
    p.name = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source(k));
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source(k));
    glAttachShader(p.name, vs);
    glAttachShader(p.name, fs);
    glLinkProgram(p.name);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
        std::fprintf(stderr, "dravelle GL layer: a shader does not link: %s\n", log);
    }
    // A name the variant's body does not use yields -1. Such a location is stored like any other,
    // and uploads to it do nothing.
    auto at = [&p](const char* name) { return glGetUniformLocation(p.name, name); };
    p.mvp = at("u_mvp");
    p.modelview = at("u_modelview");
    p.normal_matrix = at("u_normal_matrix");
    p.texture_matrix = at("u_texture_matrix");
    p.light_ambient = at("u_light_ambient");
    p.light_diffuse = at("u_light_diffuse");
    p.light_specular = at("u_light_specular");
    p.light_position = at("u_light_position");
    p.light_spot_direction = at("u_light_spot_direction");
    p.light_spot = at("u_light_spot");
    p.light_attenuation = at("u_light_attenuation");
    p.material_ambient = at("u_material_ambient");
    p.material_diffuse = at("u_material_diffuse");
    p.material_specular = at("u_material_specular");
    p.material_emission = at("u_material_emission");
    p.material_shininess = at("u_material_shininess");
    p.model_ambient = at("u_model_ambient");
    p.gen_s = at("u_gen_s");
    p.gen_t = at("u_gen_t");
    p.fog_color = at("u_fog_color");
    p.fog_params = at("u_fog_params");
    p.alpha_ref = at("u_alpha_ref");
    p.env_color = at("u_env_color");
    p.sampler = at("u_sampler");
    p.pixel_depth = at("u_pixel_depth");
    p.pixel_fog = at("u_pixel_fog");
    p.viewport = at("u_viewport");
    glUseProgram(p.name);
    glUniform1i(p.sampler, 0);
    return p;
}

// Brings the cached products up to date, each only if its flag says a matrix changed. Besides
// upload_uniforms, the CPU clipping tests depend on it: batch_vertices and draw_pieces call it
// before they read c.mvp.
void refresh_matrices(Context& c) {
    if (c.mvp_stale) {
        c.mvp = multiply(c.projection.back(), c.modelview.back());
        c.mvp_stale = false;
    }
    if (c.normal_matrix_stale) {
        Mat4 inverse;
        // A modelview without an inverse, such as one that flattens an axis, would give no usable
        // normal matrix; the identity keeps the normals finite.
        if (!invert(c.modelview.back(), &inverse)) {
            inverse = identity_matrix();
        }
        // The inverse's transpose, upper 3 x 3, column-major.
        for (int col = 0; col < 3; ++col) {
            for (int row = 0; row < 3; ++row) {
                // A Mat4 keeps row r of column c at 4 * c + r. For col 0 and row 2 this reads
                // m[8], the inverse's row 0 of column 2, and stores it as row 2 of column 0, so
                // the transpose happens in the copy.
                c.normal_matrix[3 * col + row] = inverse.m[4 * row + col];
            }
        }
        c.normal_matrix_stale = false;
    }
}

// Sends the program what changed since it last drew.
void upload_uniforms(Context& c, Program& p) {
    const ServerState& s = c.s;
    // prepare_es gave every group a serial, and a new program has none.
    auto stale = [&c, &p](UniformGroup g) {
        // Each program remembers the serial it last received for each group. One left at 5 while
        // the context has moved to 8 gets a single upload with the present values. The test also
        // records the new serial, so a group may be asked about once per call and has to be
        // uploaded right after a true answer.
        if (p.uploaded[g] == c.serial[g]) {
            return false;
        }
        p.uploaded[g] = c.serial[g];
        return true;
    };
    if (stale(U_MATRICES)) {
        refresh_matrices(c);
        glUniformMatrix4fv(p.mvp, 1, GL_FALSE, c.mvp.m);
        glUniformMatrix4fv(p.modelview, 1, GL_FALSE, c.modelview.back().m);
        glUniformMatrix3fv(p.normal_matrix, 1, GL_FALSE, c.normal_matrix);
        // The viewport shares the matrices' serial, so code that changes it must touch U_MATRICES.
        // Otherwise point snapping and the sample shift would go on using the old size.
        const GLint* v = c.s.viewport.viewport;
        glUniform4f(p.viewport, static_cast<float>(v[0]), static_cast<float>(v[1]),
                    static_cast<float>(v[2]), static_cast<float>(v[3]));
    }
    if (stale(U_TEXTURE_MATRIX)) {
        glUniformMatrix4fv(p.texture_matrix, 1, GL_FALSE, c.texture_matrix.back().m);
    }
    if (stale(U_LIGHTS)) {
        float ambient[4 * MAX_LIGHTS], diffuse[4 * MAX_LIGHTS], specular[4 * MAX_LIGHTS],
            position[4 * MAX_LIGHTS], direction[3 * MAX_LIGHTS], spot[2 * MAX_LIGHTS],
            attenuation[3 * MAX_LIGHTS];
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            const Light& l = s.lighting.lights[i];
            // The arrays are packed without padding, four floats or 16 bytes per light and three
            // floats or 12 bytes for directions and attenuation, as glUniform4fv and glUniform3fv
            // read them. Disabled lights are sent too; the variant simply has no code that reads
            // them.
            std::memcpy(ambient + 4 * i, l.ambient.data(), 16);
            std::memcpy(diffuse + 4 * i, l.diffuse.data(), 16);
            std::memcpy(specular + 4 * i, l.specular.data(), 16);
            std::memcpy(position + 4 * i, l.position.data(), 16);
            std::memcpy(direction + 3 * i, l.spot_direction.data(), 12);
            spot[2 * i] = l.spot_exponent;
            // Storing the cosine lets the shader compare it with a dot product and do without an
            // arc cosine. The cutoff is in degrees: 60 becomes 0.5.
            spot[2 * i + 1] = std::cos(l.spot_cutoff * static_cast<float>(M_PI / 180.0));
            std::memcpy(attenuation + 3 * i, l.attenuation, 12);
        }
        glUniform4fv(p.light_ambient, MAX_LIGHTS, ambient);
        glUniform4fv(p.light_diffuse, MAX_LIGHTS, diffuse);
        glUniform4fv(p.light_specular, MAX_LIGHTS, specular);
        glUniform4fv(p.light_position, MAX_LIGHTS, position);
        glUniform3fv(p.light_spot_direction, MAX_LIGHTS, direction);
        glUniform2fv(p.light_spot, MAX_LIGHTS, spot);
        glUniform3fv(p.light_attenuation, MAX_LIGHTS, attenuation);
    }
    if (stale(U_MATERIAL)) {
        const Material& m = s.lighting.front;
        glUniform4fv(p.material_ambient, 1, m.ambient.data());
        glUniform4fv(p.material_diffuse, 1, m.diffuse.data());
        glUniform4fv(p.material_specular, 1, m.specular.data());
        glUniform4fv(p.material_emission, 1, m.emission.data());
        glUniform1f(p.material_shininess, m.shininess);
        glUniform4fv(p.model_ambient, 1, s.lighting.model_ambient.data());
    }
    if (stale(U_TEXGEN)) {
        const TextureState& t = s.texture;
        // Index 0 is s and 1 is t, as in variant_key. Each coordinate has a single plane uniform,
        // filled from whichever plane its mode uses.
        glUniform4fv(p.gen_s, 1,
                     (t.gen_mode[0] == GL_EYE_LINEAR ? t.eye_plane[0] : t.object_plane[0]).data());
        glUniform4fv(p.gen_t, 1,
                     (t.gen_mode[1] == GL_EYE_LINEAR ? t.eye_plane[1] : t.object_plane[1]).data());
    }
    if (stale(U_FOG)) {
        glUniform4fv(p.fog_color, 1, s.fog.color.data());
        glUniform3f(p.fog_params, s.fog.density, s.fog.start, s.fog.end);
    }
    if (stale(U_MISC)) {
        glUniform1f(p.alpha_ref, s.color_buffer.alpha_ref);
        glUniform4fv(p.env_color, 1, s.texture.env_color.data());
    }
}

// Works on whatever is bound: the pointers are recorded in the current vertex array together with
// the current GL_ARRAY_BUFFER. Both must be bound before the call, and the binding then need not
// be repeated for drawing. The pointer arguments are byte offsets into that buffer.
void set_vertex_layout() {
    const GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(A_POSITION, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(A_NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(A_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(A_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, texcoord)));
    for (GLuint a : {A_POSITION, A_NORMAL, A_COLOR, A_TEXCOORD}) {
        glEnableVertexAttribArray(a);
    }
}

// Compares the coordinates exactly, including w. Points that coincide only after projection, such
// as (1, 1, 1, 1) and (2, 2, 2, 2), count as different.
bool same_position(const Vertex& a, const Vertex& b) {
    return a.position[0] == b.position[0] && a.position[1] == b.position[1] &&
           a.position[2] == b.position[2] && a.position[3] == b.position[3];
}

// A triangle with two corners on one point covers no pixel. Left in a draw,
// llvmpipe was seen to drop the draw's other triangles too (an outline closed
// by repeating its first vertex gives one), so such triangles are left out.
void add_triangle(const Vertex& a, const Vertex& b, const Vertex& c, std::vector<Vertex>& out) {
    if (same_position(a, b) || same_position(b, c) || same_position(c, a)) {
        return;
    }
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Whether a vertex lies outside the clip volume. Mesa's llvmpipe keeps no
// guard band: when any vertex of a draw lies outside, the whole draw goes
// through its clipping stage, which splits quads along the other diagonal.
// Once a quad is clipped the diagonal shows: the fog distance is taken per
// vertex as |z|, which is not linear across a quad reaching behind the eye,
// and the clipper's new vertices take it from the edges the split leaves.
bool outside_clip_volume(const Mat4& mvp, const float* position) {
    float clip[4];
    for (int r = 0; r < 4; ++r) {
        // The matrix is column-major, so row r is found at r, 4 + r, 8 + r and 12 + r.
        clip[r] = mvp.m[r] * position[0] + mvp.m[4 + r] * position[1] + mvp.m[8 + r] * position[2] +
                  mvp.m[12 + r] * position[3];
    }
    const float w = clip[3];
    // A vertex exactly on a plane counts as inside. With w below 0 the result is true whatever x
    // is, because no x is both at least -w and at most w, so a vertex behind the eye in a
    // perspective view is outside.
    return clip[0] < -w || clip[0] > w || clip[1] < -w || clip[1] > w || clip[2] < -w ||
           clip[2] > w;
}

bool clipped_by_mesa(const Mat4& mvp, const Vertex* v, GLsizei count) {
    for (GLsizei i = 0; i < count; ++i) {
        if (outside_clip_volume(mvp, v[i].position)) {
            return true;
        }
    }
    return false;
}

// Quads and quad strips: their split depends on whether Mesa clips the draw.
bool split_depends_on_clipping(GLenum mode) {
    // The other primitives give the same triangles either way, so batch_vertices can spare them
    // the matrix refresh and the walk over their vertices.
    return mode == GL_QUADS || mode == GL_QUAD_STRIP;
}

// The same, for a list's replays: a box round the positions that lies inside
// the clip volume, with a margin against rounding, holds no vertex outside
// it (the volume is convex in object space too); otherwise each position is
// looked at.
bool box_inside_clip_volume(const Mat4& mvp, const float* low, const float* high) {
    constexpr float MARGIN = 1 - 1e-5f;
    // The three bits of corner choose between low and high for x, y and z: corner 5, binary 101,
    // takes high x, low y and high z.
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1],
                            corner & 4 ? high[2] : low[2]};
        float clip[4];
        for (int r = 0; r < 4; ++r) {
            // The last column is added unscaled, which assumes w is 1. expand_into_list therefore
            // marks a piece as boxed only when that holds for each of its vertices.
            clip[r] = mvp.m[r] * p[0] + mvp.m[4 + r] * p[1] + mvp.m[8 + r] * p[2] + mvp.m[12 + r];
        }
        const float w = clip[3] * MARGIN;
        // The condition is written as a negated whole, so a NaN anywhere makes it fail and sends
        // the caller to the vertex-by-vertex test. A false result does not mean that a vertex is
        // outside, only that the box could not rule it out.
        if (!(clip[3] > 0 && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w &&
              std::fabs(clip[2]) <= w)) {
            return false;
        }
    }
    return true;
}

// The ES primitive that GL 1.1's `mode` is drawn as.
GLenum es_primitive(GLenum mode) {
    // Strips and polygons become separate triangles as well as quads, so neighbouring primitives
    // can share a batch (joins). Fans, line strips and line loops stay as they are and get a draw
    // each.
    switch (mode) {
        case GL_TRIANGLE_STRIP:
        case GL_QUADS:
        case GL_QUAD_STRIP:
        case GL_POLYGON:
            return GL_TRIANGLES;
        default:
            return mode;
    }
}

// GL's triangles of a strip, each odd one with its first two corners swapped,
// so every triangle keeps the strip's winding and its last corner: the
// corners of triangle i, for `add` to take.
template <typename Add>
void strip_triangles(GLsizei n, Add add) {
    // Five vertices give (0, 1, 2), (2, 1, 3) and (2, 3, 4). Fewer than three give nothing.
    for (GLsizei i = 0; i + 2 < n; ++i) {
        if (i % 2 == 0) {
            add(i, i + 1, i + 2);
        } else {
            add(i + 1, i, i + 2);
        }
    }
}

// GL 1.1's `mode` as the triangles ES draws, each as its corners (indices
// into the primitive's vertices) for `add` to take; `clipped`: the draw is
// one Mesa would clip (clipped_by_mesa). False for the primitives ES draws as
// they are.
template <typename Add>
bool triangles_of(GLenum mode, bool flat, bool clipped, GLsizei count, Add add) {
    switch (mode) {
        case GL_TRIANGLES:
            // Vertices that do not fill a triangle are dropped, as GL does: seven give two
            // triangles and the last one is ignored. The quad loops below treat leftovers in the
            // same way.
            for (GLsizei i = 0; i + 2 < count; i += 3) {
                add(i, i + 1, i + 2);
            }
            return true;
        case GL_TRIANGLE_STRIP:
            strip_triangles(count, add);
            return true;
        case GL_QUADS:
            // Smooth shading interpolates across the 0-2 diagonal as Mesa's split
            // does; flat shading takes the quad's last vertex, so both triangles
            // end on it, and Mesa's clipping stage splits every quad that way.
            for (GLsizei i = 0; i + 3 < count; i += 4) {
                // For the first quad this branch gives (0, 1, 3) and (1, 2, 3), split along 1-3
                // with corner 3 last in both. The other branch gives (0, 1, 2) and (0, 2, 3),
                // split along 0-2. ES takes a flat colour from a triangle's last corner.
                if (flat || clipped) {
                    add(i, i + 1, i + 3);
                    add(i + 1, i + 2, i + 3);
                } else {
                    add(i, i + 1, i + 2);
                    add(i, i + 2, i + 3);
                }
            }
            return true;
        case GL_POLYGON:
            // (i + 1, i + 2, 0): the first vertex last, so flat shading takes it.
            for (GLsizei i = 0; i + 2 < count; ++i) {
                // A polygon of five gives (1, 2, 0), (2, 3, 0) and (3, 4, 0). Moving corner 0 to
                // the end is a rotation, so the winding stays the same.
                add(i + 1, i + 2, 0);
            }
            return true;
        case GL_QUAD_STRIP:
            if (clipped) {
                // Mesa's clipping stage: each quad split along its first and
                // last vertices, both triangles ending on the last.
                for (GLsizei i = 0; i + 3 < count; i += 2) {
                    // In a strip, vertices 0, 1, 3, 2 go round the first quad. This split gives
                    // (2, 0, 3) and (0, 1, 3) along 0-3, while the unclipped strip gives (0, 1, 2)
                    // and (2, 1, 3) along 1-2.
                    add(i + 2, i, i + 3);
                    add(i, i + 1, i + 3);
                }
                return true;
            }
            // Clearing the lowest bit drops an unpaired last vertex, which would otherwise add
            // half a quad: 7 becomes 6.
            strip_triangles(count & ~1, add);
            return true;
        default:
            return false;
    }
}

// GL 1.1's primitive as ES can draw it (es_primitive), added to `out`.
void expand(GLenum mode, bool flat, bool clipped, const Vertex* v, GLsizei count,
            std::vector<Vertex>& out) {
    const bool triangles = triangles_of(
        mode, flat, clipped, count,
        [v, &out](GLsizei a, GLsizei b, GLsizei c) { add_triangle(v[a], v[b], v[c], out); });
    // A false return means no corner was handed to the lambda, so the vertices are appended once,
    // in their own order.
    if (!triangles) {
        out.insert(out.end(), v, v + count);
    }
}

}  // namespace

// Separate triangles, lines and points can share one draw; strips, fans and
// loops cannot.
bool joins(GLenum primitive) {
    // Their vertices are read in groups of fixed size, so one primitive can follow another in the
    // buffer. In a strip, fan or loop the end of one would be connected to the start of the next.
    return primitive == GL_TRIANGLES || primitive == GL_LINES || primitive == GL_POINTS;
}

// Creates the context's ES objects at the first use and does nothing afterwards, so each path that
// draws or uploads a list can call it. It leaves the streaming vertex array bound, and code that
// wants another must bind its own after this call.
void prepare_es(Context& c) {
    if (c.es_ready) {
        return;
    }
    c.es_ready = true;
    glGenBuffers(1, &c.stream_buffer);
    glGenVertexArrays(1, &c.stream_vertex_array);
    glBindVertexArray(c.stream_vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, c.stream_buffer);
    c.stream_size = STREAM_BYTES;
    glBufferData(GL_ARRAY_BUFFER, c.stream_size, nullptr, GL_STREAM_DRAW);
    set_vertex_layout();
    glGenTextures(Context::PIXEL_TEXTURES, c.pixel_textures);
    for (GLuint texture : c.pixel_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // A new texture's default minifying filter reads mipmaps, and without them the texture
        // would be incomplete and sample as black. GL_NEAREST needs level 0 alone.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Setting up the pixel textures took over the binding point, so the texture the program had
    // bound goes back.
    glBindTexture(GL_TEXTURE_2D, c.s.texture.binding);
    for (auto& v : c.serial) {
        if (v == 0) {
            // The distance of v from the start of the array is the group's number.
            c.touch(static_cast<UniformGroup>(&v - c.serial));
        }
    }
}

namespace {

// Leaves the right program in use with its uniforms up to date; draws go through here first. A
// variant is compiled the first time its key turns up and is found in the map from then on.
// bound_key must name the program GL really has in use, so a glUseProgram elsewhere would have to
// keep it in step.
void use_variant(Context& c, PixelMode pixels, bool points = false) {
    prepare_es(c);
    const std::uint64_t k = variant_key(c, pixels, points);
    auto found = c.programs.find(k);
    if (found == c.programs.end()) {
        found = c.programs.emplace(k, make_program(k)).first;
        c.bound_key = k;
    } else if (c.bound_key != k) {
        glUseProgram(found->second.name);
        c.bound_key = k;
    }
    upload_uniforms(c, found->second);
}

// Valid only after use_variant, which guarantees that bound_key has an entry; the result of find
// is used without a check.
Program& bound_program(Context& c) {
    return c.programs.find(c.bound_key)->second;
}

// Copies vertices into the streaming buffer; the index of the first.
GLint stream(Context& c, const Vertex* v, GLsizei count) {
    // Uploads go one behind the other and consist of whole vertices, starting from 0 after a
    // reset. The offset is therefore a multiple of the vertex size, and the division that yields
    // the first index is exact.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(count) * sizeof(Vertex);
    glBindVertexArray(c.stream_vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, c.stream_buffer);
    if (c.stream_used + bytes > c.stream_size) {
        // Fresh storage: the draws still reading the old go on undisturbed.
        while (c.stream_size < bytes) {
            // Growth happens only for an upload larger than the whole buffer: 10 MiB takes 4 MiB
            // to 16 MiB. Otherwise new storage of the same size is enough.
            c.stream_size *= 2;
        }
        glBufferData(GL_ARRAY_BUFFER, c.stream_size, nullptr, GL_STREAM_DRAW);
        c.stream_used = 0;
    }
#ifdef __EMSCRIPTEN__
    // WebGL has no buffer mapping, so the bytes are handed over in a plain call there.
    glBufferSubData(GL_ARRAY_BUFFER, c.stream_used, bytes, v);
#else
    // The mapping asks GL not to wait for earlier draws. That holds because a range is written
    // once per storage: c.stream_used only moves forward until glBufferData replaces the storage.
    // Reusing a range without that replacement would change vertices that a queued draw still
    // reads.
    void* target = glMapBufferRange(
        GL_ARRAY_BUFFER, c.stream_used, bytes,
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    std::memcpy(target, v, static_cast<std::size_t>(bytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
#endif
    const GLint first = static_cast<GLint>(c.stream_used / static_cast<GLsizeiptr>(sizeof(Vertex)));
    c.stream_used += bytes;
    return first;
}

// A range of the bound list's index buffer.
void draw_elements(GLenum primitive, GLint first, GLsizei count) {
    // The last argument is a byte offset into the index buffer held by the bound vertex array, so
    // first index 6 becomes 24. The list's vertex array has to be bound by then.
    glDrawElements(
        primitive, count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(GLuint)));
}

// Tries the cheap box first and walks the piece's positions only when the box does not settle it.
// c.mvp must be fresh, which draw_pieces sees to. The positions are a separate copy on the CPU,
// since upload_list gives up the vertices.
bool clipped_at_replay(const Context& c, const DisplayList& list, const ListPiece& piece) {
    if (piece.boxed && box_inside_clip_volume(c.mvp, piece.low, piece.high)) {
        return false;
    }
    const Vec4* p = list.positions.data() + piece.positions_first;
    for (GLsizei i = 0; i < piece.positions_count; ++i) {
        if (outside_clip_volume(c.mvp, p[i].data())) {
            return true;
        }
    }
    return false;
}

// A draw of quads or quad strips: Mesa keeps a list's neighbouring
// primitives in one draw as the layer does, and clips the whole draw when any
// of its vertices lies outside the clip volume, so every piece is split as
// its clipping stage splits it then.
void draw_pieces(Context& c, const DisplayList& list, const ListDraw& draw) {
    refresh_matrices(c);
    const ListPiece* pieces = list.pieces.data() + draw.pieces_first;
    bool clipped = false;
    // A box round the whole draw can answer for its pieces at once. Otherwise the loop stops at
    // the first piece with a vertex outside, because one is enough to change the split for the
    // whole draw.
    if (!draw.boxed || !box_inside_clip_volume(c.mvp, draw.low, draw.high)) {
        for (GLsizei i = 0; i < draw.pieces_count && !clipped; ++i) {
            clipped = clipped_at_replay(c, list, pieces[i]);
        }
    }
    // The pieces follow each other without gaps in both index ranges, so the span from the first
    // one's start to the last one's end is a single draw. Pieces of 6 indices at 12 and 18 give
    // first 12 and count 18 + 6 - 12 = 12. The draw must have at least one piece.
    const ListPiece& a = pieces[0];
    const ListPiece& b = pieces[draw.pieces_count - 1];
    if (clipped) {
        draw_elements(GL_TRIANGLES, list.clipped_base + a.clipped_first,
                      b.clipped_first + b.clipped_count - a.clipped_first);
    } else {
        draw_elements(draw.primitive, a.first, b.first + b.count - a.first);
    }
}

}  // namespace

// The clipping decision and the flat split are made now, with the present matrices and shade
// model. They are right only if the batch is drawn before that state changes.
void batch_vertices(Context& c, GLenum gl_mode, const Vertex* vertices, GLsizei count) {
    const GLenum primitive = es_primitive(gl_mode);
    // The batch holds one kind of primitive. A strip, fan or loop sends it out even when the kinds
    // match, since two of them cannot share a draw.
    if (!c.batch.empty() && !(primitive == c.batch_primitive && joins(primitive))) {
        draw_batch(c);
    }
    c.batch_primitive = primitive;
    bool clipped = false;
    if (split_depends_on_clipping(gl_mode)) {
        refresh_matrices(c);
        clipped = clipped_by_mesa(c.mvp, vertices, count);
    }
    expand(gl_mode, c.s.lighting.shade_model == GL_FLAT, clipped, vertices, count, c.batch);
}

// Reads the enabled state at the moment of drawing, not when the vertices came, so it has to run
// before a change that those vertices should not see. An empty batch returns before any GL object
// is created.
void draw_batch(Context& c) {
    if (c.batch.empty()) {
        return;
    }
    use_variant(c, PixelMode::geometry, c.batch_primitive == GL_POINTS);
    const GLsizei count = static_cast<GLsizei>(c.batch.size());
    const GLint first = stream(c, c.batch.data(), count);
    glDrawArrays(c.batch_primitive, first, count);
    c.batch.clear();
}

// Draws one range of an uploaded list and then leaves the current attributes as the recorded calls
// would have left them.
void draw_list_range(Context& c, const DisplayList& list, const ListDraw& draw) {
    // Vertices waiting in the batch came before the list and have to be drawn first, or blending
    // and overlapping would come out in the wrong order.
    draw_batch(c);
    use_variant(c, PixelMode::geometry, draw.primitive == GL_POINTS);
    glBindVertexArray(list.vertex_array);
    const CurrentState& now = c.s.current;
    // If the list had not set a normal by this draw, GL uses the one current at replay, not the
    // one from recording. With the array off, each vertex reads the constant given here. Colour
    // and texture coordinate work the same way.
    if (!draw.sets_normal) {
        glDisableVertexAttribArray(A_NORMAL);
        glVertexAttrib4f(A_NORMAL, now.normal[0], now.normal[1], now.normal[2], 0);
    }
    if (!draw.sets_color) {
        glDisableVertexAttribArray(A_COLOR);
        glVertexAttrib4fv(A_COLOR, now.color.data());
    }
    if (!draw.sets_texcoord) {
        glDisableVertexAttribArray(A_TEXCOORD);
        glVertexAttrib4f(A_TEXCOORD, now.texcoord[0], now.texcoord[1], 0, 1);
    }
    if (draw.splits) {
        draw_pieces(c, list, draw);
    } else {
        draw_elements(draw.primitive, draw.first, draw.count);
    }
    // Whether an array is enabled is stored in the list's vertex array, so it is put back for the
    // list's other draws and later replays.
    if (!draw.sets_normal) {
        glEnableVertexAttribArray(A_NORMAL);
    }
    if (!draw.sets_color) {
        glEnableVertexAttribArray(A_COLOR);
    }
    if (!draw.sets_texcoord) {
        glEnableVertexAttribArray(A_TEXCOORD);
    }
    CurrentState& cur = c.s.current;
    // The attributes last set while recording become current, so that immediate vertices after the
    // list inherit them. What the list did not set stays as it was.
    if (draw.sets_normal) {
        std::memcpy(cur.normal, draw.last_normal, sizeof cur.normal);
    }
    if (draw.sets_color) {
        cur.color = draw.last_color;
    }
    if (draw.sets_texcoord) {
        std::memcpy(cur.texcoord, draw.last_texcoord, sizeof cur.texcoord);
    }
}

void upload_list(Context& c, DisplayList& list) {
    // A list without vertices gets no buffers and no vertex array.
    if (list.vertices.empty()) {
        return;
    }
    prepare_es(c);
    glGenBuffers(1, &list.buffer);
    glGenVertexArrays(1, &list.vertex_array);
    glBindVertexArray(list.vertex_array);
    glBindBuffer(GL_ARRAY_BUFFER, list.buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)),
                 list.vertices.data(), GL_STATIC_DRAW);
    set_vertex_layout();
    // The clipped splits follow the indices in one buffer.
    list.clipped_base = static_cast<GLint>(list.indices.size());
    list.indices.insert(list.indices.end(), list.clipped_indices.begin(),
                        list.clipped_indices.end());
    glGenBuffers(1, &list.index_buffer);
    // The element buffer's binding belongs to the vertex array, so it is made while the list's own
    // is bound, and draw_list_range needs to bind nothing else.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list.index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices.size() * sizeof(GLuint)), list.indices.data(),
                 GL_STATIC_DRAW);
    // GL now has its own copy, and clear alone would keep the memory. The pieces and positions
    // stay, because replays test them against the clip volume.
    list.vertices.clear();
    list.vertices.shrink_to_fit();
    list.indices.clear();
    list.indices.shrink_to_fit();
    list.clipped_indices.clear();
    list.clipped_indices.shrink_to_fit();
}

void expand_into_list(GLenum mode, bool flat, const Vertex* v, GLsizei count, DisplayList& list,
                      ListDraw& draw) {
    // Indices count from the start of the list's vertices, so a primitive recorded after 4 others
    // has its corner 0 stored as 4.
    const GLuint base = static_cast<GLuint>(list.vertices.size());
    draw.first = static_cast<GLint>(list.indices.size());
    draw.primitive = es_primitive(mode);
    // The vertices once, the triangles as indices; those with two corners on
    // one point are left out, as above.
    list.vertices.insert(list.vertices.end(), v, v + count);
    // Builds the callback that triangles_of feeds, for either of the two index arrays, so both
    // splits go through the same corner test and the same base.
    auto indices_into = [v, base](std::vector<GLuint>& out) {
        return [v, base, &out](GLsizei a, GLsizei b, GLsizei c) {
            if (same_position(v[a], v[b]) || same_position(v[b], v[c]) ||
                same_position(v[c], v[a])) {
                return;
            }
            for (GLsizei corner : {a, b, c}) {
                out.push_back(base + static_cast<GLuint>(corner));
            }
        };
    };
    // A false return leaves the index array untouched, so lines, points and fans get one index per
    // vertex in order.
    if (!triangles_of(mode, flat, false, count, indices_into(list.indices))) {
        for (GLuint i = base; i < list.vertices.size(); ++i) {
            list.indices.push_back(i);
        }
    }
    draw.count = static_cast<GLsizei>(list.indices.size()) - draw.first;
    draw.pieces_first = static_cast<GLint>(list.pieces.size());
    draw.pieces_count = 0;
    draw.splits = split_depends_on_clipping(mode);
    // Draws that lost all their triangles to the corner test get no piece, so pieces_count stays 0
    // for them. Past this point there is at least one vertex, which the box takes as its start.
    if (draw.primitive == GL_TRIANGLES && draw.count > 0) {
        // The split Mesa's clipping stage makes, for the replays it clips (the
        // same triangles for other primitives), and the positions that decide
        // it, once joined draws hold quads.
        ListPiece piece{};
        piece.first = draw.first;
        piece.count = draw.count;
        piece.clipped_first = static_cast<GLint>(list.clipped_indices.size());
        if (draw.splits) {
            triangles_of(mode, flat, true, count, indices_into(list.clipped_indices));
        } else {
            // Copying the ordinary indices keeps the clipped ranges of neighbouring pieces end to
            // end, which draw_pieces needs for its single draw.
            list.clipped_indices.insert(list.clipped_indices.end(),
                                        list.indices.begin() + draw.first, list.indices.end());
        }
        piece.clipped_count =
            static_cast<GLsizei>(list.clipped_indices.size()) - piece.clipped_first;
        piece.positions_first = static_cast<GLint>(list.positions.size());
        piece.positions_count = count;
        piece.boxed = true;
        for (int k = 0; k < 3; ++k) {
            // Starting from the first vertex instead of 0 keeps the origin out of a box that does
            // not contain it.
            piece.low[k] = piece.high[k] = v[0].position[k];
        }
        for (GLsizei i = 0; i < count; ++i) {
            const float* p = v[i].position;
            list.positions.push_back({p[0], p[1], p[2], p[3]});
            // A single w other than 1 turns the box off, since the box test leaves w out of its
            // product; the piece is then tested by its positions.
            piece.boxed = piece.boxed && p[3] == 1;
            for (int k = 0; k < 3; ++k) {
                piece.low[k] = std::min(piece.low[k], p[k]);
                piece.high[k] = std::max(piece.high[k], p[k]);
            }
        }
        list.pieces.push_back(piece);
        draw.pieces_count = 1;
        draw.boxed = piece.boxed;
        std::memcpy(draw.low, piece.low, sizeof draw.low);
        std::memcpy(draw.high, piece.high, sizeof draw.high);
    }
}

// A window-aligned rectangle of pixel fragments at the raster position's
// depth: the bitmap's set bits or the image's pixels, with the pixel texture
// already holding them.
void draw_pixel_quad(Context& c, PixelMode mode, float x, float y, float width, float height,
                     GLsizei texture_width, GLsizei texture_height) {
    // Goes before the viewport test, so earlier geometry is drawn even when the rectangle is not.
    draw_batch(c);
    const GLint* vp = c.s.viewport.viewport;
    // The conversion below divides by the viewport's width and height.
    if (vp[2] <= 0 || vp[3] <= 0) {
        return;
    }
    // Undoes the viewport transform that GL applies later. With a viewport from 0 and 200 wide,
    // window x 50 becomes 50 * 2 / 200 - 1 = -0.5.
    auto ndc_x = [vp](float wx) { return (wx - static_cast<float>(vp[0])) * 2.0f / vp[2] - 1.0f; };
    auto ndc_y = [vp](float wy) { return (wy - static_cast<float>(vp[1])) * 2.0f / vp[3] - 1.0f; };
    const RasterState& r = c.s.current.raster;
    Vertex corners[4];
    const float xs[4] = {x, x + width, x + width, x};
    const float ys[4] = {y, y, y + height, y + height};
    const float ss[4] = {0, static_cast<float>(texture_width), static_cast<float>(texture_width),
                         0};
    const float ts[4] = {0, 0, static_cast<float>(texture_height),
                         static_cast<float>(texture_height)};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = corners[i];
        v.position[0] = ndc_x(xs[i]);
        v.position[1] = ndc_y(ys[i]);
        v.position[2] = 0;
        v.position[3] = 1;
        v.normal[0] = v.normal[1] = 0;
        v.normal[2] = 1;
        std::memcpy(v.color, r.color.data(), sizeof v.color);
        v.texcoord[0] = ss[i];
        v.texcoord[1] = ts[i];
    }
    use_variant(c, mode);
    Program& p = bound_program(c);
    // These two are sent for each rectangle, outside the serial groups, and they go to the program
    // in use, so use_variant has to come first.
    glUniform1f(p.pixel_depth, r.window[2]);
    glUniform1f(p.pixel_fog, r.distance);
    // The corners go round the rectangle, while a strip zigzags, so the last two change places. In
    // the order 0, 1, 2, 3 the triangles would overlap and leave a part uncovered.
    const Vertex strip[4] = {corners[0], corners[1], corners[3], corners[2]};
    const GLint first = stream(c, strip, 4);
    glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
}

}  // namespace dv

using dv::Context;
using dv::current;
using dv::current_flushed;

namespace {

// While inside glBegin/glEnd no context can change, so the vertex calls skip
// the lookup.
Context* inside_context = nullptr;

Context& attribute_context() {
    return inside_context != nullptr ? *inside_context : current();
}

// Where an attribute call lands: the list's own tracking while compiling
// (GL_COMPILE leaves the current values alone), the current values when run.
void set_normal(float x, float y, float z) {
    // While compiling, the value goes to the recording, where add_vertex picks it up. Outside
    // glBegin it is also recorded as a call, so that a replay sets it even without a vertex
    // following. Inside, it travels in the vertices and in the draw's last values.
    // Compile-and-execute falls through and sets the current normal as well.
    Context& c = attribute_context();
    if (dv::compiling(c)) {
        dv::Recording& r = *c.recording;
        r.normal[0] = x;
        r.normal[1] = y;
        r.normal[2] = z;
        r.normal_set = true;
        if (!c.inside_begin) {
            c.recording->list->calls.push_back([x, y, z]() { set_normal(x, y, z); });
        }
        if (r.mode == GL_COMPILE) {
            return;
        }
    }
    float* n = c.s.current.normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}

void set_color(float r, float g, float b, float a) {
    // Takes the same three ways as set_normal. The value is kept unclamped; the vertex shader
    // clamps it when it is used.
    Context& c = attribute_context();
    if (dv::compiling(c)) {
        dv::Recording& rec = *c.recording;
        rec.color = {r, g, b, a};
        rec.color_set = true;
        if (!c.inside_begin) {
            c.recording->list->calls.push_back([r, g, b, a]() { set_color(r, g, b, a); });
        }
        if (rec.mode == GL_COMPILE) {
            return;
        }
    }
    c.s.current.color = {r, g, b, a};
}

void set_texcoord(float s, float t) {
    Context& c = attribute_context();
    if (dv::compiling(c)) {
        dv::Recording& r = *c.recording;
        r.texcoord[0] = s;
        r.texcoord[1] = t;
        r.texcoord_set = true;
        if (!c.inside_begin) {
            c.recording->list->calls.push_back([s, t]() { set_texcoord(s, t); });
        }
        if (r.mode == GL_COMPILE) {
            return;
        }
    }
    c.s.current.texcoord[0] = s;
    c.s.current.texcoord[1] = t;
}

void add_vertex(float x, float y, float z, float w) {
    Context& c = attribute_context();
    if (!c.inside_begin) {
        return;  // a vertex outside glBegin/glEnd draws nothing
    }
    dv::Vertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.position[3] = w;
    // The attributes are copied as they are at this moment, so a later colour call affects later
    // vertices only. While compiling they come from the recording, because under GL_COMPILE the
    // current state does not follow the attribute calls.
    if (dv::compiling(c)) {
        const dv::Recording& r = *c.recording;
        std::memcpy(v.normal, r.normal, sizeof v.normal);
        std::memcpy(v.color, r.color.data(), sizeof v.color);
        std::memcpy(v.texcoord, r.texcoord, sizeof v.texcoord);
    } else {
        const dv::CurrentState& cur = c.s.current;
        std::memcpy(v.normal, cur.normal, sizeof v.normal);
        std::memcpy(v.color, cur.color.data(), sizeof v.color);
        std::memcpy(v.texcoord, cur.texcoord, sizeof v.texcoord);
    }
    c.pending.push_back(v);
}

}  // namespace

extern "C" {

void dvCoverAtFirstSample(GLboolean on) {
    // The flag goes into the variant key, which draw_batch works out only when the batch is sent,
    // so the flushed context is asked for before the flag changes.
    current_flushed().cover_at_first_sample = on != GL_FALSE;
}

void dvglBegin(GLenum mode) {
    Context& c = current();
    if (c.inside_begin) {
        c.set_error(GL_INVALID_OPERATION);
        return;
    }
    // GL numbers its ten primitives from 0 with GL_POLYGON last, so one comparison turns away the
    // rest.
    if (mode > GL_POLYGON) {
        c.set_error(GL_INVALID_ENUM);
        return;
    }
    c.inside_begin = true;
    c.begin_mode = mode;
    c.pending.clear();
    // From here to dvglEnd the attribute calls take this pointer instead of looking the context
    // up.
    inside_context = &c;
}

void dvglEnd(void) {
    Context& c = current();
    if (!c.inside_begin) {
        c.set_error(GL_INVALID_OPERATION);
        return;
    }
    c.inside_begin = false;
    // Cleared before anything is drawn or recorded, since the context may change from here on and
    // the attribute calls must look it up again.
    inside_context = nullptr;
    const GLsizei count = static_cast<GLsizei>(c.pending.size());
    if (dv::compiling(c)) {
        dv::Recording& r = *c.recording;
        dv::ListDraw draw{};
        dv::expand_into_list(c.begin_mode, c.s.lighting.shade_model == GL_FLAT, c.pending.data(),
                             count, *r.list, draw);
        // The flags tell draw_list_range whether to read an attribute from the list's vertices or
        // to use the one current at replay, and the last values are what it leaves behind.
        draw.sets_normal = r.normal_set;
        draw.sets_color = r.color_set;
        draw.sets_texcoord = r.texcoord_set;
        std::memcpy(draw.last_normal, r.normal, sizeof draw.last_normal);
        draw.last_color = r.color;
        std::memcpy(draw.last_texcoord, r.texcoord, sizeof draw.last_texcoord);
        if (draw.count > 0) {
            dv::record_list_draw(r, draw);
        }
        if (r.mode == GL_COMPILE) {
            return;
        }
    }
    // Reached both without a list and under compile-and-execute, where the same vertices are
    // recorded and drawn.
    dv::batch_vertices(c, c.begin_mode, c.pending.data(), count);
}

void dvglVertex2i(GLint x, GLint y) {
    add_vertex(static_cast<float>(x), static_cast<float>(y), 0, 1);
}
void dvglVertex2f(GLfloat x, GLfloat y) {
    add_vertex(x, y, 0, 1);
}
void dvglVertex3i(GLint x, GLint y, GLint z) {
    add_vertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1);
}
void dvglVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    add_vertex(x, y, z, 1);
}
void dvglVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    add_vertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1);
}
void dvglVertex3fv(const GLfloat* v) {
    add_vertex(v[0], v[1], v[2], 1);
}
// The only one of the vertex calls that can give a w other than 1, which turns off the box test
// for a recorded triangle piece.
void dvglVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    add_vertex(x, y, z, w);
}
void dvglNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    set_normal(x, y, z);
}
void dvglNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    set_normal(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void dvglNormal3fv(const GLfloat* v) {
    set_normal(v[0], v[1], v[2]);
}
void dvglColor3f(GLfloat r, GLfloat g, GLfloat b) {
    set_color(r, g, b, 1);
}
void dvglColor3fv(const GLfloat* v) {
    set_color(v[0], v[1], v[2], 1);
}
void dvglColor3ub(GLubyte r, GLubyte g, GLubyte b) {
    // Maps 0 to 0.0 and 255 to 1.0; 51 gives 0.2.
    set_color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
void dvglColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    set_color(r, g, b, a);
}
void dvglColor4fv(const GLfloat* v) {
    set_color(v[0], v[1], v[2], v[3]);
}
void dvglTexCoord2f(GLfloat s, GLfloat t) {
    set_texcoord(s, t);
}
void dvglTexCoord2d(GLdouble s, GLdouble t) {
    set_texcoord(static_cast<float>(s), static_cast<float>(t));
}
void dvglTexCoord2fv(const GLfloat* v) {
    set_texcoord(v[0], v[1]);
}

// Goes through the ordinary calls, so a rectangle is recorded, batched and split like any quad and
// takes the current attributes. The corners run counter-clockwise when x1 < x2 and y1 < y2, and
// swapping one pair reverses the winding.
void dvglRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
    dvglBegin(GL_QUADS);
    dvglVertex2f(x1, y1);
    dvglVertex2f(x2, y1);
    dvglVertex2f(x2, y2);
    dvglVertex2f(x1, y2);
    dvglEnd();
}

// ---------------------------------------------------------------- textures, passed on

void dvglGenTextures(GLsizei n, GLuint* textures) {
    current();
    glGenTextures(n, textures);
}

void dvglDeleteTextures(GLsizei n, const GLuint* textures) {
    Context& c = current_flushed();
    for (GLsizei i = 0; i < n; ++i) {
        c.textures.erase(textures[i]);
        // Deleting the bound texture takes the binding back to 0, as GL does itself, and the
        // tracked binding has to follow because variant_key and prepare_es use it.
        if (textures[i] == c.s.texture.binding) {
            c.s.texture.binding = 0;
        }
    }
    glDeleteTextures(n, textures);
}

GLboolean dvglIsTexture(GLuint texture) {
    current();
    return glIsTexture(texture);
}

void dvglBindTexture(GLenum target, GLuint texture) {
    Context& c = current_flushed();
    // When record answers true the call is left to the replay, which runs this same function with
    // the captured arguments.
    if (dv::compiling(c) && dv::record(c, [=]() { dvglBindTexture(target, texture); })) {
        return;
    }
    c.s.texture.binding = texture;
    // emplace leaves an existing entry alone, so binding a texture again keeps what is known about
    // its image, filter and mipmaps.
    c.textures.emplace(texture, Context::TextureInfo{});
    glBindTexture(target, texture);
}

void dvglTexParameteri(GLenum target, GLenum pname, GLint param) {
    Context& c = current_flushed();
    if (dv::compiling(c) && dv::record(c, [=]() { dvglTexParameteri(target, pname, param); })) {
        return;
    }
    // Only the minifying filter is noted, because texture_complete needs it to tell whether
    // mipmaps are required; magnification never reads them.
    if (pname == GL_TEXTURE_MIN_FILTER) {
        c.textures[c.s.texture.binding].min_filter = param;
    }
    // ES has no border colour: GL_CLAMP samples as the edge does.
    glTexParameteri(target, pname, param == GL_CLAMP ? GL_CLAMP_TO_EDGE : param);
}

}  // extern "C"

namespace {

// GL 1.1 also takes a plain number of components as the internal format, hence 1, 2 and 3; 4
// reaches the default. variant_key uses the result to tell GL_RGB from the rest.
GLenum base_format_of(GLint internal_format) {
    switch (internal_format) {
        case 3:
        case GL_RGB:
            return GL_RGB;
        case 1:
        case GL_LUMINANCE:
            return GL_LUMINANCE;
        case 2:
        case GL_LUMINANCE_ALPHA:
            return GL_LUMINANCE_ALPHA;
        case GL_ALPHA:
            return GL_ALPHA;
        default:
            return GL_RGBA;
    }
}

// Bytes a rectangle of client pixels takes under the unpack alignment.
std::size_t image_bytes(const Context& c, GLsizei width, GLsizei height, GLenum format) {
    const int components = format == GL_RGBA              ? 4
                           : format == GL_RGB             ? 3
                           : format == GL_LUMINANCE_ALPHA ? 2
                                                          : 1;
    const int row_pixels = c.unpack_row_length > 0 ? c.unpack_row_length : width;
    const std::size_t a = static_cast<std::size_t>(c.unpack_alignment);
    // Rounds a row up to the alignment: 5 RGB pixels take 15 bytes, and with alignment 4 this
    // gives (15 + 3) / 4 * 4 = 16.
    const std::size_t row = (static_cast<std::size_t>(row_pixels) * components + a - 1) / a * a;
    // The client's pointer refers to the data before any skipping, so the size has to reach past
    // the skipped rows and pixels to the rectangle's end.
    return row * static_cast<std::size_t>(height + c.unpack_skip_rows) +
           static_cast<std::size_t>(c.unpack_skip_pixels * components);
}

}  // namespace

extern "C" {

void dvglTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                    GLsizei height, GLint border, GLenum format, GLenum type,
                    const GLvoid* pixels) {
    Context& c = current_flushed();
    if (dv::compiling(c)) {
        std::shared_ptr<std::vector<unsigned char>> copy;
        // A null pointer asks for storage without contents, so the copy stays null and the replay
        // passes null again. Otherwise the pixels are copied now, because the client may reuse its
        // memory before the list runs. The shared pointer keeps them for as long as the recorded
        // call exists.
        if (pixels != nullptr) {
            const auto* bytes = static_cast<const unsigned char*>(pixels);
            copy = std::make_shared<std::vector<unsigned char>>(
                bytes, bytes + image_bytes(c, width, height, format));
        }
        if (dv::record(c, [=]() {
                dvglTexImage2D(target, level, internal_format, width, height, border, format, type,
                               copy ? copy->data() : nullptr);
            })) {
            return;
        }
    }
    Context::TextureInfo& info = c.textures[c.s.texture.binding];
    // Level 0 decides the base format and whether there is an image at all; an empty one makes the
    // texture unusable to texture_complete. An upload to another level marks the mipmaps as
    // present.
    if (level == 0) {
        info.base_format = base_format_of(internal_format);
        info.has_image = width > 0 && height > 0;
    } else {
        info.has_mipmaps = true;
    }
    // ES takes the client's format as the texture's own.
    glTexImage2D(target, level, static_cast<GLint>(format), width, height, 0, format, type, pixels);
}

void dvglTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                       GLenum format, GLenum type, const GLvoid* pixels) {
    Context& c = current_flushed();
    if (dv::compiling(c)) {
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        auto copy = std::make_shared<std::vector<unsigned char>>(
            bytes, bytes + image_bytes(c, width, height, format));
        if (dv::record(c, [=]() {
                dvglTexSubImage2D(target, level, x, y, width, height, format, type, copy->data());
            })) {
            return;
        }
    }
    // Replacing part of an image changes neither its format nor its size, so the tracked
    // TextureInfo needs no update here.
    glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

}  // extern "C"
