// Natively the layer draws in freeglut's GLX contexts.
#include <GL/glx.h>
#include <dlfcn.h>

// Which context is current, noted as it is made current: glvnd's
// glXGetCurrentContext checks for a fork with a getpid() system call on every
// call (half a microsecond here), and the layer asks on each GL call it takes,
// some 4000 a frame of both windows with everything on. Defined in the
// program, these two are the ones freeglut's calls reach (the program exports
// what its libraries call); each hands on to GLX's own and notes the result.
// Until one has run, the layer asks GLX.
namespace {

thread_local bool noted = false;
thread_local GLXContext noted_context = nullptr;

template <typename Function>
Function glx_own(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void note_current() {
    noted_context = glXGetCurrentContext();
    noted = true;
}

}  // namespace

extern "C" Bool glXMakeContextCurrent(Display* display, GLXDrawable draw, GLXDrawable read,
                                      GLXContext context) {
    static const auto own =
        glx_own<Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext)>("glXMakeContextCurrent");
    const Bool made = own(display, draw, read, context);
    note_current();
    return made;
}

extern "C" Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context) {
    static const auto own = glx_own<Bool (*)(Display*, GLXDrawable, GLXContext)>("glXMakeCurrent");
    const Bool made = own(display, drawable, context);
    note_current();
    return made;
}

namespace dv {

const void* native_current_context() {
    return noted ? noted_context : glXGetCurrentContext();
}

}  // namespace dv
