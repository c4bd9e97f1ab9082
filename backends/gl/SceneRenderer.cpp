/*
 * Draws the 3D scene with OpenGL: visible mesh renderers and active particle bursts become items,
 * items are sorted into runs, and a run is one instanced draw call. Frame leads the way: Gather
 * fills the items and the uniform block, BakeWood refreshes the board's texture, Batch builds runs
 * and instances, Upload sends them, and DrawRuns draws opaque runs, floor shadows and, after the
 * background, blended runs. These steps hand their results on through members, so their order is
 * fixed. GL objects are made on the first frame, shader programs when first needed.
 */
#include "gl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "GlShader.h"
#include "SceneLooks.h"
#include "SceneParticles.h"
#include "SceneShaders.h"
#include "gl/SceneMeshes.h"
#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace engine {

namespace {

// A surface's number is also the index of its program, and the programs that belong to no surface
// follow behind. Tests such as run.program < kSurfaceCount rely on this split.
constexpr int kSurfaceCount = static_cast<int>(Surface::Count);
constexpr int kShadowProgram = kSurfaceCount;
constexpr int kBackgroundProgram = kSurfaceCount + 1;
constexpr int kBakeProgram = kSurfaceCount + 2;
constexpr int kProgramCount = kSurfaceCount + 3;
// The board's grain is baked at this many texels along its longer side: about one texel per
// pixel at 720 x 1280 on the largest boards.
constexpr int kWoodTexels = 1024;
constexpr int kMeshCount = static_cast<int>(SceneMesh::Count);
constexpr GLuint kFrameBinding = 0;

// Towards the sun: high, from the left and from the player's side, so the highlight on a
// ball sits where its sparkle is.
const Vector3 kSun = Vector3{-0.45f, 0.82f, -0.32f}.Normalized();
constexpr float kSunStrength = 1.0f;
// Board heights of what lies flat on it, just above the floor and the holes.
constexpr float kDecalHeight = 0.004f;
// The heights differ so that markings lying over each other do not fight in the depth test.
constexpr float kArrowHeight = 0.005f;
constexpr float kGlowHeight = 0.006f;
constexpr float kBlobHeight = 0.014f;
// Bars standing on the board reach this far down into it, so no gap shows at its edges.
constexpr float kStandingFoot = -0.45f;

// Copied to the GPU byte for byte. Each member is a multiple of 16 bytes, so std140 adds no
// padding; a new member must keep to that and match the shader's Frame block. Spare fourth
// components carry extra values, such as the time in eye[3].
struct FrameBlock {
    float viewProj[16];
    float groundToWorld[16];
    float worldToGround[16];
    float eye[4];
    float camRight[4];
    float camUp[4];
    float camForward[4];
    float sun[4];
    float sunGround[4];
    float spot[4];
    float board[4];
    float backTop[4];
    float backBottom[4];
    float woodArea[4];
};

// What one drawn object hands the vertex shader: the upper three rows of its matrix, its colour
// and four numbers whose meaning depends on the surface. The matrix's last row is left out, so
// only affine transforms fit.
struct Instance {
    float rows[12];
    float color[4];
    float params[4];
};
// Five attributes of 16 bytes each; DrawRuns steps through the struct in these pieces, so padding
// or a new field would shift what the shader reads.
static_assert(sizeof(Instance) == 80);

// One object to draw, before sorting. The order is its index in the items list and settles ties,
// which keeps the sorted result the same from frame to frame where the other keys are equal.
struct Item {
    Instance instance;
    float depth = 0;
    std::uint32_t order = 0;
    SceneMesh mesh = SceneMesh::Box;
    Surface surface = Surface::Standard;
    Blend blend = Blend::Opaque;
    std::uint8_t layer = 2;
    bool castsShadow = false;
};

// One instanced draw call. The first field counts instances, not bytes, and the instances of a run
// lie side by side in the instance buffer.
struct Run {
    std::uint32_t first = 0, count = 0;
    SceneMesh mesh = SceneMesh::Box;
    int program = 0;
    Blend blend = Blend::Opaque;
};

// Where one mesh lies in the index buffer that the meshes share; firstIndex counts indices, not
// bytes.
struct MeshRange {
    GLsizei count = 0;
    std::size_t firstIndex = 0;
};

void Store(float* out, const Matrix4x4& m) { std::memcpy(out, m.m, sizeof(m.m)); }
void Store(float* out, Vector3 v, float w) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = w;
}
void Store(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

Matrix4x4 Scale(Vector3 s) { return Matrix4x4::TRS(Vector3::Zero(), Quaternion::Identity(), s); }
Matrix4x4 Translate(Vector3 t) { return Matrix4x4::TRS(t, Quaternion::Identity(), Vector3::One()); }
Vector3 Origin(const Matrix4x4& m) { return {m.At(0, 3), m.At(1, 3), m.At(2, 3)}; }

// Eases from 0 at a to 1 at b with a flat slope at both ends: a quarter of the way gives 0.156,
// halfway gives 0.5. The ends must differ, since their distance is a divisor.
float Smoothstep(float a, float b, float x) {
    float t = Mathf::Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// The menu backdrop, and the level's, darker and lighter versions of one colour.
Color Shade(Color c, float k) { return {Mathf::Clamp01(c.r * k), Mathf::Clamp01(c.g * k), Mathf::Clamp01(c.b * k), 1}; }

}  // namespace

// Owns the GL objects and the lists that are refilled each frame. The methods pass their results
// on through these members instead of returning them.
struct SceneRenderer::Impl {
    bool initialised = false;
    // Set when the buffers could not be made; Init then keeps answering false and Frame draws
    // nothing.
    bool broken = false;
    // Turns false when a shader program fails to build, and is not set back.
    bool healthy = true;
    bool gles = false;
    GLuint vao = 0, emptyVao = 0, meshVbo = 0, meshIbo = 0, instanceVbo = 0, ubo = 0;
    GLuint woodTexture = 0, woodFbo = 0;
    // What the baked grain was made for; a board of another colour or size bakes anew.
    Color woodColor{-1, -1, -1, -1};
    // Both areas are min x, min z, max x, max z in the space of the floor's parent. This one
    // belongs to the grain last baked, wantedArea to the floor last seen; BakeWood compares them.
    float woodArea[4] = {0, 0, 0, 0};
    float wantedArea[4] = {0, 0, 0, 0};
    // In bytes, not instances.
    std::size_t instanceCapacity = 0;
    std::array<GlProgram, kProgramCount> programs;
    std::array<std::uint8_t, kProgramCount> programState{};  // 0 not built, 1 ready, 2 failed
    std::array<MeshRange, kMeshCount> meshes;
    SceneLooks looks;
    FrameStats stats;

    // Per-frame lists; they keep their capacity, so a warm renderer allocates nothing.
    std::vector<MeshRenderer*> renderers;
    std::vector<ParticleBurst*> bursts;
    std::vector<BurstSprite> sprites;
    std::vector<Item> items;
    std::vector<std::uint32_t> opaque, casters, blended;
    std::vector<Instance> instances;
    std::vector<Run> runs;
    // These split the runs into three passes: opaque up to shadowRunsBegin, shadows up to
    // blendedRunsBegin, blended from there to the end.
    std::size_t shadowRunsBegin = 0, blendedRunsBegin = 0;

    FrameBlock frame{};
    // Set by Frame from the main camera before Gather, which needs them for item depths and for
    // turning streaks.
    Vector3 eye, camRight, camUp, camForward;
    Vector3 sunGround = kSun;
    Matrix4x4 groundToWorld, worldToGround;
    bool haveGround = false;
    Color woodBoardColor;
    float time = 0;

    // The GL names are deleted in whatever context is current, so the one Init ran in must still
    // be current when the renderer goes away.
    ~Impl() { Release(); }

    bool Init() {
        // Set up is tried once. After a failure later frames get the same answer without another
        // attempt.
        if (initialised) return !broken;
        initialised = true;
        gles = !epoxy_is_desktop_gl();
        // glGetError hands back one flag at a time, hence the loop. A leftover error would make
        // the check at the end of Init blame this set-up for it.
        while (glGetError() != GL_NO_ERROR) {
        }  // errors of earlier passes are theirs
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
        for (int i = 0; i < kMeshCount; ++i) {
            MeshGeometry g = BuildSceneMesh(static_cast<SceneMesh>(i));
            // The meshes share one vertex buffer, so each mesh's indices are shifted by the
            // vertices already there: after a mesh of 24 vertices, the next one's index 0 becomes
            // 24.
            auto base = static_cast<std::uint32_t>(vertices.size());
            // Recorded before the indices are appended, while indices.size() is still the start of
            // this mesh.
            meshes[static_cast<std::size_t>(i)] = {static_cast<GLsizei>(g.indices.size()), indices.size()};
            vertices.insert(vertices.end(), g.vertices.begin(), g.vertices.end());
            for (std::uint32_t index : g.indices) indices.push_back(index + base);
        }
        glGenVertexArrays(1, &vao);
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &meshVbo);
        glGenBuffers(1, &meshIbo);
        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &ubo);
        // The vertex array records the attribute set-up and the index buffer, so both have to be
        // set while it is bound.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        // Normalised bytes: 255 reaches the shader as 1.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        instanceCapacity = 256 * sizeof(Instance);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        // Attributes 4 to 8 advance once per instance instead of once per vertex. Their pointers
        // are missing here because DrawRuns sets them anew for each run.
        for (GLuint a = 4; a < 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        glBindBuffer(GL_UNIFORM_BUFFER, ubo);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        // Until a board is baked, a plain wood colour.
        glGenTextures(1, &woodTexture);
        glGenFramebuffers(1, &woodFbo);
        glBindTexture(GL_TEXTURE_2D, woodTexture);
        const std::uint8_t plain[4] = {190, 150, 105, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, plain);
        // No mipmaps: the grain is baked at about the density the picture shows it at, and
        // llvmpipe's plain bilinear reads are far cheaper than trilinear ones.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Without clamping, the linear filter would blend in texels of the opposite edge along the
        // board's rim.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        renderers.reserve(512);
        items.reserve(512);
        sprites.reserve(128);
        instances.reserve(1024);
        if (glGetError() != GL_NO_ERROR) {
            Debug::Warning("the scene renderer could not set up its GL buffers");
            broken = true;
        }
        return !broken;
    }

    // Does nothing if Init never ran, so a renderer that drew no frame makes no GL calls on its
    // way out.
    void Release() {
        if (!initialised) return;
        for (auto& p : programs) p = GlProgram();
        GLuint buffers[] = {meshVbo, meshIbo, instanceVbo, ubo};
        glDeleteBuffers(4, buffers);
        GLuint arrays[] = {vao, emptyVao};
        glDeleteVertexArrays(2, arrays);
        glDeleteTextures(1, &woodTexture);
        glDeleteFramebuffers(1, &woodFbo);
        initialised = false;
    }

    // Builds a program the first time it is needed; a failure is logged once.
    bool Program(int index) {
        // May leave the program it built bound without telling currentProgram, so callers call Use
        // themselves before they draw.
        auto i = static_cast<std::size_t>(index);
        if (programState[i] == 1) return true;
        if (programState[i] == 2) return false;
        std::string error, defines;
        bool ok;
        if (index == kBackgroundProgram) {
            ok = programs[i].Build(scene_shaders::BackgroundVertex(), scene_shaders::BackgroundFragment(), "", gles,
                                   error);
        } else if (index == kBakeProgram) {
            ok = programs[i].Build(scene_shaders::BackgroundVertex(), scene_shaders::Fragment(),
                                   scene_shaders::Defines(scene_shaders::Extra::BakeWood), gles, error);
        } else {
            defines = index == kShadowProgram ? scene_shaders::Defines(scene_shaders::Extra::PlanarShadow)
                                              : scene_shaders::Defines(static_cast<Surface>(index));
            ok = programs[i].Build(scene_shaders::Vertex(), scene_shaders::Fragment(), defines, gles, error);
        }
        // std140 blocks count as used even where a program reads nothing of them, and WebGL
        // refuses to draw while such a block has no buffer: every program gets the binding.
        if (ok) ok = programs[i].BindBlock("Frame", kFrameBinding);
        if (ok) {
            programs[i].Use();
            // The wood texture is read from unit 0, where Frame binds it. glUniform1i writes to
            // the program in use, hence Use first; a program that does not read the sampler
            // reports -1 and is passed over.
            GLint wood = glGetUniformLocation(programs[i].Id(), "uWood");
            if (wood >= 0) glUniform1i(wood, 0);
        }
        if (!ok) {
            const char* what = index == kBackgroundProgram ? "background"
                               : index == kShadowProgram   ? "shadow"
                               : index == kBakeProgram     ? "wood"
                                                           : scene_shaders::Name(static_cast<Surface>(index));
            Debug::Warning(
                fmt::format("scene shader {} does not build: {}", what, error.empty() ? "no Frame block" : error));
            // Remembered as failed, so the build is not tried again each frame; DrawRuns passes
            // over the runs that need this program.
            programState[i] = 2;
            healthy = false;
            return false;
        }
        programState[i] = 1;
        return true;
    }

    // ---- gathering

    Matrix4x4 Place(const Look& look, const MeshRenderer& r, float& extra) {
        // Works out the matrix an object is drawn with, which may differ from its transform. Only
        // Blob sets extra, the strength of its shadow; for the other placements it stays 0.
        const Transform& t = r.transform();
        extra = 0;
        switch (look.placement) {
            case Placement::AsIs: {
                const Matrix4x4& m = t.LocalToWorldMatrix();
                // Multiplied on the right, so the mesh is scaled about its own origin before the
                // object's transform moves it.
                return look.meshScale == 1 ? m : m * Scale(Vector3::One() * look.meshScale);
            }
            case Placement::FitSphere: {
                const auto* sphere = r.GetComponent<SphereCollider>();
                if (!sphere) return t.LocalToWorldMatrix();
                // Fits the mesh to the collider instead of the object's bare scale: a radius of
                // 0.25 scales it by 0.5, which suits a sphere mesh one unit across.
                return t.LocalToWorldMatrix() * Matrix4x4::TRS(sphere->Center(), Quaternion::Identity(),
                                                               Vector3::One() * (2 * sphere->Radius()));
            }
            case Placement::Ground: {
                // The object's own height is replaced by a fixed one in its parent's frame. The
                // matrix is therefore built from local values and keeps lying on the board when
                // the parent tilts.
                Matrix4x4 parent = t.Parent() ? t.Parent()->LocalToWorldMatrix() : Matrix4x4::Identity();
                Vector3 p = t.LocalPosition(), s = t.LocalScale();
                Vector3 size{s.x, 1, s.z};
                if (const auto* box = r.GetComponent<BoxCollider>())
                    size = {box->Size().x * s.x, 1, box->Size().z * s.z};
                float y = look.surface == Surface::Arrow  ? kArrowHeight
                          : look.surface == Surface::Glow ? kGlowHeight
                                                          : kDecalHeight;
                return parent * Matrix4x4::TRS({p.x, y, p.z}, t.LocalRotation(),
                                               {size.x * look.meshScale, 1, size.z * look.meshScale});
            }
            case Placement::Standing: {
                Vector3 p = t.LocalPosition(), s = t.LocalScale();
                // Heights are divided by s.y below, so an object squashed to nothing keeps its
                // plain transform.
                if (s.y <= 1e-6f) return t.LocalToWorldMatrix();
                // Full size with p.y = 0.2 and s.y = 0.4, the bottom is at 0 and the top at 0.4.
                // Squashed to s.y = 0.1 about the same centre, the bottom would hang at 0.15; the
                // top then becomes 0.1 instead of 0.25.
                float bottom = p.y - s.y / 2;
                // Scaled flat from its full height, it sinks into the board instead of hanging.
                float top = bottom > 0.001f ? s.y : p.y + s.y / 2;
                // Both ends in the mesh's own units, where a box runs from -0.5 to 0.5. With p.y =
                // 0.2, s.y = 0.4 and top = 0.4, lo is -1.625 and hi is 0.5, so the box drawn is
                // 2.125 units tall, or 0.85 from foot to top.
                float lo = (kStandingFoot - p.y) / s.y, hi = (top - p.y) / s.y;
                return t.LocalToWorldMatrix() * Translate({0, (lo + hi) / 2, 0}) * Scale({1, hi - lo, 1});
            }
            case Placement::Billboard: {
                // The object's rotation is dropped and its x scale stands for all three axes, so
                // the scale is expected to be uniform.
                float size = look.meshScale * t.LossyScale().x;
                return Matrix4x4::TRS(t.Position(), Quaternion::Identity(), {size, size, size});
            }
            case Placement::Blob: {
                Matrix4x4 parent = t.Parent() ? t.Parent()->LocalToWorldMatrix() : Matrix4x4::Identity();
                Vector3 p = t.LocalPosition();
                float height = std::max(p.y + 0.1f, 0.0f);  // the ball's centre above the floor
                float lift = std::max(height - 0.25f, 0.0f);
                // The shadow weakens and, below, widens as the ball rises. At p.y = 0.15 the lift
                // is 0 and the strength 1; at p.y = 1.15 the lift is 1, the strength 0.4 and the
                // size 1.6 times as large. Below -0.05 the strength is 0, so a ball dropping
                // through a hole loses its shadow.
                extra = Smoothstep(-0.05f, 0.15f, p.y) / (1 + lift * 1.5f);
                // Steps from the ball's centre away from the sun until the floor is reached. The
                // lower limit of 0.2 keeps a strongly tilted board from throwing the shadow far
                // off: the factor stays within five times the height.
                float k = -height / std::max(sunGround.y, 0.2f);
                float size = look.meshScale * (1 + lift * 0.6f) * t.LossyScale().x;
                return parent * Matrix4x4::TRS({p.x + sunGround.x * k, kBlobHeight, p.z + sunGround.z * k},
                                               Quaternion::Identity(), {size, 1, size});
            }
            case Placement::Turning: {
                Vector3 at = t.Position();
                // Taken from the position, so objects in different places do not bob and turn in
                // step.
                float phase = at.x * 1.7f + at.z * 2.3f;
                float bob = std::sin(time * 2.2f + phase) * 0.025f;
                Quaternion turn = Quaternion::AngleAxis(std::fmod(time * 60.0f + phase * 40.0f, 360.0f), Vector3::Up());
                // The bob stands on the left and moves the object along the world's up axis; the
                // turn stands on the right and spins the mesh about its own. At 60 degrees a
                // second a full turn takes six seconds.
                return Translate({0, bob, 0}) * t.LocalToWorldMatrix() *
                       Matrix4x4::TRS(Vector3::Zero(), turn, Vector3::One() * look.meshScale);
            }
        }
        return t.LocalToWorldMatrix();
    }

    // Appends an item and returns a reference to it. The reference holds only until the next
    // NewItem, because the vector may move its contents when it grows.
    Item& NewItem(const Matrix4x4& m, Color color, SceneMesh mesh, Surface surface, Blend blend) {
        Item& item = items.emplace_back();
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) item.instance.rows[row * 4 + col] = m.At(row, col);
        Store(item.instance.color, color);
        std::fill(std::begin(item.instance.params), std::end(item.instance.params), 0.0f);
        item.mesh = mesh;
        item.surface = surface;
        item.blend = blend;
        item.order = static_cast<std::uint32_t>(items.size() - 1);
        // Distance along the view direction, not straight to the eye; Batch sorts blended items by
        // it.
        item.depth = Vector3::Dot(Origin(m) - eye, camForward);
        // Drawing order among blended items: floor markings 0, blob shadows 1, anything else 2.
        // Opaque items carry a layer too, but it is not used for them.
        item.layer =
            surface == Surface::Ice || surface == Surface::Area || surface == Surface::Arrow || surface == Surface::Glow
                ? 0
            : surface == Surface::BlobShadow ? 1
                                             : 2;
        return item;
    }

    // A soft dark patch on the board under a key or a diamond: small and light-coloured, they
    // would otherwise melt into the grain.
    void Pad(const MeshRenderer& r) {
        Vector3 g = worldToGround.MultiplyPoint(r.transform().Position());
        // Checked in the board's frame: an object that has sunk into the board or floats more than
        // 1 above it gets no patch.
        if (g.y < -0.05f || g.y > 1) return;
        float size = 0.85f * r.transform().LossyScale().x;
        // Built flat in the board's frame and then taken to the world, so the patch tilts with the
        // board.
        Matrix4x4 m = groundToWorld * Matrix4x4::TRS({g.x, kBlobHeight, g.z}, Quaternion::Identity(), {size, 1, size});
        Item& pad = NewItem(m, {0, 0, 0, 0.4f}, SceneMesh::Plane, Surface::BlobShadow, Blend::Alpha);
        pad.instance.params[0] = 1;
    }

    void Particle(const BurstSprite& s) {
        // A strength of 0.004 is about one step of an 8-bit channel, so fainter sprites would cost
        // work without showing. Sprites that have not started or have faded out end here.
        if (s.color.a <= 0.004f || s.width <= 0 || s.height <= 0) return;
        // The plane mesh lies in x and z, so the sprite's height goes into the z scale.
        Matrix4x4 m = Matrix4x4::TRS(s.at, Quaternion::Identity(), {s.width, 1, s.height});
        Item& item = NewItem(m, s.color, SceneMesh::Plane, Surface::Particle, Blend::Additive);
        // The enum's number goes to the shader as a float, so the order of BurstSprite::Shape is
        // part of what the two agree on.
        item.instance.params[0] = static_cast<float>(s.shape);
        item.instance.params[1] = s.angle;
        item.instance.params[3] = s.flat ? 1.0f : 0.0f;
        ++stats.particles;
    }

    // Clearing keeps the capacity of the lists. The floor has to be found before the other
    // objects, since Place, Pad and the shadow test use its frame.
    void Gather(const Camera& camera, const Viewport& viewport) {
        items.clear();
        renderers.clear();
        bursts.clear();
        FindObjectsOfType(renderers);
        FindObjectsOfType(bursts);

        // The board: the floor's parent carries the frame everything lying on it uses.
        haveGround = false;
        Color board{0.76f, 0.6f, 0.42f, 1};
        groundToWorld = Matrix4x4::Identity();
        for (MeshRenderer* r : renderers)
            if (r->Visible() && r->kind == MeshRenderer::Kind::Box && r->gameObject().CompareTag("Ground")) {
                // The first visible box with the Ground tag wins; later ones are drawn as ordinary
                // objects.
                haveGround = true;
                board = r->material.color;
                Vector3 p = r->transform().LocalPosition(), size = r->transform().LocalScale();
                // Centre and size become edges: a floor centred at x = 0 and 6 wide runs from -3
                // to 3.
                wantedArea[0] = p.x - size.x / 2;
                wantedArea[1] = p.z - size.z / 2;
                wantedArea[2] = p.x + size.x / 2;
                wantedArea[3] = p.z + size.z / 2;
                if (Transform* parent = r->transform().Parent()) groundToWorld = parent->LocalToWorldMatrix();
                break;
            }
        worldToGround = groundToWorld.InverseAffine();
        // The board may tilt, so the sun's direction is turned into its frame; Place uses it to
        // push blob shadows aside.
        sunGround = worldToGround.MultiplyVector(kSun).Normalized();

        Vector4Spot spot;
        for (MeshRenderer* r : renderers) {
            if (!r->Visible()) continue;
            Look look = looks.Resolve(*r);
            float extra = 0;
            Matrix4x4 m = Place(look, *r, extra);
            Color color = r->material.color;
            Blend blend = look.blend;
            // A see-through colour needs blending whatever its look says. This also takes the
            // object out of the shadow casters, which must be opaque.
            if (blend == Blend::Opaque && color.a < 0.999f) blend = Blend::Alpha;
            // There is room for one light spot in the frame block, so the first look that asks for
            // it gets it.
            if (look.lightsTheLevel && !spot.on) {
                Vector3 at = r->transform().Position();
                spot = {at.x, at.z, 0.5f * r->transform().LossyScale().x, true};
            }
            Item& item = NewItem(m, color, look.mesh, look.surface, blend);
            // Whatever has sunk into the board (a start ring on its way down) casts nothing.
            item.castsShadow = look.castsShadow && blend == Blend::Opaque &&
                               worldToGround.MultiplyPoint(r->transform().Position()).y > -0.05f;
            float* params = item.instance.params;
            // The four numbers mean something else for each surface, and those not set here stay
            // 0.
            switch (look.surface) {
                case Surface::Hole:
                case Surface::Lacquer:
                case Surface::Area:
                    params[0] = look.variant;
                    break;
                case Surface::BlobShadow:
                    params[0] = extra;
                    break;
                case Surface::Glint:
                    params[2] = 0.2f;
                    break;
                case Surface::Metal:
                    params[0] = look.mesh == SceneMesh::Key ? 1.0f : 0.0f;
                    break;
                default:
                    break;
            }
            // Must stay after the last use of item and params: Pad appends to the items, which may
            // move them and leave both dangling.
            if ((look.mesh == SceneMesh::Key || look.mesh == SceneMesh::Diamond) && haveGround) Pad(*r);
            ++stats.objects;
        }
        // Bursts fill one shared sprite list, and each sprite then becomes an additive item like
        // any other, so particles go through the same sorting and batching.
        sprites.clear();
        for (ParticleBurst* b : bursts)
            if (b->IsActiveAndEnabled()) AddBurstSprites(*b, camRight, camUp, sprites);
        for (const BurstSprite& sprite : sprites) Particle(sprite);

        // The per-frame block.
        Matrix4x4 view = camera.ViewMatrix();
        Matrix4x4 proj =
            camera.ProjectionMatrix(static_cast<float>(viewport.width) / static_cast<float>(viewport.height));
        Store(frame.viewProj, proj * view);
        Store(frame.groundToWorld, groundToWorld);
        Store(frame.worldToGround, worldToGround);
        // The w slot is free in a position, so it carries the time; camRight's tells the shaders
        // whether there is a board.
        Store(frame.eye, eye, time);
        Store(frame.camRight, camRight, haveGround ? 1.0f : 0.0f);
        Store(frame.camUp, camUp, 0);
        Store(frame.camForward, camForward, 0);
        Store(frame.sun, kSun, kSunStrength);
        Store(frame.sunGround, sunGround, 0);
        frame.spot[0] = spot.x;
        frame.spot[1] = spot.z;
        frame.spot[2] = spot.radius;
        frame.spot[3] = spot.on ? 1.0f : 0.0f;
        Store(frame.board, board);
        Color back = camera.backgroundColor;
        Store(frame.backTop, Shade(back, 1.25f));
        // Written after Store, which would otherwise overwrite it with the colour's alpha. It
        // makes one full turn of phase per 9% of the viewport's height: 115.2 pixels at a height
        // of 1280.
        frame.backTop[3] = 2 * Mathf::Pi / (0.09f * static_cast<float>(viewport.height));
        Store(frame.backBottom, Shade(back, 0.7f));
        frame.backBottom[3] = 0;
        // Corner and reciprocal size of the grain baked so far, with 0 where nothing is baked yet.
        // If the board has changed, BakeWood replaces these values before Upload sends them.
        frame.woodArea[0] = woodArea[0];
        frame.woodArea[1] = woodArea[1];
        frame.woodArea[2] = woodArea[2] > woodArea[0] ? 1 / (woodArea[2] - woodArea[0]) : 0;
        frame.woodArea[3] = woodArea[3] > woodArea[1] ? 1 / (woodArea[3] - woodArea[1]) : 0;
        woodBoardColor = board;
    }

    struct Vector4Spot {
        float x = 0, z = 0, radius = 0;
        bool on = false;
    };

    static int ProgramOf(Surface s) { return static_cast<int>(s); }

    // Sorts the items into the three passes and lays their instances out in draw order. A caster
    // appears in two lists, so its instance is stored twice, once for itself and once for its
    // shadow.
    void Batch() {
        opaque.clear();
        casters.clear();
        blended.clear();
        for (std::uint32_t i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            if (it.blend == Blend::Opaque) {
                opaque.push_back(i);
                if (it.castsShadow && haveGround) casters.push_back(i);
            } else {
                blended.push_back(i);
            }
        }
        // Equal surfaces and meshes end up side by side, which lets emit merge them. The enum
        // order of Surface thereby also decides the order of opaque drawing, which the hole's
        // depth rule in DrawRuns depends on.
        auto byLook = [&](std::uint32_t a, std::uint32_t b) {
            const Item &x = items[a], &y = items[b];
            if (x.surface != y.surface) return x.surface < y.surface;
            if (x.mesh != y.mesh) return x.mesh < y.mesh;
            return x.order < y.order;
        };
        std::sort(opaque.begin(), opaque.end(), byLook);
        // The surface does not matter here because shadows share one program; sorting by mesh
        // alone gives longer runs.
        std::sort(casters.begin(), casters.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Item &x = items[a], &y = items[b];
            return x.mesh != y.mesh ? x.mesh < y.mesh : x.order < y.order;
        });
        // Back to front within each layer; floor markings first, then shadows, then the rest.
        std::sort(blended.begin(), blended.end(), [&](std::uint32_t a, std::uint32_t b) {
            // Blending depends on what is already in the picture, so depth outranks any gain from
            // merging: a far key is drawn before a near one even if that splits a run.
            const Item &x = items[a], &y = items[b];
            if (x.layer != y.layer) return x.layer < y.layer;
            if (x.depth != y.depth) return x.depth > y.depth;
            return x.order < y.order;
        });

        instances.clear();
        runs.clear();
        // Consecutive instances of one program, mesh and blend share a draw, within a pass.
        auto emit = [&](const std::vector<std::uint32_t>& list, bool shadows) {
            // A run must not reach back across a pass boundary, or its instances would be drawn
            // with the state of the pass before.
            const std::size_t passStart = runs.size();
            for (std::uint32_t index : list) {
                const Item& it = items[index];
                int program = shadows ? kShadowProgram : ProgramOf(it.surface);
                Blend blend = shadows ? Blend::Alpha : it.blend;
                // Two boxes and a key of one surface, in that order, give two runs: first 0 with
                // count 2, then first 2 with count 1.
                bool joins = runs.size() > passStart && runs.back().program == program && runs.back().mesh == it.mesh &&
                             runs.back().blend == blend;
                if (joins)
                    ++runs.back().count;
                else
                    runs.push_back({static_cast<std::uint32_t>(instances.size()), 1, it.mesh, program, blend});
                instances.push_back(it.instance);
            }
        };
        emit(opaque, false);
        shadowRunsBegin = runs.size();
        emit(casters, true);
        blendedRunsBegin = runs.size();
        emit(blended, false);
    }

    // Sends the frame block and the instances. It has to follow BakeWood, which may still change
    // the block, and Batch, which fills the instances.
    void Upload() {
        glBindBuffer(GL_UNIFORM_BUFFER, ubo);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &frame);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, ubo);
        std::size_t bytes = instances.size() * sizeof(Instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Growing at least twofold keeps the size from changing with each added object. The store
        // starts at 20480 bytes, or 256 instances; 300 need 24000, and it becomes 40960.
        if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
        // A fresh store each frame: the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    // ---- drawing

    void SetBlend(Blend blend) {
        if (blend == Blend::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        // Both kinds weigh the new colour by its alpha. Alpha blending also dims what is there, so
        // a black patch of 0.4 leaves 60% of the board; additive blending only puts light on top.
        glEnable(GL_BLEND);
        // Colour blends; the picture's alpha stays opaque.
        if (blend == Blend::Alpha)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }

    // Draws the runs from one index up to, but not including, another. Surface runs set their own
    // depth, stencil, blend and cull state; shadow runs leave the state that Frame prepared.
    void DrawRuns(std::size_t from, std::size_t to, int& currentProgram) {
        glBindVertexArray(vao);
        // glVertexAttribPointer takes the buffer bound at the time of the call, so this must come
        // before the loop.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (std::size_t i = from; i < to; ++i) {
            const Run& run = runs[i];
            if (run.program != currentProgram) {
                if (!Program(run.program)) continue;
                programs[static_cast<std::size_t>(run.program)].Use();
                currentProgram = run.program;
            }
            const bool floor = run.program == ProgramOf(Surface::Wood);
            if (run.program < kSurfaceCount && run.blend == Blend::Opaque) {
                // A hole writes the depth of the shaft wall it shows, which lies behind the
                // floor it is cut into; only the floor is drawn before it.
                glDepthFunc(run.program == ProgramOf(Surface::Hole) ? GL_ALWAYS : GL_LEQUAL);
            }
            if (run.program < kSurfaceCount) {
                // The floor marks where shadows may fall.
                glStencilMask(floor ? 0xFF : 0x00);
                SetBlend(run.blend);
                // Blended shapes are mostly flat and should show from either side. Closed opaque
                // meshes hide their back faces anyway, and Bolt culls even when it blends.
                bool cull = run.blend == Blend::Opaque || run.program == ProgramOf(Surface::Bolt);
                if (cull)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
            // The draw call takes no first instance, so the attribute pointers are moved to it
            // instead: a run that starts at instance 10 reads from byte 800.
            const std::size_t base = run.first * sizeof(Instance);
            for (GLuint a = 0; a < 5; ++a)
                glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + a * 16));
            const MeshRange& mesh = meshes[static_cast<std::size_t>(run.mesh)];
            // The offset is in bytes: a mesh that starts at index 36 begins at byte 144.
            glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(mesh.firstIndex * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(run.count));
            ++stats.drawCalls;
        }
    }

    // Renders the board's grain into its texture, once per board.
    void BakeWood(const Viewport& viewport, int& currentProgram) {
        // Without a floor there is nothing to bake for, and the texture keeps what it had.
        if (!haveGround) return;
        bool same =
            woodColor == woodBoardColor && std::equal(std::begin(woodArea), std::end(woodArea), std::begin(wantedArea));
        // The comparison comes first, so the bake program, which is dropped after use, is not
        // built again for an unchanged board.
        if (same || !Program(kBakeProgram)) return;
        // Noted before the outcome is known, so a framebuffer that fails is not tried again each
        // frame for the same board.
        std::copy(std::begin(wantedArea), std::end(wantedArea), std::begin(woodArea));
        woodColor = woodBoardColor;
        // Both are used as divisors, so a floor without width or depth still counts as 0.01.
        float w = std::max(woodArea[2] - woodArea[0], 0.01f), d = std::max(woodArea[3] - woodArea[1], 0.01f);
        // The longer side gets the full texel count and the other its share, but at least 64: a
        // board 4.5 wide and 8 deep gets 576 by 1024.
        int tw = kWoodTexels, th = kWoodTexels;
        if (w > d)
            th = std::max(64, static_cast<int>(std::ceil(kWoodTexels * d / w)));
        else
            tw = std::max(64, static_cast<int>(std::ceil(kWoodTexels * w / d)));
        glBindTexture(GL_TEXTURE_2D, woodTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, woodFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, woodTexture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glViewport(0, 0, tw, th);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_STENCIL_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            GlProgram& bake = programs[kBakeProgram];
            // Bound so that the draw has a buffer behind its block. This frame's values reach that
            // buffer only later, in Upload, which is why the area and colour go in as plain
            // uniforms.
            glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, ubo);
            bake.Use();
            currentProgram = kBakeProgram;
            glUniform4f(glGetUniformLocation(bake.Id(), "uBakeArea"), woodArea[0], woodArea[1], woodArea[2],
                        woodArea[3]);
            glUniform4f(glGetUniformLocation(bake.Id(), "uBakeColor"), woodColor.r, woodColor.g, woodColor.b, 1);
            // No attributes are enabled in this vertex array, so the vertex shader has to make up
            // its three corners by itself.
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            // Once a board: the driver's compiled copy of it (1.5 MB on llvmpipe) need not stay.
            programs[kBakeProgram] = GlProgram();
            // Back to not built, so another board can build it again; with -1 the next run has to
            // bind its own program.
            programState[kBakeProgram] = 0;
            currentProgram = -1;
        } else {
            Debug::Warning("the scene renderer cannot draw into a texture: the board stays plain");
        }
        // Frame goes on drawing to the screen after this, so the framebuffer and the viewport
        // changed for the bake are set back on both paths.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The frame block points at the new texture's area.
        frame.woodArea[0] = woodArea[0];
        frame.woodArea[1] = woodArea[1];
        frame.woodArea[2] = 1 / w;
        frame.woodArea[3] = 1 / d;
    }

    // In a level this comes after the opaque pass, so that the depth test can reject it where
    // something solid stands. It leaves depth writes off.
    void DrawBackground(int& currentProgram) {
        if (!Program(kBackgroundProgram)) return;
        programs[kBackgroundProgram].Use();
        currentProgram = kBackgroundProgram;
        glBindVertexArray(emptyVao);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }

    // Draws one whole frame. Without a main camera only the backdrop is drawn; otherwise the scene
    // goes through gathering, baking, batching, upload and the passes.
    void Frame(const Viewport& viewport) {
        auto started = std::chrono::steady_clock::now();
        stats = {};
        if (!Init()) return;
        // glClear ignores the viewport but obeys the scissor, so this keeps the clear inside the
        // viewport. It obeys the depth and stencil masks too, which is why both are opened first.
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        // The clear values stay at their defaults (depth 1, stencil 0): glClearDepth is not
        // in OpenGL ES.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);

        Camera* camera = Camera::Main();
        time = Engine::Exists() ? static_cast<float>(Time::GameTime()) : 0.0f;
        // No program has this number, so the first run has to bind its own.
        int currentProgram = -1;
        if (!camera) {
            // The menus' backdrop: a deep teal, lighter towards the top.
            std::memset(&frame, 0, sizeof(frame));
            Store(frame.backTop, Color{0.20f, 0.36f, 0.44f, 1});
            frame.backTop[3] = 2 * Mathf::Pi / (0.09f * static_cast<float>(viewport.height));
            Store(frame.backBottom, Color{0.07f, 0.12f, 0.19f, 1});
            // Tells the background shader that this is the menus' backdrop; Gather puts 0 here for
            // a level.
            frame.backBottom[3] = 1;
            Upload();
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_STENCIL_TEST);
            DrawBackground(currentProgram);
            Restore();
            stats.cpuMilliseconds = Elapsed(started);
            return;
        }
        const Transform& ct = camera->transform();
        // To be set before Gather, which measures item depths from the eye and turns streaks by
        // these axes.
        eye = ct.Position();
        Quaternion cr = ct.Rotation();
        camRight = cr * Vector3::Right();
        camUp = cr * Vector3::Up();
        camForward = cr * Vector3::Forward();
        Gather(*camera, viewport);
        BakeWood(viewport, currentProgram);
        Batch();
        Upload();

        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, woodTexture);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glCullFace(GL_BACK);
        // The view flips the left-handed world into GL's right-handed one, and with it the
        // winding of every front face.
        glFrontFace(GL_CW);
        glEnable(GL_STENCIL_TEST);
        // Floor pixels that pass the depth test are stamped with 1. Other surfaces go through the
        // same test, but DrawRuns closes the stencil mask for them.
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        DrawRuns(0, shadowRunsBegin, currentProgram);

        // Shadows of what stands on the board, once per pixel, only on the floor.
        glDepthMask(GL_FALSE);
        // The opaque pass may have left the mask at 0, and the counting below needs it open.
        glStencilMask(0xFF);
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        // The first shadow on a floor pixel finds a 1 and raises it to 2, so a second one there
        // fails the test. Without this, overlapping shadows would darken the floor twice.
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        // Flattening a mesh can turn its triangles either way round, so neither side may be
        // culled.
        glDisable(GL_CULL_FACE);
        SetBlend(Blend::Alpha);
        DrawRuns(shadowRunsBegin, blendedRunsBegin, currentProgram);
        glDisable(GL_STENCIL_TEST);
        // An opaque run of holes may have left GL_ALWAYS behind, and DrawRuns does not set the
        // depth function for blended runs.
        glDepthFunc(GL_LEQUAL);

        DrawBackground(currentProgram);

        glDepthMask(GL_FALSE);
        // Depth is tested but not written: solid objects hide blended ones, while blended ones do
        // not cut holes into each other.
        DrawRuns(blendedRunsBegin, runs.size(), currentProgram);
        Restore();
        stats.cpuMilliseconds = Elapsed(started);
    }

    // Time spent on the CPU issuing the frame; the GPU may still be working when it is taken.
    static double Elapsed(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    }

    // Both ways of drawing a frame end here, so that whatever draws next does not inherit the
    // scene's bindings, tests, masks or winding.
    void Restore() {
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
        glUseProgram(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glFrontFace(GL_CCW);
        glBlendFunc(GL_ONE, GL_ZERO);
    }
};

// Makes no GL calls; the GL objects come with the first frame, so a renderer can be created before
// there is a context.
SceneRenderer::SceneRenderer() : _impl(std::make_unique<Impl>()) {}
// Defined here because the unique pointer needs the complete Impl to delete it.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(const Viewport& viewport) {
    // Gather divides by the height, so an empty viewport is turned away; the stats of the frame
    // before then stay as they were.
    if (viewport.width <= 0 || viewport.height <= 0) return;
    _impl->Frame(viewport);
}

std::optional<Vector2> SceneRenderer::WorldToScreen(Vector3 world, const Viewport& viewport) {
    const Camera* camera = Camera::Main();
    if (!camera) return std::nullopt;
    // Only the viewport's size goes in, and its x and y are not added to the result here.
    Vector3 p =
        camera->WorldToScreenPoint(world, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    // Points at or behind the camera have no place on the screen.
    if (p.z <= 0) return std::nullopt;
    return Vector2{p.x, p.y};
}

// Refers to the live stats, which the next drawn frame overwrites; copy them to keep them.
const SceneRenderer::FrameStats& SceneRenderer::LastFrame() const { return _impl->stats; }
bool SceneRenderer::Healthy() const { return _impl->healthy; }

}  // namespace engine
