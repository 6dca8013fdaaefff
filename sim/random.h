// The program's random numbers: glibc's rand() sequence on every C library,
// reduced to 0..32767, the range the simulation is tuned for (glibc's rand()
// goes far beyond it).
#pragma once

// srand for the race: the same seed gives the same race in every build.
void seed_random(unsigned int seed);

int random15();

// The raw generator that random15 reduces: the race's own glibc-sequence
// generator unless replaced. Tests put in a source of their own to script
// what the simulation draws; null puts the race's generator back.
using RandomSource = int (*)();
void set_random_source(RandomSource source);
