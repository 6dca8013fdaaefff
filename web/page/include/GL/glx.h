// <GL/glx.h> for the page: the current context is the current canvas's
// WebGL 2 context, and there is no X display or drawable behind it.
#pragma once
#include <emscripten/html5.h>

#include <cstdint>

typedef void* GLXContext;
typedef unsigned long GLXDrawable;
struct _XDisplay;

inline GLXContext glXGetCurrentContext() {
    return reinterpret_cast<GLXContext>(
        static_cast<std::intptr_t>(emscripten_webgl_get_current_context()));
}

inline _XDisplay* glXGetCurrentDisplay() {
    return nullptr;
}

inline GLXDrawable glXGetCurrentDrawable() {
    return 0;
}
