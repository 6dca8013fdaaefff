#include "app_fixture.h"

#include "app/startup.h"
#include "fake_glut_seam.h"
#include "tests/support/race_reset.h"

void reset_all_globals() {
    // The globals as the program's own initialisers left them, then the
    // start-up's own placing of the cars: what main starts from.
    restore_race_globals();
    init_start_state();
    fake_seam::reset();
}
