// Natively the layer draws in freeglut's GLX contexts.
#include <GL/glx.h>

namespace dv {

const void* native_current_context() {
    return glXGetCurrentContext();
}

}  // namespace dv
