// Linked into every test program of the sanitized suite. Mesa loads its DRI
// driver, and unloads one it only probed, before the program ends; the leak
// report that runs at exit then shows that driver's frames as "<unknown
// module>", which no suppression can name. Opening the driver once with
// RTLD_NODELETE keeps it mapped, so its leaks carry its name.
#include <dlfcn.h>

namespace {

__attribute__((constructor)) void keep_gl_driver_mapped() {
    // Not finding it is harmless: the report is then only less precise.
    dlopen(DRAVELLE_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace
