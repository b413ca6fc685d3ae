#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/internal/GLContext.h"

namespace engine {

// ---- GL context bookkeeping ----------------------------------------------------------------
namespace gl {
namespace {
bool g_alive = false;
unsigned g_generation = 0;
}  // namespace
bool ContextAlive() {
    return g_alive;
}
unsigned ContextGeneration() {
    return g_generation;
}
void SetContextAlive(bool alive) {
    if (alive && !g_alive)
        ++g_generation;
    g_alive = alive;
}
}  // namespace gl

// ---- UIFrame ------------------------------------------------------------------------------
void UIFrame::Clear() {
    for (auto& e : m_lEntries) e->list.Clear();
    m_iUsed = 0;
}

UIDrawList& UIFrame::Get(const Camera* camera, int sortingOrder, const Camera* after) {
    if (!after)
        after = camera;
    for (size_t i = 0; i < m_iUsed; ++i)
        if (m_lEntries[i]->camera == camera && m_lEntries[i]->after == after &&
            m_lEntries[i]->sortingOrder == sortingOrder)
            return m_lEntries[i]->list;
    if (m_iUsed == m_lEntries.size())
        m_lEntries.push_back(std::make_unique<Entry>());
    Entry& e = *m_lEntries[m_iUsed];
    e.camera = camera;
    e.after = after;
    e.sortingOrder = sortingOrder;
    e.sequence = static_cast<int>(m_iUsed);
    e.list.Clear();
    ++m_iUsed;
    return e.list;
}

UIDrawList& UIFrame::Overlay(int sortingOrder) {
    return Get(nullptr, sortingOrder, nullptr);
}
UIDrawList& UIFrame::ForCamera(const Camera* camera, int sortingOrder, const Camera* after) {
    return Get(camera, sortingOrder, after);
}

// ---- shaders ------------------------------------------------------------------------------
namespace {

// Lit meshes are drawn instanced: the pose and look of each object travel per instance, so
// objects sharing a mesh and texture cost one draw call together. Two switches make the
// program's variants: ORTHO (an orthographic camera: the view direction is the same for every
// pixel, so it and the half vector come as uniforms) and PLAIN (no texture and no fill: the
// colour is the vertex colour times the instance colour, as the white texture and white fill
// would give). Per-instance values reach the pixels flat, without interpolation.
const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
layout(location = 12) in vec4 iParams;
layout(location = 13) in vec4 iFill;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
flat out vec4 vParams;
#ifndef ORTHO
out vec3 vWorld;
#endif
#ifndef PLAIN
out vec2 vUV;
flat out vec4 vFill;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = aColor * iColor;
    vParams = iParams;
#ifndef ORTHO
    vWorld = w.xyz;
#endif
#ifndef PLAIN
    vUV = aUV;
    vFill = iFill;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFS = R"(
in vec3 vNormal;
in vec4 vColor;
flat in vec4 vParams;  // rim, ambient scale, emission, strength
#ifndef ORTHO
in vec3 vWorld;
uniform vec3 uCamPos;
#else
uniform vec3 uView;  // towards the camera
uniform vec3 uHalf;  // normalize(uLight + uView)
#endif
#ifndef PLAIN
in vec2 vUV;
flat in vec4 vFill;
uniform sampler2D uTex;
#endif
uniform vec3 uLight;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
#ifdef PLAIN
    vec4 base = vColor;
#else
    vec4 base = texture(uTex, vUV) * vColor;
    if (vUV.x <= vParams.w) base *= vFill; else base.rgb *= 0.3;
#endif
#ifdef ORTHO
    vec3 V = uView;
    vec3 H = uHalf;
#else
    vec3 V = normalize(uCamPos - vWorld);
    vec3 H = normalize(uLight + V);
#endif
    vec3 N = normalize(vNormal);
    if (dot(N, V) < 0.0) N = -N;
    float d = max(dot(N, uLight), 0.0);
    vec3 sky = uAmbient * 1.15;
    vec3 ground = uAmbient * 0.55;
    vec3 amb = mix(ground, sky, N.y * 0.5 + 0.5) * vParams.y;
    // Powers by products: exact for these whole exponents and cheaper than pow.
    float s = clamp(dot(N, H), 0.0, 1.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s32 = s8 * s8 * s8 * s8;
    float spec = s32 * s8 * 0.22;
    // Clamped: dot(N, V) may come out a hair above 1.
    float r = clamp(1.0 - dot(N, V), 0.0, 1.0);
    float rim = r * r * r * vParams.x;
    vec3 lit = base.rgb * (amb + uLightColor * d) + vec3(spec + rim) * uLightColor;
    fragColor = vec4(mix(lit, base.rgb, vParams.z), base.a);
}
)";

const char* kQuadVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec4 vClip;
void main() {
    vUV = aUV;
    vColor = aColor;
    vClip = aClip;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kQuadFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vClip;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < vClip.x || p.y < vClip.y || p.x >= vClip.z || p.y >= vClip.w) discard;
    vec4 c = texture(uTex, vUV) * vColor;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

struct Program {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> uniforms;
    GLint U(const char* name) {
        auto it = uniforms.find(std::string_view(name));
        if (it != uniforms.end())
            return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

GLuint Compile(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char logText[2048];
        glGetShaderInfoLog(s, sizeof logText, nullptr, logText);
        log::Error("Render: shader compile failed: {}", logText);
    }
    return s;
}

Program Link(const std::string& header, const char* vs, const char* fs) {
    Program p;
    p.id = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs), f = Compile(GL_FRAGMENT_SHADER, header + fs);
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char logText[2048];
        glGetProgramInfoLog(p.id, sizeof logText, nullptr, logText);
        log::Error("Render: shader link failed: {}", logText);
    }
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}
uint64_t MixBytes(uint64_t h, const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = Mix(h, w);
    }
    for (; i < n; ++i) h = Mix(h, b[i]);
    return h;
}

// What a camera's view gives its picture, but for where on the target it lands: the frame's
// skip test and the kept layer's both take it.
uint64_t MixView(uint64_t h, const Camera& c) {
    Mat4 vp = c.viewProjectionMatrix();
    h = MixBytes(h, &vp, sizeof vp);
    Color bg = c.backgroundColor();
    h = MixBytes(h, &bg, sizeof bg);
    h = Mix(h, static_cast<uint64_t>(c.clearFlags()) * 31 + c.cullingMask());
    float lodScale = c.lodPixelScale();
    return MixBytes(h, &lodScale, sizeof lodScale);
}

KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        default:
            return KeyCode::None;
    }
}

RenderSystem* g_current = nullptr;

}  // namespace

namespace {

struct DrawItem {
    Renderer* renderer;
    Mesh* mesh;
    Mat4 model;
    float distance;
    bool transparent;
};

struct InstanceData {
    float model[16];
    float normal[9];
    float color[4];
    float params[4];
    float fill[4];
};

struct DrawRecord {
    Mesh* mesh;
    int subMesh;
    Texture2D* texture;
    bool plain;  // untextured and unfilled: drawn by the PLAIN program
    bool transparent;
    float distance;
    InstanceData data;
};

// The planes of a view's clip volume (GL clip space, -w..w on every axis), inward normals of
// unit length, from the rows of its view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        for (int axis = 0; axis < 3; ++axis) {
            planes[axis * 2] = row(3) + row(axis);
            planes[axis * 2 + 1] = row(3) - row(axis);
        }
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-20f);
    }
    // False only when the sphere lies wholly outside one of the planes.
    bool Touches(Vec3 centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius)
                return false;
        return true;
    }
};

// Opaque records that one instanced call draws together.
bool SameBatch(const DrawRecord& a, const DrawRecord& b) {
    return !a.transparent && !b.transparent && a.mesh == b.mesh && a.subMesh == b.subMesh &&
           a.texture == b.texture && a.plain == b.plain;
}

// Points the per-instance attributes (4..13) of the bound vertex array at the bound buffer.
void BindInstanceAttributes(size_t offset) {
    const GLsizei stride = sizeof(InstanceData);
    auto attr = [&](GLuint loc, GLint n, size_t at) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + at));
        glVertexAttribDivisor(loc, 1);
    };
    for (GLuint c = 0; c < 4; ++c) attr(4 + c, 4, offsetof(InstanceData, model) + c * 16);
    for (GLuint c = 0; c < 3; ++c) attr(8 + c, 3, offsetof(InstanceData, normal) + c * 12);
    attr(11, 4, offsetof(InstanceData, color));
    attr(12, 4, offsetof(InstanceData, params));
    attr(13, 4, offsetof(InstanceData, fill));
}

void UploadMesh(Mesh& m) {
    Mesh::Gpu& g = m.gpu();
    if (g.vao && g.generation != gl::ContextGeneration())
        g = {};
    if (g.vao && g.version == m.version())
        return;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        g.generation = gl::ContextGeneration();
    }
    if (m.normals.size() != m.vertices.size())
        m.RecalculateNormals();
    struct V {
        float p[3], n[3], uv[2];
        uint8_t c[4];
    };
    std::vector<V> data(m.vertices.size());
    for (size_t i = 0; i < data.size(); ++i) {
        V& v = data[i];
        std::memcpy(v.p, &m.vertices[i], 12);
        std::memcpy(v.n, &m.normals[i], 12);
        Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0);
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        float cc[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k)
            v.c[k] = static_cast<uint8_t>(std::clamp(cc[k], 0.0f, 1.0f) * 255 + 0.5f);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(V)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles().size() * 4),
                 m.triangles().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, c)));
    glBindVertexArray(0);
    g.version = m.version();
}

}  // namespace

struct RenderSystem::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ok = false;
    bool es = false;
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    int targetW = 0, targetH = 0;
    Program lit[2][2], quad;  // lit[orthographic][plain]
    GLuint quadVao = 0, quadVbo = 0, quadIbo = 0, instanceVbo = 0;
    size_t quadIboQuads = 0;
    std::shared_ptr<Texture2D> white, dot;
    Vec3 lightDir = glm::normalize(Vec3(-0.45f, -0.8f, 0.55f));
    Color lightColor{0.78f, 0.76f, 0.72f, 1};
    Color ambient{0.36f, 0.38f, 0.44f, 1};
    UIFrame ui;
    std::vector<std::pair<int, UIDrawer>> drawers;
    int nextDrawer = 1;
    uint64_t lastHash = 0;
    bool forceNext = true;
    std::map<SDL_FingerID, int> touchIds;
    UIDrawList particleList;

    // The picture of the leading cameras (the scene without the interface), kept once it drew
    // the same three frames in a row and laid back while their hash stays the same. Keeping
    // costs a copy that waits for the frame's drawing so far; two frames are not enough to
    // tell a scene at rest from a moving one between two physics steps (a 60 Hz display over
    // 50 Hz steps repeats every sixth frame).
    struct KeptLayer {
        GLuint fbo = 0, color = 0;
        int width = 0, height = 0;
        bool valid = false;
        uint64_t hash = 0;
        size_t cameras = 0;
        uint64_t lastHash = 0;  // the previous frame's leading cameras
        size_t lastCameras = 0;
        int repeats = 0;  // frames in a row before this one with that same picture
    } kept;

    // Triangles handed to GL since the last flush. A software rasteriser starts on what it was
    // given only at a flush; one every kFlushTriangles lets it draw the first part of the heap
    // while the rest is still being set up, rather than all of it after the frame's last call.
    static constexpr long kFlushTriangles = 24000;
    long unflushedTriangles = 0;

    // A depth-only clear waits until something tests depth after it (a camera that draws only
    // interface lists never does): its rectangle, width 0 when none waits.
    struct PendingClear {
        GLint x = 0, y = 0;
        GLsizei w = 0, h = 0;
        bool Within(GLint ox, GLint oy, GLsizei ow, GLsizei oh) const {
            return x >= ox && y >= oy && x + w <= ox + ow && y + h <= oy + oh;
        }
    } pendingDepth;
    void FlushDepthClear();

    // Warm-up before the next drawn frame: the programs once, queued textures each once.
    bool warmPrograms = false;
    std::vector<std::shared_ptr<Texture2D>> warmTextures;
    std::shared_ptr<Mesh> warmMeshes[2];  // without and with back faces culled
    int RunWarmUp();

    // ---- construction steps (each false when the renderer cannot work; the reason is logged)
    bool OpenWindow(const Options& o);
    void CompilePrograms();
    void CreateQuadBuffers();
    void CreateBuiltinTextures();
    bool CreateTarget(const Options& o);

    // ---- frame steps
    // What the frame shows: the interface lists, the cameras and the drawable renderers; the
    // returned hash changes whenever any of it would draw differently.
    struct FrameContent {
        std::vector<Camera*> cameras;
        std::vector<Renderer*> renderers;
        std::vector<uint64_t> rendererHashes;  // what each renderer draws, beside it
        bool particlesAlive = false;
        uint32_t particleLayers = 0;  // layers with living particles
        uint64_t hash = 0;
    };
    FrameContent GatherFrame();
    // How many leading cameras the kept layer may stand for, with their hash in `hash`: cameras
    // with no interface list and no living particles over them, the next one (if any) clearing
    // depth, and some renderer among them. 0: none.
    size_t KeptPrefix(const FrameContent& f, uint64_t& hash);
    bool RestoreKept();
    bool SaveKept(uint64_t hash, size_t cameras);
    void ReleaseKept();
    void BeginTarget();
    // The camera's viewport, cleared by its flags; false when it covers no pixel.
    bool BeginCamera(const Camera& cam, GLsizei& viewportHeight);
    std::vector<DrawItem> CollectItems(const Camera& cam, GLsizei viewportHeight,
                                       const std::vector<Renderer*>& renderers);
    static std::vector<DrawRecord> BuildRecords(const std::vector<DrawItem>& items, Stats& st);
    static void OrderBatches(std::vector<DrawRecord>& records);
    void DrawRecords(const std::vector<DrawRecord>& records, bool ortho, Vec3 camPos,
                     Vec3 camForward, const Mat4& viewProj, Stats& st);
    void DrawParticles(const Camera& cam, const Mat4& viewProj, Stats& st);
    void DrawCamera(const Camera& cam, const std::vector<Renderer*>& renderers, Stats& st);
    void DrawOverlay(Stats& st);
    void DrawListsOver(const Camera* cam, const Mat4& viewProj, Stats& st);
    // Draws an interface list with the given matrix; returns its draw calls.
    int DrawList(const UIDrawList& list, const Mat4& viewProj, bool depthTest);
    void BindTexture(Texture2D* t);
};

RenderSystem::RenderSystem(Runtime& runtime, Options options)
    : m_oOptions(std::move(options)), m_oRuntime(runtime), m_pImpl(std::make_unique<Impl>()) {
    m_pPrevious = g_current;
    g_current = this;
    Impl& I = *m_pImpl;
    if (!I.OpenWindow(m_oOptions))
        return;
    I.CompilePrograms();
    I.CreateQuadBuffers();
    I.CreateBuiltinTextures();
    if (!I.CreateTarget(m_oOptions))
        return;
    Screen::SetSize(I.targetW, I.targetH);
    I.ok = true;

    if (m_oOptions.installHooks) {
        Input::Install(m_oRuntime);
        Input::SetEventSource([this] { PumpEvents(); });
        Input::SetTextInputHandler([](bool on) {
            if (on) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
        });
        m_lHooks.push_back(m_oRuntime.AddHook(FramePhase::Render, [this] { RenderFrame(); }));
    }
}

bool RenderSystem::Impl::OpenWindow(const Options& o) {
    // Off-screen without a display server: go straight to the off-screen driver rather than
    // probing the display servers (which print their failures to stderr).
    if (o.mode == Mode::Offscreen && !SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") &&
        !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error("Render: SDL video init failed: {}", SDL_GetError());
        return false;
    }
    bool offscreen = o.mode == Mode::Offscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    int w = o.width, h = o.height;
    if (offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
        w = h = 16;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
        // Keep the upright phone shape but fit the display.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 0.92) {
            float s = usable.h * 0.92f / h;
            w = static_cast<int>(w * s);
            h = static_cast<int>(h * s);
        }
    }
    auto tryContext = [&](bool useEs) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            useEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, useEs ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  w, h, flags);
        if (!window)
            return false;
        context = SDL_GL_CreateContext(window);
        if (!context) {
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        es = useEs;
        return true;
    };
    if (!tryContext(false) && !tryContext(true)) {
        log::Error("Render: no OpenGL 3.3 or ES 3 context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    gl::SetContextAlive(true);
    if (!offscreen)
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    SDL_StopTextInput();
    log::Info("Render: {} ({}), {}", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              offscreen ? "off-screen" : "window");
    return true;
}

void RenderSystem::Impl::CompilePrograms() {
    std::string header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    for (int ortho = 0; ortho < 2; ++ortho)
        for (int plain = 0; plain < 2; ++plain)
            lit[ortho][plain] =
                Link(header + (ortho ? "#define ORTHO\n" : "") + (plain ? "#define PLAIN\n" : ""),
                     kLitVS, kLitFS);
    quad = Link(header, kQuadVS, kQuadFS);
}

// The interface's vertex array: one stream of UIVertex, indices made as lists grow.
void RenderSystem::Impl::CreateQuadBuffers() {
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadIbo);
    glGenBuffers(1, &instanceVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, clip)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBindVertexArray(0);
}

// White for untextured draws and a soft dot for particles without a texture.
void RenderSystem::Impl::CreateBuiltinTextures() {
    white = std::make_shared<Texture2D>(2, 2, Color::White());
    dot = std::make_shared<Texture2D>(32, 32, Color(1, 1, 1, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
            float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            dot->SetPixel(x, y, Color(1, 1, 1, std::min(1.0f, a * 1.6f)));
        }
    dot->Apply();
}

// Off-screen: a framebuffer of the asked size; a window: its drawable size and the DPI.
bool RenderSystem::Impl::CreateTarget(const Options& o) {
    if (o.mode == Mode::Window) {
        SDL_GL_GetDrawableSize(window, &targetW, &targetH);
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0)
            Screen::SetDpi(ddpi);
        return true;
    }
    targetW = o.width;
    targetH = o.height;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colorRb);
    glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, targetW, targetH);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, targetW, targetH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::Error("Render: off-screen framebuffer incomplete");
        return false;
    }
    return true;
}

RenderSystem::~RenderSystem() {
    Impl& I = *m_pImpl;
    for (int id : m_lHooks) m_oRuntime.RemoveHook(id);
    if (m_oOptions.installHooks) {
        Input::SetEventSource({});
        Input::SetTextInputHandler({});
    }
    if (I.context) {
        if (I.fbo) {
            glDeleteFramebuffers(1, &I.fbo);
            glDeleteRenderbuffers(1, &I.colorRb);
            glDeleteRenderbuffers(1, &I.depthRb);
        }
        I.ReleaseKept();
        I.warmTextures.clear();
        for (auto& m : I.warmMeshes) m.reset();
        I.white.reset();
        I.dot.reset();
        I.particleList.Clear();
        gl::SetContextAlive(false);
        SDL_GL_DeleteContext(I.context);
    }
    if (I.window)
        SDL_DestroyWindow(I.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (g_current == this)
        g_current = m_pPrevious;
}

RenderSystem* RenderSystem::Current() {
    return g_current;
}
bool RenderSystem::ok() const {
    return m_pImpl->ok;
}
int RenderSystem::pixelWidth() const {
    return m_pImpl->targetW;
}
int RenderSystem::pixelHeight() const {
    return m_pImpl->targetH;
}
bool RenderSystem::windowShown() const {
    return m_pImpl->window &&
           !(SDL_GetWindowFlags(m_pImpl->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

bool RenderSystem::hasInputFocus() const {
    if (m_oOptions.mode != Mode::Window || !m_pImpl->window)
        return true;
    Uint32 flags = SDL_GetWindowFlags(m_pImpl->window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) && !(flags & SDL_WINDOW_MINIMIZED);
}

void RenderSystem::SetLight(Vec3 direction, Color color, Color ambient) {
    m_pImpl->lightDir = glm::normalize(direction);
    m_pImpl->lightColor = color;
    m_pImpl->ambient = ambient;
    m_pImpl->forceNext = true;
}

int RenderSystem::AddUIDrawer(UIDrawer drawer) {
    int id = m_pImpl->nextDrawer++;
    m_pImpl->drawers.emplace_back(id, std::move(drawer));
    return id;
}

void RenderSystem::RemoveUIDrawer(int id) {
    std::erase_if(m_pImpl->drawers, [id](auto& d) { return d.first == id; });
}

void RenderSystem::WaitEvents(double seconds) {
    if (!m_pImpl->ok)
        return;
    SDL_WaitEventTimeout(nullptr, std::max(0, static_cast<int>(seconds * 1000)));
}

void RenderSystem::PumpEvents() {
    Impl& I = *m_pImpl;
    if (!I.window)
        return;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(I.window, &winW, &winH);
    float sx = m_oOptions.mode == Mode::Offscreen
                   ? 1.0f
                   : static_cast<float>(I.targetW) / std::max(1, winW);
    float sy = m_oOptions.mode == Mode::Offscreen
                   ? 1.0f
                   : static_cast<float>(I.targetH) / std::max(1, winH);
    int h = m_oOptions.mode == Mode::Offscreen ? I.targetH : winH;
    auto toScreen = [&](int x, int y) { return Vec2(x * sx, (h - y) * sy); };
    // An off-screen run has no person at the device: its input comes only from scripts and
    // tests, and the hidden window's pointer (under a virtual display) must not move fingers.
    const bool devices = m_oOptions.mode == Mode::Window;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!devices && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT)
            continue;
        switch (e.type) {
            case SDL_QUIT:
                m_oRuntime.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    if (m_oOptions.mode == Mode::Window) {
                        SDL_GL_GetDrawableSize(I.window, &I.targetW, &I.targetH);
                        Screen::SetSize(I.targetW, I.targetH);
                    }
                }
                I.forceNext = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PushPointerDown(0, toScreen(e.button.x, e.button.y), true);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PushPointerUp(0, toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    Input::PushMouseMove(toScreen(e.motion.x, e.motion.y));
                    Input::PushPointerMove(0, toScreen(e.motion.x, e.motion.y));
                }
                break;
            case SDL_MOUSEWHEEL:
                Input::PushScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vec2 p{e.tfinger.x * I.targetW, (1 - e.tfinger.y) * I.targetH};
                if (e.type == SDL_FINGERDOWN) {
                    int id = 1;
                    for (bool taken = true; taken; ++id) {
                        taken = false;
                        for (auto& [k, v] : I.touchIds)
                            if (v == id)
                                taken = true;
                        if (!taken)
                            break;
                    }
                    I.touchIds[e.tfinger.fingerId] = id;
                    Input::PushPointerDown(id, p, false);
                } else if (auto it = I.touchIds.find(e.tfinger.fingerId); it != I.touchIds.end()) {
                    if (e.type == SDL_FINGERMOTION) {
                        Input::PushPointerMove(it->second, p);
                    } else {
                        Input::PushPointerUp(it->second, p);
                        I.touchIds.erase(it);
                    }
                }
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    Input::PushKey(MapKey(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP:
                Input::PushKey(MapKey(e.key.keysym.sym), false);
                break;
            case SDL_TEXTINPUT:
                Input::PushText(e.text.text);
                break;
            case SDL_TEXTEDITING:
                Input::PushComposition(e.edit.text, e.edit.start);
                break;
            default:
                break;
        }
    }
}

void RenderSystem::WarmUp(std::vector<std::shared_ptr<Texture2D>> textures) {
    RenderSystem* r = Current();
    if (!r || !r->ok())
        return;
    Impl& I = *r->m_pImpl;
    I.warmPrograms = true;
    for (auto& t : textures)
        if (t)
            I.warmTextures.push_back(std::move(t));
}

// Draws a pixel's worth with each program in each state of the frame's draws (and each queued
// texture as interface pictures are drawn) into the target, which the frame then clears.
int RenderSystem::Impl::RunWarmUp() {
    if (!warmPrograms && warmTextures.empty())
        return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    int draws = 0;
    Stats ignored;
    const Mat4 identity(1.0f);
    if (warmPrograms) {
        // A triangle for each face mode, drawn by each lit variant opaque and transparent.
        std::vector<DrawRecord> records;
        for (int cull = 0; cull < 2; ++cull) {
            if (!warmMeshes[cull]) {
                warmMeshes[cull] = std::make_shared<Mesh>();
                warmMeshes[cull]->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
                warmMeshes[cull]->SetTriangles({0, 1, 2});
                warmMeshes[cull]->cullBackFaces = cull == 1;
            }
            for (bool plain : {false, true})
                for (bool transparent : {false, true}) {
                    DrawRecord r{};
                    r.mesh = warmMeshes[cull].get();
                    r.plain = plain;
                    r.transparent = transparent;
                    std::memcpy(r.data.model, &identity[0][0], sizeof r.data.model);
                    for (int c = 0; c < 3; ++c) r.data.normal[c * 4] = 1;
                    std::fill(std::begin(r.data.color), std::end(r.data.color), 1.0f);
                    std::fill(std::begin(r.data.fill), std::end(r.data.fill), 1.0f);
                    records.push_back(r);
                }
        }
        for (bool ortho : {false, true}) {
            DrawRecords(records, ortho, Vec3(0, 0, -1), Vec3(0, 0, 1), identity, ignored);
            draws += static_cast<int>(records.size());
        }
        // The interface's states: over the scene (depth tested, for particles) or not, with
        // and without masks.
        UIDrawList list;
        list.AddRect(nullptr, {0, 0, 1, 1}, {0, 0, 1, 1}, Color::White());
        UIDrawList masked;
        masked.BeginMask();
        masked.AddRect(nullptr, {0, 0, 1, 1}, {0, 0, 1, 1}, Color::White());
        masked.EndMask();
        masked.AddRect(nullptr, {0, 0, 1, 1}, {0, 0, 1, 1}, Color::White());
        masked.PopMask();
        Mat4 pixel = glm::orthoLH_NO(0.0f, 1.0f, 0.0f, 1.0f, -1000.0f, 1000.0f);
        for (bool depth : {false, true}) {
            draws += DrawList(list, pixel, depth);
            draws += DrawList(masked, pixel, depth);
        }
        warmPrograms = false;
    }
    if (!warmTextures.empty()) {
        UIDrawList list;
        for (auto& t : warmTextures)
            list.AddRect(t.get(), {0, 0, 1, 1}, {0, 0, 1, 1}, Color::White());
        Mat4 pixel = glm::orthoLH_NO(0.0f, 1.0f, 0.0f, 1.0f, -1000.0f, 1000.0f);
        draws += DrawList(list, pixel, false);
        warmTextures.clear();
    }
    glViewport(0, 0, targetW, targetH);
    return draws;
}

void RenderSystem::Prepare(Mesh& mesh) {
    if (!gl::ContextAlive())
        return;
    UploadMesh(mesh);
    for (auto& lod : mesh.lods)
        if (lod.mesh)
            UploadMesh(*lod.mesh);
    glBindVertexArray(0);
}

bool RenderSystem::RenderFrame(bool force) {
    Impl& I = *m_pImpl;
    if (!I.ok)
        return false;
    SDL_GL_MakeCurrent(I.window, I.context);
    if (m_oOptions.mode == Mode::Window) {
        SDL_GL_GetDrawableSize(I.window, &I.targetW, &I.targetH);
    }
    Screen::SetSize(I.targetW, I.targetH);

    Impl::FrameContent content = I.GatherFrame();
    if (I.warmPrograms || !I.warmTextures.empty())
        I.forceNext = true;  // a warm-up waits for no change
    bool skipAllowed = m_oOptions.mode == Mode::Window && m_oOptions.skipUnchangedFrames;
    if (!force && skipAllowed && !I.forceNext && !content.particlesAlive &&
        content.hash == I.lastHash) {
        ++m_oStats.framesSkipped;
        ++I.kept.repeats;  // the scene stayed as it was for one more frame
        return false;
    }
    I.lastHash = content.hash;
    I.forceNext = false;

    Stats st;
    st.framesDrawn = m_oStats.framesDrawn + 1;
    st.framesSkipped = m_oStats.framesSkipped;
    st.warmUpDraws = I.RunWarmUp();
    I.BeginTarget();
    // The leading cameras come from the kept layer while they would draw what it holds; what
    // stayed the same for three frames is kept for the next.
    uint64_t keptHash = 0;
    const size_t keep = m_oOptions.keepSceneLayer ? I.KeptPrefix(content, keptHash) : 0;
    size_t from = 0;
    if (keep && !force && I.kept.valid && I.kept.hash == keptHash && I.kept.cameras == keep &&
        I.RestoreKept()) {
        from = keep;
        st.keptCameras = static_cast<int>(keep);
    }
    const bool same = keep && keptHash == I.kept.lastHash && keep == I.kept.lastCameras;
    I.kept.repeats = same ? I.kept.repeats + 1 : 0;
    const bool save = same && from == 0 && I.kept.repeats >= 2;
    I.kept.lastHash = keptHash;
    I.kept.lastCameras = keep;
    for (size_t i = from; i < content.cameras.size(); ++i) {
        I.DrawCamera(*content.cameras[i], content.renderers, st);
        if (save && i + 1 == keep)
            st.keptSaves += I.SaveKept(keptHash, keep) ? 1 : 0;
    }
    I.DrawOverlay(st);
    glUseProgram(0);
    m_oStats = st;
    if (m_oOptions.mode == Mode::Window)
        SDL_GL_SwapWindow(I.window);
    return true;
}

RenderSystem::Impl::FrameContent RenderSystem::Impl::GatherFrame() {
    FrameContent f;
    ui.Clear();
    for (auto& [id, d] : drawers) d(ui);
    f.cameras = Camera::allCameras();

    uint64_t h = Mix(static_cast<uint64_t>(targetW), static_cast<uint64_t>(targetH));
    for (ParticleSystem* p : ParticleSystem::enabledSystems())
        if (p->gameObject() && p->gameObject()->activeInHierarchy() && p->particleCount() > 0) {
            f.particlesAlive = true;
            f.particleLayers |= 1u << (p->gameObject()->layer() & 31);
        }
    for (Camera* c : f.cameras) h = MixView(h, *c);
    for (Renderer* r : Renderer::enabledRenderers()) {
        GameObject* go = r->gameObject();
        if (!go || !go->activeInHierarchy() || !r->visible() || !r->sharedMesh())
            continue;
        f.renderers.push_back(r);
        uint64_t rh = reinterpret_cast<uintptr_t>(r);
        const Mat4& m = r->transform()->localToWorldMatrix();
        rh = MixBytes(rh, &m, sizeof m);
        rh = Mix(rh,
                 reinterpret_cast<uintptr_t>(r->sharedMesh().get()) ^ r->sharedMesh()->version());
        rh = Mix(rh, static_cast<uint64_t>(go->layer()));
        for (auto& mat : r->sharedMaterials()) {
            if (!mat)
                continue;
            rh = MixBytes(rh, &mat->color, sizeof mat->color);
            rh = Mix(rh, mat->mainTexture ? mat->mainTexture->contentVersion() ^
                                                reinterpret_cast<uintptr_t>(mat->mainTexture.get())
                                          : 0);
            rh = Mix(rh, mat->properties().Hash());
        }
        rh = Mix(rh, r->propertyBlock().Hash());
        Color rc = r->color();
        rh = MixBytes(rh, &rc, sizeof rc);
        f.rendererHashes.push_back(rh);
        h = Mix(h, rh);
    }
    for (size_t i = 0; i < ui.entries().size(); ++i) {
        auto& e = *ui.entries()[i];
        if (e.list.empty())
            continue;
        h = Mix(h, e.list.Hash() ^ reinterpret_cast<uintptr_t>(e.camera) ^
                       static_cast<uint64_t>(e.sortingOrder));
        h = Mix(h, reinterpret_cast<uintptr_t>(e.after));
    }
    f.hash = h;
    return f;
}

void RenderSystem::Impl::BeginTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, targetW, targetH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);  // every depth-tested draw of the frame
    pendingDepth = {};
    unflushedTriangles = 0;
}

void RenderSystem::Impl::FlushDepthClear() {
    if (pendingDepth.w <= 0)
        return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(pendingDepth.x, pendingDepth.y, pendingDepth.w, pendingDepth.h);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    pendingDepth = {};
}

size_t RenderSystem::Impl::KeptPrefix(const FrameContent& f, uint64_t& hash) {
    auto listed = [&](const Camera* c) {
        for (auto& e : ui.entries())
            if (e->after == c && !e->list.empty())
                return true;
        return false;
    };
    size_t best = 0;
    uint32_t masks = 0, bestMasks = 0;
    for (size_t i = 0; i < f.cameras.size(); ++i) {
        const Camera* c = f.cameras[i];
        if (listed(c) || (c->cullingMask() & f.particleLayers))
            break;
        masks |= c->cullingMask();
        // The next camera must not see the kept cameras' depth, which is not kept.
        if (i + 1 == f.cameras.size() ||
            f.cameras[i + 1]->clearFlags() != CameraClearFlags::Nothing) {
            best = i + 1;
            bestMasks = masks;
        }
    }
    if (best == 0)
        return 0;
    uint64_t h = Mix(static_cast<uint64_t>(targetW), static_cast<uint64_t>(targetH));
    h = MixBytes(h, &lightDir, sizeof lightDir);
    h = MixBytes(h, &lightColor, sizeof lightColor);
    h = MixBytes(h, &ambient, sizeof ambient);
    for (size_t i = 0; i < best; ++i) {
        const Camera* c = f.cameras[i];
        h = Mix(h, reinterpret_cast<uintptr_t>(c));
        h = MixView(h, *c);
        Rect rect = c->rect();
        h = MixBytes(h, &rect, sizeof rect);
    }
    bool any = false;
    for (size_t i = 0; i < f.renderers.size(); ++i)
        if (bestMasks & (1u << (f.renderers[i]->gameObject()->layer() & 31))) {
            h = Mix(h, f.rendererHashes[i]);
            any = true;
        }
    if (!any)
        return 0;  // a clear is cheaper than laying a picture back
    hash = h;
    return best;
}

bool RenderSystem::Impl::RestoreKept() {
    if (!kept.fbo || kept.width != targetW || kept.height != targetH)
        return false;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, targetW, targetH, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return true;
}

bool RenderSystem::Impl::SaveKept(uint64_t hash, size_t cameras) {
    if (!kept.fbo || kept.width != targetW || kept.height != targetH) {
        ReleaseKept();
        glGenFramebuffers(1, &kept.fbo);
        glGenRenderbuffers(1, &kept.color);
        glBindRenderbuffer(GL_RENDERBUFFER, kept.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, targetW, targetH);
        glBindFramebuffer(GL_FRAMEBUFFER, kept.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  kept.color);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (!complete) {
            ReleaseKept();
            return false;
        }
        kept.width = targetW;
        kept.height = targetH;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    if (!fbo)
        glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept.fbo);
    glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, targetW, targetH, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    kept.valid = true;
    kept.hash = hash;
    kept.cameras = cameras;
    return true;
}

void RenderSystem::Impl::ReleaseKept() {
    if (kept.fbo) {
        glDeleteFramebuffers(1, &kept.fbo);
        glDeleteRenderbuffers(1, &kept.color);
    }
    kept = {};
}

void RenderSystem::Impl::BindTexture(Texture2D* t) {
    glActiveTexture(GL_TEXTURE0);
    Texture2D* use = t ? t : white.get();
    glBindTexture(GL_TEXTURE_2D, use->GpuHandle());
}

int RenderSystem::Impl::DrawList(const UIDrawList& list, const Mat4& viewProj, bool depthTest) {
    if (list.empty())
        return 0;
    const auto& verts = list.vertices();
    size_t quads = verts.size() / 4;
    glBindVertexArray(quadVao);
    if (quads > quadIboQuads) {
        size_t n = std::max(quads, quadIboQuads * 2 + 256);
        std::vector<uint32_t> idx(n * 6);
        for (size_t q = 0; q < n; ++q) {
            uint32_t b = static_cast<uint32_t>(q * 4);
            uint32_t* o = &idx[q * 6];
            o[0] = b;
            o[1] = b + 1;
            o[2] = b + 2;
            o[3] = b;
            o[4] = b + 2;
            o[5] = b + 3;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        quadIboQuads = n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UIVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glUseProgram(quad.id);
    glUniformMatrix4fv(quad.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(quad.U("uTex"), 0);
    glDisable(GL_CULL_FACE);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Only a list with masks needs the stencil buffer, cleared for it; without masks every
    // batch is drawn at depth 0 of a cleared buffer, which the test would always pass.
    const bool masks = list.usesMasks();
    if (masks) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xff);
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    int calls = 0;
    for (const auto& b : list.batches()) {
        BindTexture(b.texture);
        if (masks) {
            glStencilFunc(GL_EQUAL, b.stencilRef, 0xff);
            if (b.op == UIDrawList::Op::Draw) {
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            } else {
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glStencilOp(GL_KEEP, GL_KEEP,
                            b.op == UIDrawList::Op::MaskWrite ? GL_INCR : GL_DECR);
            }
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.vertexCount / 4 * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstVertex / 4 * 6 * 4)));
        ++calls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    return calls;
}

// The lists drawn over `cam`'s scene (null: over every camera), by sorting order, then in the
// order they were asked for.
void RenderSystem::Impl::DrawListsOver(const Camera* cam, const Mat4& viewProj, Stats& st) {
    std::vector<UIFrame::Entry*> lists;
    for (auto& e : ui.entries())
        if (e->after == cam && !e->list.empty())
            lists.push_back(e.get());
    std::stable_sort(lists.begin(), lists.end(), [](auto* a, auto* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->sequence < b->sequence;
    });
    for (auto* e : lists) {
        // A camera's list drawn over a later camera's scene is still seen through its own.
        Mat4 seen = !cam || e->camera == cam ? viewProj : e->camera->viewProjectionMatrix();
        int calls = DrawList(e->list, seen, false);
        st.drawCalls += calls;
        st.uiDrawCalls += calls;
    }
}

bool RenderSystem::Impl::BeginCamera(const Camera& cam, GLsizei& viewportHeight) {
    Rect pr = cam.pixelRect();
    GLint vx = static_cast<GLint>(std::lround(pr.x)), vy = static_cast<GLint>(std::lround(pr.y));
    GLsizei vw = static_cast<GLsizei>(std::lround(pr.width)),
            vh = static_cast<GLsizei>(std::lround(pr.height));
    if (vw <= 0 || vh <= 0)
        return false;
    glViewport(vx, vy, vw, vh);
    switch (cam.clearFlags()) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            // This clear covers a waiting depth clear inside it; one reaching outside goes first.
            if (!pendingDepth.Within(vx, vy, vw, vh))
                FlushDepthClear();
            pendingDepth = {};
            Color bg = cam.backgroundColor();
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            break;
        }
        case CameraClearFlags::Depth:
            // Waits for the first depth-tested draw; a waiting one this one does not cover goes
            // first.
            if (pendingDepth.w > 0 && !pendingDepth.Within(vx, vy, vw, vh))
                FlushDepthClear();
            pendingDepth = {vx, vy, vw, vh};
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    viewportHeight = vh;
    return true;
}

void RenderSystem::Impl::DrawCamera(const Camera& cam, const std::vector<Renderer*>& renderers,
                                    Stats& st) {
    GLsizei vh = 0;
    if (!BeginCamera(cam, vh))
        return;
    Mat4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    std::vector<DrawRecord> records = BuildRecords(CollectItems(cam, vh, renderers), st);
    OrderBatches(records);
    DrawRecords(records, cam.orthographic(), cam.transform()->position(),
                cam.transform()->forward(), viewProj, st);
    DrawParticles(cam, viewProj, st);
    DrawListsOver(&cam, viewProj, st);
}

// The renderers the camera sees, each with the stand-in its size on screen calls for.
std::vector<DrawItem> RenderSystem::Impl::CollectItems(const Camera& cam, GLsizei vh,
                                                       const std::vector<Renderer*>& renderers) {
    Mat4 view = cam.worldToCameraMatrix();
    uint32_t mask = cam.cullingMask();
    // Screen pixels per world unit: at any depth (orthographic) or per unit of depth, in the
    // pixels that count for the choice of stand-ins.
    const float pixelsPerUnit =
        (cam.orthographic() ? vh / (2.0f * std::max(cam.orthographicSize(), 1e-4f))
                            : vh / (2.0f * std::tan(glm::radians(cam.fieldOfView()) * 0.5f))) /
        cam.lodPixelScale();
    const Frustum frustum(cam.projectionMatrix() * view);
    std::vector<DrawItem> items;
    for (Renderer* r : renderers) {
        if (!(mask & (1u << (r->gameObject()->layer() & 31))))
            continue;
        Mesh* mesh = r->sharedMesh().get();
        if (mesh->vertices.empty() || mesh->triangles().empty())
            continue;
        const Mat4& model = r->transform()->localToWorldMatrix();
        // The bounding sphere against the six planes of the view.
        const Bounds& b = mesh->bounds();
        float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                glm::length(Vec3(model[2]))});
        float radius = glm::length(b.extents) * scale;
        Vec4 centre = model * Vec4(b.center, 1);
        if (!frustum.Touches(Vec3(centre), radius))
            continue;
        Vec4 cv = view * centre;
        if (!mesh->lods.empty()) {
            float density = pixelsPerUnit * scale;
            if (!cam.orthographic())
                density /= std::max(cv.z - radius, cam.nearClipPlane());
            mesh = mesh->ForDensity(density);
        }
        bool transparent = false;
        for (auto& mat : r->sharedMaterials())
            if (mat && (mat->transparent || mat->color.a < 0.999f))
                transparent = true;
        if (r->color().a < 0.999f && r->sharedMaterials().empty())
            transparent = true;
        items.push_back({r, mesh, model, cv.z, transparent});
    }
    return items;
}

// One record per sub-mesh, with its material resolved into instance data.
std::vector<DrawRecord> RenderSystem::Impl::BuildRecords(const std::vector<DrawItem>& items,
                                                         Stats& st) {
    std::vector<DrawRecord> records;
    for (auto& it : items) {
        const auto& mats = it.renderer->sharedMaterials();
        const auto& block = it.renderer->propertyBlock();
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
        for (int sub = 0; sub < it.mesh->subMeshCount(); ++sub) {
            Material* mat =
                mats.empty() ? nullptr : mats[std::min<size_t>(sub, mats.size() - 1)].get();
            auto prop = [&](const char* name, float def) {
                return block.HasFloat(name) ? block.GetFloat(name)
                       : mat                ? mat->GetFloat(name, def)
                                            : def;
            };
            Color col = block.GetColor("_Color", mat ? mat->color : it.renderer->color());
            Color fill = block.HasColor("_FillColor") ? block.GetColor("_FillColor")
                         : mat                        ? mat->GetColor("_FillColor", Color::White())
                                                      : Color::White();
            float strength = prop("_Strength", 1.0f);
            DrawRecord r;
            r.mesh = it.mesh;
            r.subMesh = sub;
            r.texture = mat ? mat->mainTexture.get() : nullptr;
            r.plain = !r.texture && strength >= 1 && fill.r >= 1 && fill.g >= 1 && fill.b >= 1 &&
                      fill.a >= 1;
            r.transparent = it.transparent || col.a < 0.999f;
            r.distance = it.distance;
            std::memcpy(r.data.model, &it.model[0][0], sizeof r.data.model);
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) r.data.normal[c * 3 + k] = nm[c][k];
            r.data.color[0] = col.r, r.data.color[1] = col.g, r.data.color[2] = col.b,
            r.data.color[3] = col.a;
            r.data.params[0] = prop("_Rim", 0.35f);
            r.data.params[1] = prop("_Ambient", 1.0f);
            r.data.params[2] = prop("_Emission", 0.0f);
            r.data.params[3] = strength >= 1 ? 2.0f : std::max(0.0f, strength);
            r.data.fill[0] = fill.r, r.data.fill[1] = fill.g, r.data.fill[2] = fill.b,
            r.data.fill[3] = fill.a;
            records.push_back(r);
        }
        ++st.meshes;
    }
    return records;
}

// Opaque records first, grouped into batches (same mesh, sub-mesh and texture) drawn front to
// back by their nearest instance, so that the depth test spares most hidden fragments;
// transparent records after them, back to front.
void RenderSystem::Impl::OrderBatches(std::vector<DrawRecord>& records) {
    std::stable_sort(records.begin(), records.end(), [](const DrawRecord& a, const DrawRecord& b) {
        if (a.transparent != b.transparent)
            return !a.transparent;
        if (a.transparent)
            return a.distance > b.distance;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh)
            return a.subMesh < b.subMesh;
        if (a.texture != b.texture)
            return a.texture < b.texture;
        if (a.plain != b.plain)
            return a.plain;
        return a.distance < b.distance;  // front to back within a batch
    });
    std::vector<std::pair<size_t, size_t>> batches;
    size_t opaqueEnd = 0;
    for (size_t i = 0; i < records.size() && !records[i].transparent;) {
        size_t j = i + 1;
        while (j < records.size() && SameBatch(records[i], records[j])) ++j;
        batches.emplace_back(i, j);
        opaqueEnd = i = j;
    }
    std::stable_sort(batches.begin(), batches.end(), [&](auto& a, auto& b) {
        return records[a.first].distance < records[b.first].distance;
    });
    std::vector<DrawRecord> ordered;
    ordered.reserve(records.size());
    for (auto [from, to] : batches)
        ordered.insert(ordered.end(), records.begin() + from, records.begin() + to);
    ordered.insert(ordered.end(), records.begin() + opaqueEnd, records.end());
    records.swap(ordered);
}

// Uploads the records' instance data and draws each batch with one instanced call.
void RenderSystem::Impl::DrawRecords(const std::vector<DrawRecord>& records, bool ortho,
                                     Vec3 camPos, Vec3 camForward, const Mat4& viewProj,
                                     Stats& st) {
    if (records.empty())
        return;
    FlushDepthClear();
    std::vector<InstanceData> instances(records.size());
    for (size_t i = 0; i < records.size(); ++i) instances[i] = records[i].data;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                 instances.data(), GL_STREAM_DRAW);

    // Both variants of the camera's kind get this camera's uniforms.
    Vec3 toLight = -lightDir, toCamera = -camForward;
    Vec3 half = glm::normalize(toLight + toCamera);
    for (Program& p : lit[ortho]) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(p.U("uLight"), toLight.x, toLight.y, toLight.z);
        glUniform3f(p.U("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(p.U("uAmbient"), ambient.r, ambient.g, ambient.b);
        glUniform3f(p.U("uCamPos"), camPos.x, camPos.y, camPos.z);
        glUniform3f(p.U("uView"), toCamera.x, toCamera.y, toCamera.z);
        glUniform3f(p.U("uHalf"), half.x, half.y, half.z);
        glUniform1i(p.U("uTex"), 0);
    }
    const Program* used = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    for (size_t i = 0; i < records.size();) {
        const DrawRecord& r = records[i];
        size_t j = i + 1;
        if (!r.transparent)
            while (j < records.size() && SameBatch(r, records[j])) ++j;
        if (r.transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        if (r.mesh->cullBackFaces) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);  // clockwise seen from outside in the left-handed world
        } else {
            glDisable(GL_CULL_FACE);
        }
        if (used != &lit[ortho][r.plain]) {
            used = &lit[ortho][r.plain];
            glUseProgram(used->id);
        }
        UploadMesh(*r.mesh);
        glBindVertexArray(r.mesh->gpu().vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        BindInstanceAttributes(i * sizeof(InstanceData));
        BindTexture(r.texture);
        const auto& sm = r.mesh->subMeshes()[r.subMesh];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * 4),
                                static_cast<GLsizei>(j - i));
        ++st.drawCalls;
        const long triangles = static_cast<long>(sm.indexCount / 3) * static_cast<long>(j - i);
        st.triangles += triangles;
        unflushedTriangles += triangles;
        if (unflushedTriangles >= kFlushTriangles) {
            glFlush();
            unflushedTriangles = 0;
        }
        i = j;
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Particles: camera-facing quads in one list.
void RenderSystem::Impl::DrawParticles(const Camera& cam, const Mat4& viewProj, Stats& st) {
    particleList.Clear();
    uint32_t mask = cam.cullingMask();
    Vec3 right = cam.transform()->right(), up = cam.transform()->up();
    for (ParticleSystem* ps : ParticleSystem::enabledSystems()) {
        GameObject* go = ps->gameObject();
        if (!go || !go->activeInHierarchy() || !(mask & (1u << (go->layer() & 31))))
            continue;
        Texture2D* tex = ps->texture ? ps->texture : dot.get();
        for (const auto& p : ps->particles()) {
            float s = ps->SizeAt(p) * 0.5f;
            Vec3 corners[4] = {p.position - right * s - up * s, p.position - right * s + up * s,
                               p.position + right * s + up * s, p.position + right * s - up * s};
            const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            particleList.AddQuad(tex, corners, uvs, ps->ColorAt(p));
            ++st.particles;
        }
    }
    if (!particleList.empty())
        FlushDepthClear();
    st.drawCalls += DrawList(particleList, viewProj, true);
}

// Screen-space interface over everything.
void RenderSystem::Impl::DrawOverlay(Stats& st) {
    glViewport(0, 0, targetW, targetH);
    Mat4 ortho = glm::orthoLH_NO(0.0f, static_cast<float>(targetW), 0.0f,
                                 static_cast<float>(targetH), -1000.0f, 1000.0f);
    DrawListsOver(nullptr, ortho, st);
}

std::shared_ptr<Texture2D> RenderSystem::ReadPixels() {
    Impl& I = *m_pImpl;
    if (!I.ok)
        return nullptr;
    auto tex = std::make_shared<Texture2D>(I.targetW, I.targetH);
    glBindFramebuffer(GL_FRAMEBUFFER, I.fbo);
    if (!I.fbo)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows run bottom-up, as Texture2D keeps them.
    glReadPixels(0, 0, I.targetW, I.targetH, GL_RGBA, GL_UNSIGNED_BYTE, tex->data());
    for (size_t i = 3; i < tex->pixels().size(); i += 4) tex->data()[i] = 255;
    return tex;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
    Impl& I = *m_pImpl;
    if (!I.ok)
        return false;
    if (m_oOptions.mode == Mode::Window) {
        // Draw without presenting so the back buffer still holds the frame.
        m_oOptions.mode = Mode::Offscreen;
        RenderFrame(true);
        m_oOptions.mode = Mode::Window;
        auto tex = ReadPixels();
        SDL_GL_SwapWindow(I.window);
        return tex && tex->SavePNG(file);
    }
    RenderFrame(true);
    auto tex = ReadPixels();
    return tex && tex->SavePNG(file);
}

}  // namespace engine
