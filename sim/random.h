// The program's random numbers: rand() reduced to 0..32767, the range the
// simulation is tuned for (glibc's rand() goes far beyond it).
#pragma once

int random15();
