/*
 * Supplies the GLSL source for the scene and its backdrop as C strings, plus the preprocessor
 * lines that turn the one big scene source into a particular variant. The scene's fragment text
 * holds many main functions behind #if blocks, so a program is made from one Defines result placed
 * ahead of the shared vertex and fragment texts. Instance rows, tint and parameters enter the
 * vertex stage, which works out object-space positions, scale and rotation that the fragment mains
 * use to draw their patterns in metres. The std140 Frame block feeds both stages and the backdrop,
 * and colours are squared on the way in and square-rooted on the way out so that light adds up
 * linearly.
 */
#include "SceneShaders.h"

namespace engine {

namespace scene_shaders {

namespace {

// Shared by every stage: the per-frame block.
#define FRAME_BLOCK                                                                   \
    "layout(std140) uniform Frame {\n"                                                \
    "    mat4 uViewProj;\n"                                                           \
    "    mat4 uGroundToWorld;\n"                                                      \
    "    mat4 uWorldToGround;\n"                                                      \
    "    vec4 uEye;        // camera position; w: game seconds\n"                     \
    "    vec4 uCamRight;   // w: 1 when a board is in the scene\n"                    \
    "    vec4 uCamUp;\n"                                                              \
    "    vec4 uCamForward;\n"                                                         \
    "    vec4 uSun;        // towards the sun, world; w: strength\n"                  \
    "    vec4 uSunGround;  // towards the sun, board space\n"                         \
    "    vec4 uSpot;       // flash light: centre x, z, radius, on\n"                 \
    "    vec4 uBoard;      // the board's colour\n"                                   \
    "    vec4 uBackTop;    // w: how fast the backdrop's bands repeat\n"              \
    "    vec4 uBackBottom; // w: 1 when there is no camera\n"                         \
    "    vec4 uWoodArea;   // the baked board: min x, min z, 1 / width, 1 / depth\n"   \
    "};\n"

// The Frame block is three mat4 and eleven vec4, 368 bytes in std140, so uEye starts at byte 192;
// whatever fills the buffer must keep this order. The instance rows hold a 3x4 matrix with the
// translation in w. After the transpose, the columns of m are the object's axes, so their lengths
// are the scale, and 1e-5 keeps a flattened axis from dividing by zero. Normals are divided by s
// squared because m multiplies by s again: a scale of 2 gives 2 / 4 = 1 / 2, the inverse scale a
// normal needs. This holds while the axes stay perpendicular.
const char* kVertex = FRAME_BLOCK R"GLSL(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;        // object space in metres: scaled, not rotated
out vec3 vLocalNormal;
out vec3 vLocalView;    // eye to point, object axes, metres
out vec4 vExtra;        // xy: where the board's baked grain is, z: height over the board, w: mesh v
out vec3 vLight;        // light on flat faces, worked out once per vertex
out vec4 vColor;
flat out vec4 vTint;
flat out vec4 vParams;
flat out vec3 vScale;
flat out mat3 vRot;

void main() {
    mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    vec3 s = max(vec3(length(m[0]), length(m[1]), length(m[2])), vec3(1e-5));
    mat3 rot = mat3(m[0] / s.x, m[1] / s.y, m[2] / s.z);
    vec3 origin = vec3(iRow0.w, iRow1.w, iRow2.w);
    vec3 world = m * aPos + origin;
#ifdef BILLBOARD
    if (iParams.w < 0.5) {
        // Facing the camera, turned by params.y, pulled params.z towards the eye.
        float c = cos(iParams.y), sn = sin(iParams.y);
        vec2 q = vec2(c * aPos.x - sn * aPos.z, sn * aPos.x + c * aPos.z) * s.xz;
        world = origin + uCamRight.xyz * q.x + uCamUp.xyz * q.y + normalize(uEye.xyz - origin) * iParams.z;
    }
#endif
#ifdef PLANAR_SHADOW
    // Squashed onto the board along the sunlight.
    vec3 g = (uWorldToGround * vec4(world, 1.0)).xyz;
    g.y = max(g.y, 0.0);
    g.xz -= uSunGround.xz / max(uSunGround.y, 0.2) * g.y;
    g.y = 0.012;
    world = (uGroundToWorld * vec4(g, 1.0)).xyz;
#endif
    vWorld = world;
    vNormal = m * (aNormal / (s * s));
    vLocal = aPos * s;
    vLocalNormal = aNormal;
    vLocalView = transpose(rot) * (world - uEye.xyz);
    vec3 ground = (uWorldToGround * vec4(world, 1.0)).xyz;
    vec2 grain = ground.xz;
#ifdef S_WALL
    // Walls take their grain from the middle of a plank, along their length.
    vec3 q = aPos * s;
    grain = vec2((q.x + q.y) * 0.5, q.z * 0.6 + fract(origin.x * 0.37 + origin.z * 0.61) * 6.0);
#endif
    vExtra = vec4((grain - uWoodArea.xy) * uWoodArea.zw, ground.y, aUv.y);
    vec3 nw = normalize(m * (aNormal / (s * s)));
    vLight = mix(vec3(0.12, 0.09, 0.07), vec3(0.24, 0.25, 0.29), nw.y * 0.5 + 0.5)
           + vec3(1.0, 0.94, 0.84) * uSun.w * max(dot(nw, uSun.xyz), 0.0);
#ifdef S_WALL
    // The stain that turns the board's (deepened) grain into the wall's colour.
    vLight = pow(iColor.rgb / max(uBoard.rgb, vec3(0.02)), vec3(2.7));
#endif
    vColor = aColor;
    vTint = iColor;
    vParams = iParams;
    vScale = s;
    vRot = rot;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)GLSL";

const char* kFragment = FRAME_BLOCK R"GLSL(
// The bake reads none of the scene's inputs (a GLES linker insists on that).
#ifndef BAKE_WOOD
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vLocalView;
in vec4 vExtra;
in vec3 vLight;
in vec4 vColor;
flat in vec4 vTint;
flat in vec4 vParams;
flat in vec3 vScale;
flat in mat3 vRot;
#endif

layout(location = 0) out vec4 oColor;

// ---- noise: integer hashes, so every GPU draws the same grain
float hashCell(uvec2 u) {
    uint h = (u.x * 0x8da6b343u) ^ (u.y * 0xd8163841u);
    h ^= h >> 15; h *= 0x2c1b3c6du; h ^= h >> 12;
    return float(h >> 8) * (1.0 / 16777216.0);
}
float hash2(vec2 i) { return hashCell(uvec2(ivec2(floor(i)) + ivec2(65536))); }
float vnoise(vec2 p) {
    vec2 fl = floor(p), f = p - fl;
    uvec2 u = uvec2(ivec2(fl) + ivec2(65536));
    float a = hashCell(u), b = hashCell(u + uvec2(1u, 0u));
    float c = hashCell(u + uvec2(0u, 1u)), d = hashCell(u + uvec2(1u, 1u));
    vec2 w = f * f * (3.0 - 2.0 * f);
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}
// A fixed dither against banding in soft gradients.
float dither() { return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5; }

// ---- colour: material colours are display values; light is added up linearly
vec3 toLinear(vec3 c) { return c * c; }
vec4 finish(vec3 c, float alpha) {
    // Linear up to 0.8, then a soft shoulder towards 1.
    vec3 over = max(c - vec3(0.8), vec3(0.0));
    c = min(max(c, vec3(0.0)), vec3(0.8)) + over / (vec3(1.0) + 5.0 * over);
    return vec4(sqrt(c) + dither() * (1.5 / 255.0), alpha);
}

// ---- light
vec3 sunColor() { return vec3(1.0, 0.94, 0.84) * uSun.w; }
vec3 ambient(vec3 n) {
    return mix(vec3(0.12, 0.09, 0.07), vec3(0.24, 0.25, 0.29), n.y * 0.5 + 0.5);
}
// A studio: bright sky, a warm horizon, a soft box towards the sun, the board below.
vec3 env(vec3 d) {
    vec3 sky = mix(vec3(0.95, 0.88, 0.78), vec3(0.50, 0.64, 0.90), smoothstep(0.0, 0.9, d.y));
    vec3 below = toLinear(uBoard.rgb) * 0.35;
    vec3 c = mix(below, sky, smoothstep(-0.2, 0.08, d.y));
    float box = smoothstep(0.86, 0.96, dot(d, uSun.xyz));
    float fill = smoothstep(0.9, 0.98, dot(d, normalize(vec3(0.75, 0.45, 0.2))));
    return c + vec3(box * 3.2 + fill * 0.8);
}
float fresnel(vec3 n, vec3 v, float f0) { return f0 + (1.0 - f0) * pow(1.0 - max(dot(n, v), 0.0), 5.0); }
vec3 lit(vec3 albedo, vec3 n, vec3 v, float specular, float shininess) {
    float ndl = max(dot(n, uSun.xyz), 0.0);
    vec3 h = normalize(uSun.xyz + v);
    float shine = pow(max(dot(n, h), 0.0), shininess) * specular * (shininess + 8.0) / 25.0;
    return albedo * (ambient(n) + sunColor() * ndl) + sunColor() * shine * ndl;
}
#ifndef BAKE_WOOD
// The dark of a flash-light level, with its pool of light.
float flash(vec3 world) {
    if (uSpot.w < 0.5) return 1.0;
    float d = length(world.xz - uSpot.xy);
    return mix(0.07, 1.0, 1.0 - smoothstep(uSpot.z * 0.45, uSpot.z, d));
}
// The board's grain, baked once per board from woodBoard below.
uniform sampler2D uWood;
vec3 bakedWood() {
    vec3 c = texture(uWood, vExtra.xy).rgb;
    return c * c;
}
// Things below the board's surface fade into its dark, seen down a hole; beside the board,
// where a ball that rolled off falls, they stay in the light.
float sunk() {
    if (uCamRight.w < 0.5) return 1.0;
    vec2 beyond = max(max(-vExtra.xy, vExtra.xy - 1.0), 0.0) / max(uWoodArea.zw, vec2(1e-4));
    float beside = smoothstep(0.0, 0.05, max(beyond.x, beyond.y));
    return mix(exp(min(vExtra.z, 0.0) * 3.5), 1.0, beside);
}
vec3 viewDir() { return normalize(uEye.xyz - vWorld); }

#endif

// Rounded edges on a box face: the normal bends towards the edges nearest the point.
vec3 bevel(vec3 nLocal, vec3 q, vec3 halfSize, float width) {
    vec3 e = halfSize - abs(q);
    vec3 off = (1.0 - smoothstep(0.0, width, e)) * sign(q) * (1.0 - step(0.5, abs(nLocal)));
    return normalize(nLocal + off * 0.85);
}

// ---- wood
// Planks along z with their seams, flat-sawn grain and fibre; p in board metres.
vec3 woodBoard(vec2 p, vec3 base) {
    const float plankW = 1.5, plankL = 9.0;
    float px = p.x / plankW + 0.5;
    float plank = floor(px), fx = fract(px);
    float ph = hash2(vec2(plank, 7.0));
    float pz = p.y / plankL + ph;
    float seg = floor(pz), fz = fract(pz);
    float sh = hash2(vec2(plank * 3.0 + 1.0, seg));
    // Flat-sawn grain: growth rings cut at a slant show as bands that wander along the plank.
    vec2 q = vec2(fx * plankW, p.y);
    float wobble = vnoise(vec2(q.x * 1.4 + sh * 17.0, q.y * 0.3)) * 1.2 + vnoise(vec2(q.x * 4.0, q.y * 1.1)) * 0.3;
    float arch = (q.x - plankW * (0.3 + 0.4 * sh)) * (q.x - plankW * (0.3 + 0.4 * sh)) * 2.0;
    float r = fract(arch + q.x * 4.0 + wobble + sh * 3.0);
    float late = smoothstep(0.45, 0.7, r) * (1.0 - smoothstep(0.78, 1.0, r));
    float fibre = vnoise(vec2(q.x * 34.0, q.y * 1.4 + sh * 40.0));
    vec3 c = base * mix(vec3(0.92, 0.9, 0.88), vec3(1.06, 1.03, 1.0), sh);
    c = mix(c, c * vec3(0.66, 0.55, 0.45), late * 0.7);
    c *= 0.94 + 0.1 * fibre;
    vec2 edge = vec2(min(fx, 1.0 - fx) * plankW, min(fz, 1.0 - fz) * plankL);
    vec2 w = fwidth(p) * 1.5;
    float seam = smoothstep(0.001, 0.004 + w.x, edge.x) * smoothstep(0.001, 0.004 + w.y, edge.y);
    c *= mix(0.7, 1.0, seam);
    float grey = dot(c, vec3(0.3, 0.59, 0.11));
    return max(mix(vec3(grey), c, 1.2), vec3(0.0));
}
#if defined(BAKE_WOOD)
// Board coordinates across the texture; stored as display values (square roots).
in vec2 vUv;
uniform vec4 uBakeArea;   // min x, min z, max x, max z
uniform vec4 uBakeColor;
void main() {
    vec2 p = mix(uBakeArea.xy, uBakeArea.zw, vUv);
    // Oiled wood: a little deeper and richer than the colour it is given.
    vec3 base = pow(uBakeColor.rgb, vec3(1.35));
    oColor = vec4(sqrt(woodBoard(p, toLinear(base))), 1.0);
}
#endif

#if defined(S_WOOD)
// The board covers most of the picture: one texture read, light from the vertices.
void main() {
    vec3 albedo = bakedWood() * (vLocalNormal.y > 0.5 ? 1.0 : 0.62);
    // A studio light: the middle of the board a touch brighter than its ends.
    vec2 spread = vLocal.xz / max(vScale.xz * 0.5, vec2(0.5));
    albedo *= 1.06 - 0.16 * smoothstep(0.2, 1.1, length(spread * vec2(0.8, 1.0)));
    oColor = finish(albedo * vLight * flash(vWorld), 1.0);
}
#endif

#if defined(S_HOLE)
void main() {
    float R = 0.5 * vScale.x;
    vec2 p = vLocal.xz;
    float r = length(p);
    float kind = vParams.x;
    float time = uEye.w;
    vec3 tint = toLinear(vTint.rgb);
    vec3 v = viewDir();
    // The target's own light: its colour at full strength.
    vec3 glow = tint / max(max(tint.r, max(tint.g, tint.b)), 0.05);
    float rimEnd = R * 1.13;
    float reach = kind > 0.5 && kind < 1.5 ? R * 1.6 : rimEnd;
    if (r > reach) discard;
    float depthOut = gl_FragCoord.z;
    vec3 c;
    // The target's own light, which the dark of a flash-light level does not swallow.
    vec3 shine = vec3(0.0);
    if (r < R) {
        // Where the view ray meets the shaft's far wall (or the cup's floor).
        vec3 d = normalize(vLocalView);
        vec2 dxz = d.xz;
        float a = max(dot(dxz, dxz), 1e-6), b = dot(p, dxz), cc = dot(p, p) - R * R;
        float t = (-b + sqrt(max(b * b - a * cc, 0.0))) / a;
        float fall = max(-d.y, 1e-3);
        float floorDepth = kind > 1.5 ? 0.34 : 2.0;
        float depth = t * fall;
        bool onFloor = depth > floorDepth;
        if (onFloor) { t = floorDepth / fall; depth = floorDepth; }
        vec3 hit = vec3(p.x, 0.0, p.y) + d * t;
        vec3 sunLocal = transpose(vRot) * uSun.xyz;
        vec3 wallN = onFloor ? vec3(0.0, 1.0, 0.0) : vec3(-hit.x / R, 0.0, -hit.z / R);
        float ndl = max(dot(wallN, sunLocal), 0.0);
        // The sun only reaches the top of the shaft; lower down it is the dark of the board.
        float reachSun = onFloor ? 0.25 : exp(-depth * 9.0);
        if (kind < 0.5) {
            vec3 side = toLinear(uBoard.rgb) * 0.55;
            c = side * (ambient(wallN) * 0.6 + sunColor() * ndl * reachSun) * exp(-depth * 5.0);
        } else if (kind < 1.5) {
            // A target: light rises from the bottom, pulsing gently.
            float pulse = 0.8 + 0.2 * sin(time * 3.0);
            vec3 side = toLinear(uBoard.rgb) * 0.5;
            c = side * (ambient(wallN) * 0.5 + sunColor() * ndl * reachSun) * exp(-depth * 6.0);
            shine = glow * (0.15 + 1.4 * smoothstep(0.05, 1.2, depth)) * pulse * exp(-max(depth - 1.3, 0.0) * 3.0);
        } else {
            vec3 side = mix(toLinear(uBoard.rgb) * 0.5, tint, onFloor ? 0.8 : 0.4);
            c = side * (ambient(wallN) * 0.8 + sunColor() * ndl * (onFloor ? 0.6 : reachSun)) * exp(-depth * 1.6);
        }
        vec3 worldHit = vWorld + normalize(vWorld - uEye.xyz) * t;
        vec4 clip = uViewProj * vec4(worldHit, 1.0);
        depthOut = clamp(clip.z / clip.w * 0.5 + 0.5, 0.0, 1.0);
    } else if (r < rimEnd) {
        // The rim rounds down into the shaft.
        float k = (r - R) / (rimEnd - R);
        vec3 nl = normalize(vec3(-p.x / r * (1.0 - k) * 1.6, 1.0, -p.y / r * (1.0 - k) * 1.6));
        vec3 n = normalize(vRot * nl);
        if (kind < 0.5) {
            vec3 wood = bakedWood();
            c = lit(wood * mix(0.55, 1.0, k), n, v, 0.15, 30.0);
        } else {
            vec3 ring = kind < 1.5 ? mix(tint, glow, 0.4) : tint;
            c = lit(ring, n, v, 0.6, 60.0);
            if (kind < 1.5) shine = glow * 0.25 * (0.8 + 0.2 * sin(time * 3.0));
        }
    } else {
        // The target's halo on the board round it.
        float k = (r - rimEnd) / (reach - rimEnd);
        float pulse = 0.75 + 0.25 * sin(time * 3.0 - k * 4.0);
        vec3 wood = bakedWood();
        c = lit(wood, normalize(vRot * vec3(0.0, 1.0, 0.0)), v, 0.07, 20.0);
        shine = glow * pow(1.0 - k, 2.0) * 0.35 * pulse;
    }
    gl_FragDepth = depthOut;
    float dark = flash(vWorld);
    // In the dark the halo reaches a little further, so the goal is found from afar.
    if (dark < 0.999 && kind > 0.5 && kind < 1.5 && r > rimEnd) shine *= 1.6;
    oColor = finish(c * dark + shine, 1.0);
}
#endif

#if defined(S_WALL)
void main() {
    vec3 halfSize = vScale * 0.5;
    vec3 nl = bevel(vLocalNormal, vLocal, halfSize, 0.045);
    vec3 n = normalize(vRot * nl);
    // The board's grain, stained to the wall's colour.
    vec3 albedo = bakedWood() * vLight * 0.85;
    if (vLocalNormal.y > 0.5) albedo *= 1.15;
    // Darker where the wall meets the floor.
    albedo *= mix(0.55, 1.0, smoothstep(0.0, 0.14, vExtra.z));
    vec3 v = viewDir();
    vec3 c = lit(albedo, n, v, 0.3, 60.0);
    c += env(reflect(-v, n)) * fresnel(n, v, 0.02) * 0.08;
    oColor = finish(c * flash(vWorld), 1.0);
}
#endif

#if defined(S_LACQUER)
void main() {
    vec3 halfSize = vScale * 0.5;
    vec3 nl = bevel(vLocalNormal, vLocal, halfSize, 0.04);
    vec3 n = normalize(vRot * nl);
    vec3 base = toLinear(vTint.rgb);
    vec3 q = vLocal;
    vec3 albedo = base;
    float kind = vParams.x;
    if (kind < 0.5) {
        float band = smoothstep(0.46, 0.5, abs(fract((q.z + q.y + q.x) * 2.6) - 0.5));
        albedo = mix(base, base * 0.45, band);
    } else if (kind < 1.5) {
        float facet = vnoise(q.zy * 14.0 + q.x * 9.0);
        albedo = base * (0.75 + 0.5 * facet);
    } else {
        float band = step(0.5, fract(q.z * 1.7 + 0.25));
        albedo = mix(base, vec3(0.85, 0.82, 0.76), band * 0.85);
    }
    albedo *= mix(0.6, 1.0, smoothstep(0.0, 0.12, vExtra.z));
    vec3 v = viewDir();
    vec3 c = lit(albedo, n, v, 0.9, 90.0);
    c += env(reflect(-v, n)) * fresnel(n, v, 0.05) * 0.45;
    if (kind > 0.5 && kind < 1.5) c += base * 0.12 * (0.6 + 0.4 * sin(uEye.w * 2.0 + q.z * 3.0));
    oColor = finish(c * flash(vWorld), vTint.a);
}
#endif

#if defined(S_STANDARD) || defined(S_DECORATION)
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 tint = toLinear(vTint.rgb);
    vec3 own = toLinear(vColor.rgb);
    vec3 albedo = mix(own, own * tint, vColor.a);
    vec3 v = viewDir();
#if defined(S_DECORATION)
    vec3 c = lit(albedo, n, v, 0.8, 80.0) + env(reflect(-v, n)) * fresnel(n, v, 0.04) * 0.5;
#else
    vec3 c = lit(albedo, n, v, 0.3, 32.0);
#endif
    oColor = finish(c * flash(vWorld) * sunk(), vTint.a);
}
#endif

#if defined(S_METAL)
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = viewDir();
    vec3 base = toLinear(vTint.rgb);
    vec3 f = mix(base, vec3(1.0), pow(1.0 - max(dot(n, v), 0.0), 5.0));
    float ndl = max(dot(n, uSun.xyz), 0.0);
    vec3 h = normalize(uSun.xyz + v);
    vec3 c = env(reflect(-v, n)) * f * 0.7 + base * (ambient(n) * 0.3 + sunColor() * ndl * 0.35);
    c += sunColor() * f * pow(max(dot(n, h), 0.0), 140.0) * 3.0 * ndl;
    // Keys: brighter, with a dark edge, so the small gold shape reads on gold-brown wood.
    if (vParams.x > 0.5) c = mix(c * 1.35 + base * 0.15, vec3(0.03, 0.02, 0.0), smoothstep(0.35, 0.1, abs(dot(n, v))));
    oColor = finish(c * flash(vWorld) * sunk(), vTint.a);
}
#endif

#if defined(S_GEM)
// What a stone's facets mirror: a dark room with strip lights and a bright ceiling, so
// neighbouring facets flash light and dark.
vec3 gemEnv(vec3 d) {
    float a = atan(d.z, d.x);
    float strips = smoothstep(0.55, 0.9, sin(a * 5.0 + d.y * 4.0));
    float ceiling = smoothstep(0.55, 0.95, d.y);
    return vec3(0.2, 0.22, 0.26) + vec3(1.3) * strips * smoothstep(-0.3, 0.4, d.y) + vec3(1.0) * ceiling;
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = viewDir();
    vec3 base = toLinear(vTint.rgb);
    // Light bounced inside the stone leaves through another facet: look it up mirrored.
    vec3 inside = refract(-v, n, 0.42);
    inside = normalize(reflect(inside, normalize(vRot * vLocalNormal * vec3(1.0, -1.0, 1.0))));
    float facet = hash2(floor(vLocalNormal.xz * 40.0 + vLocalNormal.y * 17.0));
    float twinkle = pow(max(sin(uEye.w * 2.5 + facet * 30.0), 0.0), 16.0);
    vec3 c = gemEnv(inside) * base * (0.7 + 0.5 * facet);
    c += gemEnv(reflect(-v, n)) * fresnel(n, v, 0.1) * 0.8;
    vec3 h = normalize(uSun.xyz + v);
    c += sunColor() * pow(max(dot(n, h), 0.0), 220.0) * 5.0;
    c += mix(vec3(1.0), base, 0.5) * twinkle * 0.9;
    c += base * 0.12;
    c = mix(c, vec3(0.02, 0.02, 0.04), smoothstep(0.25, 0.05, abs(dot(n, v))));
    oColor = finish(c * flash(vWorld) * sunk(), vTint.a);
}
#endif

#if defined(S_MARBLE)
void main() {
    vec3 n = normalize(vNormal);
    vec3 v = viewDir();
    vec3 base = toLinear(vTint.rgb);
    // The swirl is fixed in the ball, so it shows the ball rolling.
    vec3 d = normalize(vLocal);
    float a = atan(d.z, d.x);
    float band = sin(a * 2.0 + d.y * 4.0 + sin(d.y * 5.0 + a * 3.0) * 0.8);
    float vane = smoothstep(0.55, 0.85, band);
    float grey = dot(base, vec3(0.333));
    float colourful = clamp((max(base.r, max(base.g, base.b)) - min(base.r, min(base.g, base.b))) * 2.0, 0.0, 1.0);
    vec3 accent = mix(vec3(0.03, 0.2, 0.75), base * 0.25, colourful);
    vec3 body = mix(base * 0.78 + vec3(0.02, 0.03, 0.05) * grey, accent, vane);
    float ndl = max(dot(n, uSun.xyz), 0.0);
    vec3 c = body * (ambient(n) * 0.9 + sunColor() * ndl * 0.85);
    // Glass: the studio in its surface, strongest at the rim.
    c += env(reflect(-v, n)) * fresnel(n, v, 0.06) * 0.9;
    vec3 h = normalize(uSun.xyz + v);
    c += sunColor() * pow(max(dot(n, h), 0.0), 260.0) * 6.0;
    c += base * 0.12 * pow(1.0 - ndl, 2.0);
    // A dark outline: the marble stands out of light wood and of its own reflections.
    c = mix(c, vec3(0.01, 0.015, 0.04), smoothstep(0.3, 0.08, dot(n, v)));
    oColor = finish(c * flash(vWorld) * sunk(), vTint.a);
}
#endif

#if defined(S_PORTAL)
void main() {
    vec3 v = viewDir();
    vec3 tint = toLinear(vTint.rgb);
    float r = length(vLocal.xz);
    float time = uEye.w;
    vec3 c;
    if (r < 0.296 && vLocal.y < 0.012) {
        float k = r / 0.296;
        float a = atan(vLocal.z, vLocal.x);
        float swirl = sin(a * 3.0 - k * 9.0 + time * 3.0) * 0.5 + 0.5;
        c = tint * (0.06 + 0.5 * pow(swirl, 3.0) * k) + tint * pow(1.0 - k, 3.0) * 0.8;
        c *= 0.7 + 0.3 * sin(time * 4.0);
        c += tint * 0.15;
        oColor = finish(c * max(flash(vWorld), 0.6), 1.0);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 f = mix(tint, vec3(1.0), pow(1.0 - max(dot(n, v), 0.0), 5.0));
    float ndl = max(dot(n, uSun.xyz), 0.0);
    c = env(reflect(-v, n)) * f * 0.6 + tint * (ambient(n) * 0.3 + sunColor() * ndl * 0.4) + tint * 0.15;
    oColor = finish(c * max(flash(vWorld), 0.35), 1.0);
}
#endif

// ---- blended surfaces

// Signed distance to a rounded rectangle of half size h (negative inside).
float roundedRect(vec2 q, vec2 h, float radius) {
    vec2 d = abs(q) - (h - vec2(radius));
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - radius;
}

#if defined(S_ICE)
void main() {
    vec2 q = vLocal.xz;
    vec2 h = vScale.xz * 0.5;
    float sd = roundedRect(q, h, 0.12);
    float aa = fwidth(sd);
    float inside = 1.0 - smoothstep(-aa, aa, sd);
    if (inside <= 0.0) discard;
    // Cracks: the borders of a cell pattern.
    vec2 cp = q * 2.2;
    vec2 cell = floor(cp);
    float f1 = 9.0, f2 = 9.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 c = cell + vec2(float(x), float(y));
            vec2 at = c + vec2(hash2(c), hash2(c + vec2(31.0, 17.0)));
            float dd = length(cp - at);
            if (dd < f1) { f2 = f1; f1 = dd; } else if (dd < f2) { f2 = dd; }
        }
    float crack = 1.0 - smoothstep(0.0, 0.03 + fwidth(f2 - f1), f2 - f1);
    float frost = smoothstep(-0.2, 0.0, sd);
    // Cold blue, deeper in the middle of a sheet, milky where it is frosted or cracked.
    vec3 tint = toLinear(vTint.rgb) * vec3(0.45, 0.75, 1.0);
    float deep = smoothstep(-0.1, -0.6, sd) * (0.6 + 0.4 * vnoise(q * 1.3));
    vec3 v = viewDir();
    vec3 n = normalize(vRot * normalize(vec3((vnoise(q * 3.0) - 0.5) * 0.08, 1.0, (vnoise(q * 3.0 + 9.0) - 0.5) * 0.08)));
    vec3 c = mix(tint, vec3(0.1, 0.32, 0.68), deep * 0.6) * (ambient(n) + sunColor() * max(dot(n, uSun.xyz), 0.0)) * 0.85;
    c += env(reflect(-v, n)) * fresnel(n, v, 0.06) * 0.9;
    vec3 hh = normalize(uSun.xyz + v);
    c += sunColor() * pow(max(dot(n, hh), 0.0), 120.0) * 1.5;
    // Polished streaks across the sheet.
    float sheen = smoothstep(0.85, 1.0, sin((q.x * 0.8 + q.y) * 2.4 + vnoise(q * 0.7) * 2.0));
    c += vec3(0.8, 0.92, 1.0) * (crack * 0.5 + frost * 0.35 + sheen * 0.3);
    // Thick enough that the wood's warm colour does not turn the blue grey.
    float alpha = (0.8 + 0.2 * frost + crack * 0.2 + sheen * 0.1) * inside * vTint.a;
    oColor = finish(c * flash(vWorld), clamp(alpha, 0.0, 1.0));
}
#endif

#if defined(S_AREA)
void main() {
    vec2 q = vLocal.xz;
    vec2 h = vScale.xz * 0.5;
    float sd = roundedRect(q, h, 0.15);
    float aa = fwidth(sd);
    if (sd > aa) discard;
    vec3 tint = toLinear(vTint.rgb);
    float border = 1.0 - smoothstep(0.035 - aa, 0.035 + aa, abs(sd + 0.05));
    float fill = 1.0 - smoothstep(-aa, aa, sd);
    float time = uEye.w;
    float alpha;
    vec3 c = tint * (ambient(vec3(0.0, 1.0, 0.0)) + sunColor() * 0.8) + tint * 0.2;
    if (vParams.x < 0.5) {
        // A goal: a glowing rim and rings that run inwards.
        float wave = 0.5 + 0.5 * sin(-sd * 14.0 + time * 2.0);
        alpha = fill * (0.3 + 0.2 * wave) + border;
        c += tint * border * 0.6;
    } else {
        float dash = step(0.5, fract((q.x + q.y) * 3.0));
        alpha = border * 0.5 * dash + fill * 0.05;
    }
    oColor = finish(c * flash(vWorld), clamp(alpha * mix(0.6, 1.0, vTint.a), 0.0, 1.0));
}
#endif

#if defined(S_ARROW)
void main() {
    vec3 tint = toLinear(vTint.rgb);
    float time = uEye.w;
    float pulse = 0.7 + 0.3 * sin(time * 5.0 - vExtra.w * 14.0);
    vec3 n = normalize(vNormal);
    vec3 c = tint * (ambient(n) + sunColor() * max(dot(n, uSun.xyz), 0.0)) + tint * 0.25 * pulse;
    oColor = finish(c * max(flash(vWorld), 0.4), vTint.a * (0.6 + 0.35 * pulse));
}
#endif

#if defined(S_GLOW)
void main() {
    float r = length(vLocal.xz) / (0.5 * vScale.x);
    float k = 1.0 - smoothstep(0.0, 1.0, r);
    vec3 c = toLinear(vTint.rgb) * k * k * 0.35;
    oColor = vec4(c, vTint.a);
}
#endif

#if defined(S_BLOBSHADOW)
void main() {
    float r = length(vLocal.xz) / (0.5 * vScale.x);
    float k = exp(-r * r * 3.2) * (1.0 - smoothstep(0.8, 1.0, r));
    // Dark enough that what stands on the board reads against its grain.
    oColor = vec4(0.02, 0.015, 0.01, clamp(vTint.a * vParams.x * k * 1.7, 0.0, 0.8));
}
#endif

#if defined(S_SWIRL)
void main() {
    float r = length(vLocal.xz) / (0.5 * vScale.x);
    if (r > 1.0) discard;
    float a = atan(vLocal.z, vLocal.x);
    float arms = pow(max(sin(a * 3.0 + r * 8.0), 0.0), 3.0);
    float k = arms * (1.0 - r) * smoothstep(0.05, 0.3, r) + pow(1.0 - r, 6.0) * 0.6;
    vec3 c = toLinear(vTint.rgb) * k * 1.4;
    oColor = vec4(c, vTint.a);
}
#endif

#if defined(S_BOLT)
void main() {
    vec3 h = vScale * 0.5;
    vec3 q = vLocal;
    float time = uEye.w;
    float across = abs(vLocalNormal.y) > 0.5 ? q.x / h.x : q.y / h.y;
    float arcs = 0.0;
    for (int k = 0; k < 3; ++k) {
        float fk = float(k);
        float wave = (vnoise(vec2(q.z * 2.5 + fk * 13.1, time * 7.0 + fk * 5.3)) - 0.5) * 1.5
                   + (vnoise(vec2(q.z * 9.0 + fk * 3.7, time * 15.0 + fk)) - 0.5) * 0.45;
        arcs += exp(-abs(across - wave) * 16.0);
    }
    float ends = exp(-(h.z - abs(q.z)) * 10.0);
    vec3 tint = toLinear(vTint.rgb);
    vec3 c = tint * (0.22 + arcs * 1.3 + ends * 0.8) + vec3(pow(min(arcs, 1.0), 3.0) * 0.9);
    oColor = vec4(c, vTint.a);
}
#endif

#if defined(S_GLINT)
void main() {
    vec2 q = vLocal.xz / (0.5 * vScale.xz);
    float r = length(q);
    float rays = exp(-abs(q.x) * 16.0) * exp(-abs(q.y) * 2.4) + exp(-abs(q.y) * 16.0) * exp(-abs(q.x) * 2.4);
    float core = exp(-r * r * 14.0);
    float twinkle = 0.7 + 0.3 * sin(uEye.w * 6.0);
    float k = (rays * 0.7 + core) * twinkle * (1.0 - smoothstep(0.75, 1.0, r));
    oColor = vec4(vec3(1.0, 0.97, 0.9) * k * flash(vWorld), vTint.a);
}
#endif

#if defined(S_PARTICLE)
void main() {
    vec2 q = vLocal.xz / (0.5 * vScale.xz);
    float r = length(q);
    float shape = vParams.x;
    float k;
    if (shape < 0.5) {
        k = exp(-r * r * 4.0) * (1.0 - smoothstep(0.8, 1.0, r));
    } else if (shape < 1.5) {
        float ax = abs(q.x), ay = abs(q.y);
        k = exp(-ax * 10.0) * exp(-ay * 1.8) + exp(-ay * 10.0) * exp(-ax * 1.8) + exp(-r * r * 10.0);
        k *= 1.0 - smoothstep(0.8, 1.0, r);
    } else if (shape < 2.5) {
        float t = (r - 0.8) * 9.0;
        k = exp(-t * t);
    } else {
        k = exp(-abs(q.x) * 1.6) * exp(-abs(q.y) * 12.0) * (1.0 - smoothstep(0.85, 1.0, abs(q.x)));
    }
    // Strength rides in alpha, which may go past 1 for a flash.
    oColor = vec4(toLinear(vTint.rgb) * k * 1.5 * vTint.a, 1.0);
}
#endif

#if defined(PLANAR_SHADOW)
void main() { oColor = vec4(0.03, 0.02, 0.04, uSpot.w > 0.5 ? 0.12 : 0.26); }
#endif
)GLSL";

// Draws one triangle that covers the screen without any vertex attributes, from three vertices.
// Ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence corners at (-1,-1), (3,-1) and (-1,3);
// inside the screen vUv runs from 0 to 1. Depth is 1, the far plane, so against a buffer cleared
// to 1 the depth test must accept equal values or be off.
const char* kBackgroundVertex = R"GLSL(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)GLSL";

// Works directly in display values, so it neither squares its colours nor goes through finish. The
// light adds up to 22 percent and ends where dot(d, d) reaches 1 / 2.2; at the corners dot(e, e)
// is 0.5, which leaves 1 - 0.225 = 0.775 of the colour. The bands are measured in pixels:
// uBackTop.w = 0.01 repeats about every 628 pixels across, and 0 removes them. Dither is added
// after the flash-light darkening so that its strength stays the same in dark levels, where
// banding shows easily.
const char* kBackgroundFragment = FRAME_BLOCK R"GLSL(
in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 c = mix(uBackBottom.rgb, uBackTop.rgb, smoothstep(0.0, 1.0, vUv.y));
    // A soft light from above the middle, darker corners.
    vec2 d = (vUv - vec2(0.5, 0.72)) * vec2(1.3, 1.0);
    c *= 1.0 + 0.22 * max(1.0 - dot(d, d) * 2.2, 0.0);
    vec2 e = vUv - 0.5;
    c *= 1.0 - 0.45 * dot(e, e);
    // Broad, faint diagonal bands, like light through blinds.
    float band = sin((gl_FragCoord.x + gl_FragCoord.y * 0.6) * uBackTop.w);
    c *= 1.0 + 0.025 * band;
    if (uSpot.w > 0.5) c *= 0.22;
    float dither = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
    oColor = vec4(c + dither * (1.5 / 255.0), 1.0);
}
)GLSL";

}  // namespace

// The text has no #version line, and GLSL wants that directive first, so the order is version,
// then the Defines lines, then this text. The defines must go to this stage too, because
// BILLBOARD, PLANAR_SHADOW and S_WALL change what it computes. Like the other three accessors it
// returns a string literal, which lives as long as the program and must not be freed.
const char* Vertex() { return kVertex; }
// Exactly one variant may be switched on. With none the text has no main and cannot link; with
// two, main is defined twice and does not compile. The inputs must match what Vertex writes, in
// type and in flat qualifier, so a varying added or changed on one side has to follow on the
// other.
const char* Fragment() { return kFragment; }
// Its only output is vUv, which is the one input that both the backdrop and the BAKE_WOOD main
// take, so it serves as the vertex stage for either. It tests no defines and does not read the
// Frame block.
const char* BackgroundVertex() { return kBackgroundVertex; }
// Reads the backdrop colours, the band frequency and the flash-light switch from the Frame block,
// so that buffer has to be bound before the backdrop is drawn, even though its vertex stage does
// not need it.
const char* BackgroundFragment() { return kBackgroundFragment; }

// Gives the word that Defines puts after S_ to pick a main in the fragment text. The spelling must
// match the #if lines there exactly: BlobShadow becomes BLOBSHADOW and switches on S_BLOBSHADOW. A
// word that matches no block would leave the program without a main, so a new surface needs both a
// case here and a block in the shader.
const char* Name(Surface surface) {
    switch (surface) {
        // Takes its light from vLight, interpolated between vertices, with no highlight, to keep
        // the cost per pixel low. Faces whose object normal does not point up get 0.62 of the
        // colour. The spread factor falls from 1.06 in the middle to 0.90 past the ends, and the
        // lower limit of 0.5 on the half size keeps narrow pieces from dividing by almost nothing.
        case Surface::Wood: return "WOOD";
        // The shaft is not geometry: each pixel inside radius R follows the view ray to a cylinder
        // wall or floor. With R = 1, a point at the centre and d = (0.6, -0.8, 0), t is 1 / 0.6 =
        // 1.67 and the depth 1.33; for kinds above 1.5 the floor at 0.34 stops the ray at t =
        // 0.425. The hit point is projected again and written as the depth, so a ball inside the
        // shaft is hidden by the correct parts. That mapping expects the default 0 to 1 depth
        // range. The mesh must reach 1.6 R for the halo to show.
        case Surface::Hole: return "HOLE";
        // vLight carries a stain here, not light. The bake stores the board colour to the power
        // 1.35 and bakedWood squares it, which makes 2.7, the exponent of the stain. For a board
        // at 0.5 and a wall at 0.25 the stain is 0.5 to the 2.7, about 0.154, and the product is
        // 0.25 to the 2.7, as if the wall had been baked in its own colour. bevel expects a box
        // mesh one unit wide centred on its origin, since it takes half of vScale as the distance
        // to each face.
        case Surface::Wall: return "WALL";
        // vParams.x selects the pattern: below 0.5 thin dark diagonal lines, below 1.5 noisy
        // patches with a pulsing glow of their own, otherwise pale stripes along z. The patterns
        // use metres, so a longer box shows more stripes and not wider ones; the z stripes repeat
        // every 1 / 1.7, about 0.59. The bevel skips the axis the face looks along, because the
        // point lies on that face and would otherwise count as being at its edge.
        case Surface::Lacquer: return "LACQUER";
        // Shares its main with Decoration. The alpha of the vertex colour is not opacity but how
        // far the instance tint applies: at 0 the mesh keeps its own colour, at 1 that colour is
        // multiplied by the tint. Opacity comes from the tint's alpha. Back faces flip the normal,
        // so thin open meshes are lit from both sides.
        case Surface::Standard: return "STANDARD";
        // Same colour rule as Standard, with a tighter, stronger highlight and a reflection of the
        // studio on top. A change to the shared main reaches both surfaces.
        case Surface::Decoration: return "DECORATION";
        // Metal has little diffuse light, so its look comes mainly from env. The reflection is
        // tinted with the base colour when seen head on and turns white at grazing angles, as the
        // fifth power of 1 - dot(n, v) rises to 1. sunk darkens pieces below the board's surface.
        case Surface::Metal: return "METAL";
        // The brightness and twinkle of a facet come from a hash of its object-space normal, so
        // the mesh needs one constant normal across each facet; smoothed normals would break a
        // facet into specks. Using the object normal also keeps the pattern in place while the
        // stone turns. The sixteenth power makes each flash short, and the phase facet * 30 keeps
        // the facets from flashing together; each repeats after about 2.5 seconds.
        case Surface::Gem: return "GEM";
        // The swirl depends only on the direction from the mesh's origin, so the ball must be
        // modelled around it. The angle a is multiplied by whole numbers, 2 and 3, which lets the
        // pattern close where atan jumps from pi to -pi; a fraction there would draw a seam. The
        // accent is blue for grey marbles and a dark shade of the base for coloured ones, fully so
        // once the largest and smallest channels differ by 0.5.
        case Surface::Marble: return "MARBLE";
        // One mesh shows two materials, split by position: points within 0.296 of the axis and
        // below 0.012 are the swirling disc, the rest is the metal ring. Both limits are in scaled
        // metres, so changing the mesh or its scale moves the split. The lower limits of 0.6 and
        // 0.35 on flash keep the portal visible in a dark level.
        case Surface::Portal: return "PORTAL";
        // Each cell holds one point, and the 3x3 search finds the nearest two distances. Their
        // difference is zero on the border between two cells, which draws the crack. The starting
        // value of 9 exceeds the largest distance in that window, 2.83, so the first points always
        // replace it. Frost and the soft edge come from the signed distance, which is 0 at the
        // outline and negative inside.
        case Surface::Ice: return "ICE";
        // The border is the band where sd lies within 0.035 of -0.05, that is from -0.085 to
        // -0.015, so it stays wholly inside the outline. vParams.x below 0.5 gives the goal look
        // with moving waves; otherwise the border is dashed and the fill almost clear. The tint's
        // alpha scales opacity only between 0.6 and 1, so an area does not vanish at alpha 0.
        case Surface::Area: return "AREA";
        // The pulse is phased by the mesh's v coordinate, carried in vExtra.w, so it travels
        // towards larger v at 5 / 14, about 0.36 of the texture range per second. The arrow mesh
        // therefore needs v to rise in the direction it points out. Opacity swings between 0.74
        // and 0.95 of the tint's alpha.
        case Surface::Arrow: return "ARROW";
        // Here the fade is in the colour while alpha stays at the tint's value, and finish is
        // skipped. That suits a blend that adds the colour to the picture; with ordinary alpha
        // blending the black outer part would darken what lies beneath. Swirl, Bolt and Glint
        // write their output the same way.
        case Surface::Glow: return "GLOW";
        // The opposite of Glow: the colour is constant and the fade is in alpha, which calls for
        // ordinary alpha blending. Alpha is capped at 0.8, so with tint alpha and vParams.x both 1
        // the centre would be 1.7 and the shadow has a flat core out to about r = 0.49.
        case Surface::BlobShadow: return "BLOBSHADOW";
        // Three arms wound by radius, fading to nothing at the rim. The formula has no time in it,
        // so the swirl turns only when the instance's matrix turns.
        case Surface::Swirl: return "SWIRL";
        // Runs along the box's z axis. across spans -1 to 1 over the face, taken from x on the top
        // and bottom faces and from y on the others. The two noise terms move an arc by at most
        // 0.75 + 0.225 = 0.975, so its centre stays on the face. Where arcs overlap their sum
        // passes 1, and the clamped cube turns the core white.
        case Surface::Bolt: return "BOLT";
        // Two crossed rays and a round core, drawn on a quad that Defines turns towards the
        // camera. The smoothstep brings it to zero at r = 1, before the quad's corners can show.
        // flash dims it, so glints outside the pool of light stay faint.
        case Surface::Glint: return "GLINT";
        // vParams.x picks the shape: soft dot, four-pointed star, ring at r = 0.8, or a streak
        // along the quad's x axis. The tint's alpha is multiplied into the colour and 1 is written
        // as alpha, because an alpha above 1 would be clamped in an ordinary colour buffer and the
        // extra brightness lost.
        case Surface::Particle: return "PARTICLE";
        // Count marks the end of the enum and has no shader. Listing it in place of a default lets
        // compilers that check switches warn when a newly added surface has no case.
        case Surface::Count: break;
    }
    // Reached for Count and for values outside the enum; STANDARD names an existing block, so the
    // result still selects a main.
    return "STANDARD";
}

// Returns complete lines, each ending in a newline, since a directive must stand on its own line.
// Surface::Wall gives "#define S_WALL 1". Pass the same text to both stages: the vertex stage
// computes the stain for S_WALL that the fragment stage then reads.
std::string Defines(Surface surface) {
    std::string d = std::string("#define S_") + Name(surface) + " 1\n";
    // BILLBOARD only makes camera-facing possible: an instance with params.w of 0.5 or more keeps
    // its own orientation. Facing quads are built from the mesh's x and z, turned by params.y,
    // while vLocal stays unturned, so the fragment patterns turn with the quad.
    if (surface == Surface::Glint || surface == Surface::Particle) d += "#define BILLBOARD 1\n";
    return d;
}

// Covers the passes that are not surfaces, so these never add an S_ define. Adding one would bring
// a second main into the fragment text.
std::string Defines(Extra extra) {
    switch (extra) {
        // The backdrop has its own pair of texts with no variants in them, so there is nothing to
        // define.
        case Extra::Background: return "";
        // Used with Vertex and Fragment. The vertex stage slides a point against the sun by its
        // height: with uSunGround = (0.6, 0.8, 0), a point 0.4 up moves by -0.3 in x. Limiting the
        // divisor to 0.2 bounds the length under a low sun, and the height 0.012 keeps the shadow
        // out of the board's own plane. Its colour has one fixed alpha, so overlapping triangles
        // darken twice under plain blending unless each pixel is let through once.
        case Extra::PlanarShadow: return "#define PLANAR_SHADOW 1\n";
        // Pairs Fragment with BackgroundVertex, whose vUv is stretched over uBakeArea. uWoodArea
        // must describe the same rectangle, as its minimum and inverse size, or the grain lands in
        // the wrong place. The square root stored here is undone by the squaring in bakedWood.
        case Extra::BakeWood: return "#define BAKE_WOOD 1\n";
    }
    return "";
}

}  // namespace scene_shaders

}  // namespace engine
