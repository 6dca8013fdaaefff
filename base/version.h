// The project's version, as CMake knows it; every program's --version line
// is its name and this.
#pragma once

extern const char DRAVELLE_VERSION_TEXT[];
