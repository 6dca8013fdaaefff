#include "sim/crash_debris.h"

#include "sim/random.h"

// Static storage: every piece is zero until the first crash.
CrashDebris debris;

namespace {

constexpr double RANDOM_TOP = 32767;  // largest value of random15()
constexpr double SCALE_SPAN = 2.5;    // scale factors run from -1 to 1.5

constexpr double SPARK_STEP = 0.2;     // of the velocity, per tick
constexpr double FRAGMENT_STEP = 0.1;  // fragments fly slower than sparks
constexpr double SPIN_STEP = 10;       // degrees per unit of spin, per tick

// Sparks start pale yellow and lose blue first, then green, then red.
constexpr float SPARK_START_COLOUR[3] = {1, 1, 0.5f};
constexpr double SPARK_FADE[3] = {0.002, 0.01, 0.02};
constexpr float FRAGMENT_COLOUR[3] = {0.7f, 0.7f, 0.7f};

float random_from_minus_one(double span) {
    return static_cast<float>(span * random15() / RANDOM_TOP - 1);
}

}  // namespace

void random_vector(float out[3]) {
    for (int i = 0; i < 3; ++i) {
        out[i] = random_from_minus_one(2);
    }
}

void CrashDebris::start() {
    for (Spark& spark : sparks) {
        for (int i = 0; i < 3; ++i) {
            spark.position[i] = 0;
            spark.colour[i] = SPARK_START_COLOUR[i];
        }
        random_vector(spark.velocity);
    }
    for (Fragment& fragment : fragments) {
        for (int i = 0; i < 3; ++i) {
            fragment.position[i] = 0;
            fragment.angles[i] = 0;
            fragment.colour[i] = FRAGMENT_COLOUR[i];
        }
        for (float& factor : fragment.scale) {
            factor = random_from_minus_one(SCALE_SPAN);
        }
        random_vector(fragment.velocity);
        random_vector(fragment.spin);
    }
}

void CrashDebris::update() {
    for (Spark& spark : sparks) {
        for (int i = 0; i < 3; ++i) {
            spark.position[i] =
                static_cast<float>(spark.position[i] + SPARK_STEP * spark.velocity[i]);
            spark.colour[i] = static_cast<float>(spark.colour[i] - SPARK_FADE[i]);
            if (spark.colour[i] < 0) {
                spark.colour[i] = 0;
            }
        }
    }
    for (Fragment& fragment : fragments) {
        for (int i = 0; i < 3; ++i) {
            fragment.position[i] =
                static_cast<float>(fragment.position[i] + FRAGMENT_STEP * fragment.velocity[i]);
            fragment.angles[i] =
                static_cast<float>(fragment.angles[i] + SPIN_STEP * fragment.spin[i]);
        }
    }
}
