// dravelle-sgiconv: converts a PNG picture to an SGI image file and back
// (converter.h).
#include "tools/sgiconv/converter.h"

int main(int argc, char** argv) {
    return run_sgiconv(argc, argv);
}
