// Entry point: GLUT, the start state, the two windows and their callbacks, the
// pop-up menu and the shadow projection; then the main loop.
#include <GL/glut.h>

#include <cstdlib>
#include <ctime>

#include "app/simulation_tick.h"
#include "app/startup.h"
#include "render/scene_passes.h"

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(startup_display_mode());
    init_start_state();
    std::srand(static_cast<unsigned int>(std::time(nullptr)));

    create_windows();
    glutIdleFunc(simulation_tick);

    build_shadow_matrix(shadow_matrix, shadow_plane, light_position);

    glutMainLoop();
    return 0;
}
