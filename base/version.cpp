/*
 * Turns the version macro into one string for other files to link.
 */
#include "base/version.h"

#ifndef DRAVELLE_VERSION
#error "the build passes DRAVELLE_VERSION, the project's version"
#endif

const char DRAVELLE_VERSION_TEXT[] = DRAVELLE_VERSION;
