// The program's random numbers: rand() reduced to 0..32767, the range the
// simulation is tuned for (glibc's rand() goes far beyond it).
#pragma once

int random15();

// The raw generator that random15 reduces: std::rand unless replaced. Tests
// put in a source of their own to script what the simulation draws; null
// puts std::rand back.
using RandomSource = int (*)();
void set_random_source(RandomSource source);
