// The floor of the scene: the oval track, unlit in the caller's colour or in
// gravel, with its start/finish strip, and the lit grass field around it.

#include "gfx/gl_api.h"
#include "gfx/shape_drawing.h"
#include "gfx/view_culling.h"
#include "render/display_lists.h"
#include "render/environment.h"

namespace {

constexpr const char* GRAVEL_FILE = "gravel1.rgb";
constexpr const char* GRASS_FILE = "grass2.rgb";

constexpr GLfloat TRACK_Y = -0.015f;
constexpr GLfloat STRIP_Y = -0.005f;  // local, over the track by 0.01
constexpr GLfloat GROUND_Y = -0.03f;
constexpr GLfloat LAY_FLAT = -90;  // about x: the xy drawing plane onto the floor, y to -z

constexpr GLfloat GROUND_MATERIAL[4] = {0.1f, 0.6f, 0.2f, 0.6f};

// Each piece is drawn in the xy plane and laid flat by LAY_FLAT after its
// own translation and turn about y. The ends are the half annulus of
// TRACK_END_LIST; the straights are rectangles given by two corners.
enum class PieceShape { end, straight };

// `reach` is where the piece lies in the world, for the view test.
struct TrackPiece {
    PieceShape shape;
    GLfloat x, z;    // translation, at TRACK_Y
    GLfloat turn_y;  // degrees about y, before laying flat
    GLfloat x1, y1, x2, y2;
    Bounds reach;
};

// The track's level, with room for rounding either way.
constexpr float TRACK_LOW = TRACK_Y - 0.01f;
constexpr float TRACK_HIGH = TRACK_Y + 0.01f;
// clang-format off
constexpr TrackPiece TRACK_PIECES[] = {
    {PieceShape::end, 0, -8, 0, 0, 0, 0, 0,
     {{-6.05f, TRACK_LOW, -14.05f}, {6.05f, TRACK_HIGH, -7.95f}}},
    {PieceShape::end, 0, 8, 180, 0, 0, 0, 0,
     {{-6.05f, TRACK_LOW, 7.95f}, {6.05f, TRACK_HIGH, 14.05f}}},
    {PieceShape::straight, -4, 0, 0, -2, 8, 1, -8,
     {{-6.05f, TRACK_LOW, -8.05f}, {-2.95f, TRACK_HIGH, 8.05f}}},
    {PieceShape::straight, 4, 0, 0, -1, 8, 2, -8,
     {{2.95f, TRACK_LOW, -8.05f}, {6.05f, TRACK_HIGH, 8.05f}}},
};
// clang-format on

// Across the +x straight between z = -1.5 and -0.5, centred on (4.5, -1):
// s grows towards +x and t towards -z, one checker image over the strip. It
// is drawn unlit; the normal only says it lies flat.
constexpr GLfloat STRIP_X = 4.5f;
constexpr GLfloat STRIP_Z = -1;
constexpr TexturedFace STRIP_FACE = {{0, 1, 0},
                                     {{{0, 0}, {-1.5f, STRIP_Y, 0.5f}},
                                      {{0, 1}, {-1.5f, STRIP_Y, -0.5f}},
                                      {{1, 1}, {1.5f, STRIP_Y, -0.5f}},
                                      {{1, 0}, {1.5f, STRIP_Y, 0.5f}}}};

// The grass field, lit as the level surface it is whatever was drawn before
// it; the grass image repeats 8 times each way.
constexpr TexturedFace GROUND_FACE = {{0, 1, 0},
                                      {{{0, 0}, {-7, GROUND_Y, 15}},
                                       {{0, 8}, {-7, GROUND_Y, -15}},
                                       {{8, 8}, {11, GROUND_Y, -15}},
                                       {{8, 0}, {11, GROUND_Y, 15}}}};

void set_decal_texturing() {
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
}

void draw_track_piece(const TrackPiece& piece) {
    const GeometryGate gate(outside_view(piece.reach));
    glPushMatrix();
    glTranslatef(piece.x, TRACK_Y, piece.z);
    if (piece.turn_y != 0) {
        glRotatef(piece.turn_y, 0, 1, 0);
    }
    glRotatef(LAY_FLAT, 1, 0, 0);
    glNormal3f(0, 1, 0);
    if (piece.shape == PieceShape::end) {
        call_track_end_list();
    } else if (!geometry_skipped()) {
        glRectf(piece.x1, piece.y1, piece.x2, piece.y2);
    }
    glPopMatrix();
}

}  // namespace

void Environment::draw_track() {
    glDisable(GL_LIGHTING);

    // Gravel: object-linear coordinates with GL's default planes give s = x
    // and t = y of every vertex as drawn, one repeat per unit on every piece.
    if (track_textured == 1) {
        gravel_texture_id = bind_picture_texture(GRAVEL_FILE);
        set_decal_texturing();
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }

    for (const TrackPiece& piece : TRACK_PIECES) {
        draw_track_piece(piece);
    }

    // Start/finish strip, in the caller's alpha like the rest of the track.
    if (track_textured == 1) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        texture_id = bind_checker();
        set_decal_texturing();
        glPushMatrix();
        glTranslatef(STRIP_X, 0, STRIP_Z);
        draw_textured_face(STRIP_FACE);
        glPopMatrix();
        glDisable(GL_TEXTURE_2D);
    }

    glEnable(GL_LIGHTING);
}

void Environment::draw_ground() {
    if (surface_textured == 1) {
        load_texture(GRASS_FILE);
    }
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, GROUND_MATERIAL);
    draw_textured_face(GROUND_FACE);
    if (surface_textured == 1) {
        glDisable(GL_TEXTURE_2D);
    }
}
