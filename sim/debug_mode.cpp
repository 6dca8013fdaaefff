/*
 * Holds the program's single debug switch, which starts switched off.
 */
#include "sim/debug_mode.h"

int debug_mode = 0;
