// The float trigonometry of the whole program, the physics library's included. glibc's and
// the browser build's C libraries round sinf, cosf and the rest differently in the last bit
// (glibc's sinf(0.0081674f) is one ulp off), and the physics steps every rolling ball through
// them, so runs drifted apart between builds. Defined here, these win over the C library's:
// on the desktop the shared physics library binds to the program's own symbols, in the
// browser build they replace the static C library's. Each is the double function rounded
// once to float, which both C libraries agree on.
#include <cmath>

extern "C" {

float sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float tanf(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float asinf(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float acosf(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float atan2f(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
// Compilers turn a sinf and a cosf of one angle into this.
void sincosf(float x, float* s, float* c) {
    *s = sinf(x);
    *c = cosf(x);
}

}
