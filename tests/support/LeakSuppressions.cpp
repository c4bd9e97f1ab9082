// What the leak check of sanitizer builds leaves alone: allocations that Mesa's GL driver
// and EGL keep for the whole process (SDL's offscreen driver on llvmpipe).
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <string>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libEGL_mesa.so\n";
}

namespace {
// EGL unloads the driver when the last window goes, and a leak in an unloaded library has
// no name to match; loaded here for good, the driver keeps its name until the check.
const bool kDriverKept = [] {
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib64/dri/", "/usr/lib/dri/"})
        if (dlopen((std::string(dir) + "swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE)) return true;
    return false;
}();
}  // namespace
#endif
