// <GL/glx.h> for the page: what the drawing code asks of GLX, the current
// context, is the current canvas's WebGL 2 context.
#pragma once
#include <emscripten/html5.h>

#include <cstdint>

typedef void* GLXContext;

inline GLXContext glXGetCurrentContext() {
    return reinterpret_cast<GLXContext>(
        static_cast<std::intptr_t>(emscripten_webgl_get_current_context()));
}
