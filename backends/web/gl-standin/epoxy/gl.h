// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0 with its functions
// linked directly, so the GL code of the window and renderers needs no loader there.
#pragma once

#include <GLES3/gl3.h>

// What libepoxy answers on a GLES context.
inline bool epoxy_is_desktop_gl() { return false; }
