// Entry point: the command line, GLUT, the start state, the two windows and
// their callbacks, the pop-up menu and the shadow projection; then the main
// loop.
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/command_line.h"
#include "app/picture_folder.h"
#include "app/replay/race_session.h"
#include "app/startup.h"
#include "app/x_errors.h"
#include "render/scene_passes.h"
#include "sim/random.h"

int main(int argc, char** argv) {
    // glutInit opens the display: help, version and usage errors come first,
    // so that they need none.
    int status = 0;
    if (report_command_line(parse_demo_command_line(argc, argv), stdout, stderr, status)) {
        return status;
    }
    glutInit(&argc, argv);
    install_x_error_handlers();
    // What glutInit leaves of the command line is the demo's own.
    const DemoOptions options = parse_demo_command_line(argc, argv).options;

    // The record and replay files are named from where the demo started, so
    // they are opened before it moves to the pictures folder.
    std::string error;
    unsigned int seed = 0;
    if (!open_race_files(options, static_cast<unsigned int>(std::time(nullptr)), seed, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_USAGE;
    }

    // The pictures are read from the working directory from here on.
    if (!enter_pictures_folder(picture_folder_for(options.pictures_dir, stderr), error)) {
        std::fprintf(stderr, "dravelle: %s\n", error.c_str());
        return EXIT_USAGE;
    }

    glutInitDisplayMode(startup_display_mode());
    init_start_state();
    seed_random(seed);

    create_windows();
    watch_windows_for_destruction();
    glutIdleFunc(race_idle);

    build_shadow_matrix(shadow_matrix, shadow_plane, light_position);

    glutMainLoop();
    return 0;
}
