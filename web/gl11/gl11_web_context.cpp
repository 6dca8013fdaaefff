// On the web each canvas has its own WebGL 2 context.
#include <emscripten/html5.h>

namespace dv {

const void* native_current_context() {
    return reinterpret_cast<const void*>(emscripten_webgl_get_current_context());
}

}  // namespace dv
