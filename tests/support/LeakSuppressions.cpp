// Leaks that belong to system libraries, not to the game. The sanitizers read these by
// themselves, so plain runs of the test binary and ctest agree. Keep each entry narrow.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __asan_default_options();

extern "C" const char* __lsan_default_suppressions() {
    // Mesa's software GL driver, loaded through its EGL, keeps a once-made table it never frees.
    return "leak:libEGL_mesa.so\n";
}

extern "C" const char* __asan_default_options() {
    // That driver has no frame pointers: only the full unwinder sees EGL under its allocations.
    return "fast_unwind_on_malloc=0";
}
