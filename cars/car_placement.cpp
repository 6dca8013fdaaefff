#include "cars/car_placement.h"

#include <GL/gl.h>

#include "sim/car1_path.h"

void place_car1() {
    const Car1Placement placement = settle_car1();
    if (placement.placement_case == 0) {
        return;
    }
    glTranslatef(placement.first[0], placement.first[1], placement.first[2]);
    if (placement.has_rotation) {
        glRotatef(placement.angle, 0, 1, 0);
    }
    if (placement.has_second) {
        glTranslatef(placement.second[0], placement.second[1], placement.second[2]);
    }
}
