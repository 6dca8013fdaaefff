
#include <cmath>

#include "gfx/glut_api.h"
#include "gfx/shape_drawing.h"
#include "gfx/view_culling.h"
#include "render/context_resources.h"
#include "render/display_lists.h"
#include "render/environment.h"
#include "render/grandstand.h"
#include "render/materials.h"
#include "render/scenery_geometry.h"

namespace {

constexpr GLfloat WALL_GREY[4] = {0.8f, 0.8f, 0.8f, 1};
constexpr GLfloat WINDOW_BLUE[4] = {0.4f, 0.25f, 0.85f, 1};
constexpr GLfloat WINDOW_SPECULAR[4] = {1, 1, 1, 1};
constexpr GLfloat WINDOW_SHININESS = 90;
constexpr GLfloat NO_SPECULAR[4] = {0, 0, 0, 1};

constexpr const char* STONE_FILE = "stone3.rgb";
constexpr const char* SPINNING_SIGN_FILE = "opengl1.rgb";

constexpr double DEGREES = 3.14159265358979323846 / 180;

// The piece draw_scenery_piece is placing, so that its poles can be held to
// boxes of their own: a banner's box is mostly the empty space between them.
const SceneryPiece* piece_being_placed = nullptr;

// Where a pole of the piece being placed stands in the world: its radius,
// 0.05, with as much again to spare.
constexpr float POLE_SPARE = 0.1f;
constexpr float POLE_LENGTH = 3;

Bounds pole_reach(const Vertex& top) {
    const SceneryPiece& piece = *piece_being_placed;
    const double a = piece.turn * DEGREES;
    const float x = piece.at.x + static_cast<float>(top.x * std::cos(a) + top.z * std::sin(a));
    const float z = piece.at.z + static_cast<float>(-top.x * std::sin(a) + top.z * std::cos(a));
    const float y = piece.at.y + top.y;
    return {{x - POLE_SPARE, y - POLE_LENGTH - POLE_SPARE, z - POLE_SPARE},
            {x + POLE_SPARE, y + POLE_SPARE, z + POLE_SPARE}};
}

// The pole cylinder runs along its +z axis; turned about x it hangs from
// `top` straight down to the ground.
template <std::size_t N>
void draw_poles(const Vertex (&tops)[N]) {
    for (const Vertex& top : tops) {
        const GeometryGate gate(piece_being_placed != nullptr && outside_view(pole_reach(top)));
        glPushMatrix();
        glTranslatef(top.x, top.y, top.z);
        glRotatef(90, 1, 0, 0);
        call_pole_list();
        glPopMatrix();
    }
}

// The pane, the one shiny surface of the scene, then its frame and mullions
// in near-white. The material and current colour left behind are what the
// unlit debug corner markers, drawn after the scenery, show in.
void draw_window() {
    set_front_colour(WINDOW_BLUE);
    glMaterialf(GL_FRONT, GL_SHININESS, WINDOW_SHININESS);
    glMaterialfv(GL_FRONT, GL_SPECULAR, WINDOW_SPECULAR);
    draw_face(WINDOW_PANE);

    glMaterialf(GL_FRONT, GL_SHININESS, 0);
    glMaterialfv(GL_FRONT, GL_SPECULAR, NO_SPECULAR);
    set_front_colour(NEAR_WHITE_MATERIAL);
    glColor3f(1, 1, 1);
    draw_polyline(GL_LINE_LOOP, WINDOW_FRAME, WINDOW_NORMAL);
    draw_lines(WINDOW_MULLIONS, WINDOW_NORMAL);
}

}  // namespace

void Environment::draw_scenery(int shadow) {
    glEnable(GL_LIGHTING);
    shadow_mode = shadow ? 1 : 0;

    for (const SceneryPiece& piece : SCENERY_LAYOUT) {
        const GeometryGate gate(outside_view(piece.reach));
        draw_scenery_piece(piece);
    }
}

void Environment::draw_scenery_piece(const SceneryPiece& piece) {
    piece_being_placed = &piece;
    glPushMatrix();
    glTranslatef(piece.at.x, piece.at.y, piece.at.z);
    if (piece.turn != 0) {
        glRotatef(piece.turn, 0, 1, 0);
    }
    switch (piece.kind) {
        case SceneryKind::grandstand:
            draw_grandstand(shadow_mode ? 1 : 0);
            break;
        case SceneryKind::building:
            draw_building(piece.file);
            break;
        case SceneryKind::sign:
            draw_sign(piece.file, piece.board_bottom);
            break;
        case SceneryKind::banner:
            draw_banner(piece.file, piece.two_sided);
            break;
        case SceneryKind::spinning_sign:
            draw_spinning_sign();
            break;
    }
    glPopMatrix();
    piece_being_placed = nullptr;
}

void Environment::draw_building(const char* logo_file) {
    const bool textured = shadow_mode == 0 && buildings_textured == 1;

    if (textured) {
        load_texture(STONE_FILE);
    }
    set_front_colour(shadow_mode ? SHADOW_MATERIAL : WALL_GREY);
    draw_textured_faces(BUILDING_WALLS);
    draw_face(BUILDING_ROOF);

    if (textured) {
        load_texture(logo_file);
        draw_textured_face(LOGO_PANEL);
        glDisable(GL_TEXTURE_2D);
    }
    // The window lies just in front of the wall and casts no shadow of its
    // own; neither does the logo panel.
    if (shadow_mode == 0) {
        draw_window();
    }
}

void Environment::draw_sign(const char* image_file, float board_bottom) {
    set_front_colour(shadow_mode ? SHADOW_MATERIAL : NEAR_WHITE_MATERIAL);
    draw_poles(SIGN_POLE_TOPS);

    const bool textured = shadow_mode == 0 && signs_textured == 1;
    if (textured) {
        load_texture(image_file);
    }
    for (const BoardFace& face : SIGN_FACES) {
        draw_board_face(face, board_bottom, BOARD_TOP);
    }
    if (textured) {
        glDisable(GL_TEXTURE_2D);
    }
}

void Environment::draw_banner(const char* image_file, int two_sided) {
    set_front_colour(shadow_mode ? SHADOW_MATERIAL : NEAR_WHITE_MATERIAL);
    draw_poles(BANNER_POLE_TOPS);

    const bool textured = shadow_mode == 0 && signs_textured != 0;
    if (textured) {
        load_texture(image_file);
    }
    const float bottom = two_sided ? TWO_SIDED_BANNER_BOTTOM : ONE_SIDED_BANNER_BOTTOM;
    draw_board_face(BANNER_FRONT_FACE, bottom, BOARD_TOP);
    if (two_sided) {
        draw_board_face(BANNER_BACK_FACE, bottom, BOARD_TOP);
    }
    if (textured) {
        glDisable(GL_TEXTURE_2D);
    }
}

void Environment::draw_spinning_sign() {
    glPushMatrix();
    glRotatef(spin_angle, 0, 1, 0);
    set_front_colour(shadow_mode ? SHADOW_MATERIAL : NEAR_WHITE_MATERIAL);
    draw_polyline(GL_LINE_STRIP, SPINNING_FRAME, SPINNING_FRAME_NORMAL);

    // Each face binds the picture itself; the test for 1 and the test for
    // nonzero agree while the toggle holds 0 or 1.
    if (shadow_mode == 0 && signs_textured == 1) {
        load_texture(SPINNING_SIGN_FILE);
    }
    draw_textured_face(SPINNING_PANEL_FACES[0]);
    if (shadow_mode == 0 && signs_textured != 0) {
        load_texture(SPINNING_SIGN_FILE);
    }
    draw_textured_face(SPINNING_PANEL_FACES[1]);
    glPopMatrix();
    if (shadow_mode == 0 && signs_textured != 0) {
        glDisable(GL_TEXTURE_2D);
    }

    // The cone stands still under the turning panel, its apex up.
    call_scenery_list(SceneryList::spin_cone, [] {
        glPushMatrix();
        glRotatef(-90, 1, 0, 0);
        if (!geometry_skipped()) {
            glutSolidCone(SPIN_CONE_RADIUS, SPIN_CONE_HEIGHT, SPIN_CONE_SUBDIVISIONS,
                          SPIN_CONE_SUBDIVISIONS);
        }
        glPopMatrix();
    });
}
