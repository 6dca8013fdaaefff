// Entry point: the command line, GLUT, the start state, the two windows and
// their callbacks, the pop-up menu and the shadow projection; then the main
// loop.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/command_line.h"
#include "app/picture_folder.h"
#include "app/replay/race_session.h"
#include "app/startup.h"
#include "app/window_identity.h"
#include "app/x_errors.h"
#include "app/x_options.h"
#include "gfx/glut_api.h"
#include "render/scene_passes.h"
#include "sim/random.h"

int main(int argc, char** argv) {
    // glutInit opens the display: help, version, usage errors and the files
    // named on the command line come first, so that they need none.
    int status = 0;
    const DemoCommandLine command_line = parse_demo_command_line(argc, argv);
    if (report_command_line(command_line, stdout, stderr, status)) {
        return status;
    }
    const DemoOptions& options = command_line.options;

    // The record and replay files are named from where the demo started, so
    // the demo moves to the pictures folder only once both are open. The
    // recording, which empties its file, is opened once the display is known.
    std::string error;
    unsigned int seed = 0;
    if (!open_replay_file(options, static_cast<unsigned int>(std::time(nullptr)), seed, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_USAGE;
    }
    std::string no_pictures;
    const std::string pictures = picture_folder_for(options.pictures_dir, no_pictures);
    int pictures_folder = -1;
    if (!open_pictures_folder(pictures, pictures_folder, error)) {
        std::fprintf(stderr, "dravelle: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    // freeglut would end the program with a message of its own.
    if (!check_x_display(options.x_display, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_FAILED;  // the X display cannot be opened
    }
    if (!no_pictures.empty()) {
        std::fprintf(stderr, "%s\n", no_pictures.c_str());
    }
    if (!open_record_file(options, seed, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return EXIT_USAGE;
    }
    // The pictures are read from the working directory from here on.
    if (!enter_pictures_folder(pictures_folder, pictures, error)) {
        std::fprintf(stderr, "dravelle: %s\n", error.c_str());
        return EXIT_USAGE;
    }

    take_own_x_options(argc, argv);
    glutInit(&argc, argv);
    install_x_error_handlers();

    start_race(
        seed, options.geometry.empty()
                  ? MAIN_WINDOW_GEOMETRY
                  : apply_window_geometry(options.geometry, MAIN_WINDOW_GEOMETRY,
                                          glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)));
    name_windows();
    if (options.iconic) {
        iconify_windows();
    }
    watch_windows_for_destruction();
    glutIdleFunc(race_idle);

    glutMainLoop();
    return 0;
}
