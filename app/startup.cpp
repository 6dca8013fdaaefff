#include "app/startup.h"

#include "app/display.h"
#include "app/input.h"
#include "app/menu.h"
#include "app/menu_window.h"
#include "app/replay/race_session.h"
#include "app/shell_state.h"
#include "gfx/glut_api.h"
#include "render/scene_passes.h"
#include "sim/car_state.h"
#include "sim/random.h"

namespace {

constexpr unsigned int DISPLAY_MODE =
    GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_STENCIL | GLUT_MULTISAMPLE;
static_assert(DISPLAY_MODE == 178, "double, RGBA, depth, stencil, multisample");

constexpr char DRIVER_WINDOW_TITLE[] = "Driver View";
constexpr WindowGeometry DRIVER_WINDOW_GEOMETRY = {300, 300, 620, 300};
constexpr char MAIN_WINDOW_TITLE[] = "Dravelle Simulation";

int create_window(const char* title, const WindowGeometry& geometry) {
    glutInitWindowSize(geometry.width, geometry.height);
    glutInitWindowPosition(geometry.x, geometry.y);
    return glutCreateWindow(title);
}

}  // namespace

unsigned int startup_display_mode() {
    return DISPLAY_MODE;
}

void init_start_state() {
    // Issued before any window exists, so no context receives them: both
    // windows keep GL's initial state, and the fog set-up clears per frame.
    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_SMOOTH);
    const GLfloat global_ambient[] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global_ambient);

    car1.pos_x = CAR1_START_X;
    car1.pos_z = 0;
    car1.turn_angle = 0;
    car1.heading = 0;
    car1.camera_target = 0;
    car1.camera_mount = 0;

    car2.pos_x = CAR2_START_X;
    car2.pos_z = 0;
    car2.turn_angle = 0;
    car2.heading = 0;
    car2.camera_target = 0;
    car2.camera_mount = 0;
}

void create_windows(const WindowGeometry& main_geometry) {
    // The driver window takes no input and has no menu.
    // Every callback goes through the race session, which records it or,
    // during a replay, stands in for it.
    driver_window = create_window(DRIVER_WINDOW_TITLE, DRIVER_WINDOW_GEOMETRY);
    glutDisplayFunc(race_display);
    glutReshapeFunc(race_reshape);

    main_window = create_window(MAIN_WINDOW_TITLE, main_geometry);
    glutDisplayFunc(race_display);
    glutReshapeFunc(race_reshape);
    glutMotionFunc(race_mouse_motion);
    glutKeyboardFunc(race_key);
    glutSpecialFunc(race_special_key);

    // The main window is current, so the menu belongs to it.
    glutCreateMenu(race_menu);
    for (const MenuEntry& entry : MENU_ENTRIES) {
        glutAddMenuEntry(entry.label, entry.value);
    }
    glutAttachMenu(GLUT_RIGHT_BUTTON);
    prepare_menu_window();
}

void start_race(unsigned int seed, const WindowGeometry& main_geometry) {
    glutInitDisplayMode(startup_display_mode());
    init_start_state();
    seed_random(seed);
    create_windows(main_geometry);
    build_shadow_matrix(shadow_matrix, shadow_plane, light_position);
}
