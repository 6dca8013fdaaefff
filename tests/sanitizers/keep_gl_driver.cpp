// Linked into every test program of the sanitized suite. Mesa loads its DRI
// driver, and unloads one it only probed, before the program ends; the leak
// report that runs at exit then shows that driver's frames as "<unknown
// module>", which no suppression can name. Opening the driver once with
// RTLD_NODELETE keeps it mapped, so its leaks carry its name.
#include <dlfcn.h>

#include <initializer_list>

namespace {

// Programs that do not link GL get no driver: loading one would only add
// its own start-up allocations to their leak report.
bool links_gl() {
    for (const char* library : {"libGL.so.1", "libGLX.so.0", "libOpenGL.so.0"}) {
        if (dlopen(library, RTLD_LAZY | RTLD_NOLOAD) != nullptr) {
            return true;
        }
    }
    return false;
}

__attribute__((constructor)) void keep_gl_driver_mapped() {
    // Not finding it is harmless: the report is then only less precise.
    if (links_gl()) {
        dlopen(DRAVELLE_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE);
    }
}

}  // namespace
