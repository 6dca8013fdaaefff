// The burst of sparks and tumbling fragments that replaces a crashed car2.
#pragma once

constexpr int SPARK_COUNT = 250;
constexpr int FRAGMENT_COUNT = 70;

struct Spark {
    float position[3];
    float velocity[3];
    float colour[3];
};

struct Fragment {
    float position[3];
    float velocity[3];
    float angles[3];  // degrees about x, y, z
    float spin[3];
    float colour[3];
    float scale[3];
};

// Three values in -1..1, one rand() each, x then y then z.
void random_vector(float out[3]);

class CrashDebris {
public:
    void start();           // a fresh burst at the origin of car2's frame
    void update();          // one tick of motion and fading
    void draw(int shadow);  // defined with the drawing code

    Spark sparks[SPARK_COUNT];
    Fragment fragments[FRAGMENT_COUNT];
};

extern CrashDebris debris;
