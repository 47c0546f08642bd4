// [SECTION] Set-up      - context check, programs per variant, uniform locations
// [SECTION] State       - redundant-state filter
// [SECTION] Scene       - viewport, clear, item loop
// [SECTION] UI
// [SECTION] Readback, targets, caches
#include "platform/render/gl_renderer.h"

#include "platform/log/log.h"
#include "platform/render/gl_mesh_cache.h"
#include "platform/render/gl_render_target.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_texture_cache.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine {

using namespace gfx;

namespace {
// Text wins over the texture, so a text material without a texture still gets the text shader.
ShaderVariant VariantOf(const TexturePtr& texture, bool text) {
    return text ? ShaderVariant::Text : texture ? ShaderVariant::Textured : ShaderVariant::Plain;
}

// (band start, 1 / band length, alpha above the band, on): the fragment shader's fade, a ramp
// down the viewport from its top.
glm::vec4 SeeThroughUniform(const Material& m) {
    // When the effect is off, the last component is 0 and the alpha is 1.
    if (!m.IsSeeThrough()) return {0.0f, 0.0f, 1.0f, 0.0f};
    // The band runs downward from x to y. A band of (0.8, 0.3) has length 0.5 and sends 2 as its
    // inverse; the lower limit avoids a division by zero for an empty or reversed band.
    const float length = std::max(m.seeThroughBand.x - m.seeThroughBand.y, 0.0001f);
    return {m.seeThroughBand.x, 1.0f / length, std::max(m.seeThroughAlpha, 0.0f), 1.0f};
}
}  // namespace

struct GlRenderer::Impl {
    // Render targets hold a weak pointer to this token. It expires with the Impl, after which
    // their destructors make no GL calls.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    // One linked mesh shader with its uniform locations and the values it last received. Uniforms
    // belong to a program, so each variant tracks its own.
    struct MeshProgram {
        GLuint id = 0;
        GLint viewProj, cameraPos, cameraForward, toLight, lightColor, ambient, wrap, lit;
        GLint texture, flipV, opaque, outlineColor, outlineWidth, fogColor, fogLinear, fogExp;
        GLint seeThrough, viewportY;
        bool cameraSet = false;  // per-camera uniforms loaded in this DrawScene
        // Last values sent, so equal ones are not sent again; reset with cameraSet.
        float litSent, opaqueSent, flipVSent, outlineWidthSent;
        glm::vec4 outlineColorSent, seeThroughSent;
        // Skips the GL call when the program already holds the value. The program must be in use,
        // as glUniform acts on the current one.
        void Set1f(GLint at, float v, float& sent) {
            if (sent == v) return;
            glUniform1f(at, sent = v);
        }
    };
    struct UiProgram {
        GLuint id = 0;
        GLint screenSize, texture, flipV, outlineColor, outlineWidth;
    };
    MeshProgram mesh[SHADER_VARIANTS]{};
    UiProgram ui[SHADER_VARIANTS]{};
    GLuint skyProgram = 0;
    GLint skyTop = -1, skyBottom = -1;

    // What every mesh program shares within one DrawScene.
    struct CameraUniforms {
        glm::mat4 viewProj{1.0f};
        glm::vec3 cameraPos{0.0f}, cameraForward{0.0f}, toLight{0.0f}, lightColor{0.0f}, ambient{0.0f};
        glm::vec3 fogColor{0.0f};
        float wrap = 0.0f;
        glm::vec2 fogLinear{0.0f, 1.0f}, fogExp{0.0f};
        glm::vec2 viewportY{0.0f, 1.0f};  // GL bottom and height of the viewport, pixels
    } camera;

    std::unique_ptr<GlMeshCache> meshes;
    std::unique_ptr<GlTextureCache> textures;
    GLuint emptyVao = 0;
    // Per-instance model matrix and colour of every mesh draw in one DrawScene, attributes 3..7.
    struct Instance {
        // Four columns of the matrix and the colour make five vec4, 80 bytes without gaps; the
        // attribute set-up in DrawScene relies on that.
        glm::mat4 model;
        glm::vec4 color;
    };
    // One instanced draw: item is the index of the item whose mesh and material stand for the
    // whole run, first and count select its part of the instances.
    struct Run {
        uint32_t item, first, count;
    };
    GLuint instanceVbo = 0;
    size_t instanceVboBytes = 0;
    std::vector<Instance> instances;
    // Index 0 holds the opaque runs, index 1 the blended ones.
    std::vector<Run> runs[2];
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboBytes = 0, uiIboBytes = 0;

    DrawList list;
    std::vector<uint8_t> row;
    uint64_t frame = 0;
    // Set once something was drawn to the window in this frame; ReadPixels refuses to read before
    // that.
    bool frameDrawn = false;

    // [SECTION] State
    GLuint program = 0;
    // These fields mirror the GL state last set through the methods below. Code that changes the
    // same state directly must call Invalidate afterwards, or a needed call may be skipped.
    GLuint texture = 0;
    int cull = -1, blend = -1, depthTest = -1, depthWrite = -1;

    // Fills the mirror with values no setter asks for, so the next call of each setter reaches GL.
    // DrawScene and DrawUi begin with it, since other code may have touched the context in
    // between.
    void Invalidate() {
        program = texture = ~0u;
        cull = blend = depthTest = depthWrite = -1;
    }
    void UseProgram(GLuint p) {
        if (p != program) glUseProgram(program = p);
    }
    void BindTexture(GLuint t) {
        if (t != texture) glBindTexture(GL_TEXTURE_2D, texture = t);
    }
    // The cache starts at -1, which equals neither on nor off, so the first call after Invalidate
    // goes through.
    static void Toggle(GLenum cap, bool on, int& cache) {
        if (cache == static_cast<int>(on)) return;
        cache = on;
        on ? glEnable(cap) : glDisable(cap);
    }
    void SetCull(bool on) { Toggle(GL_CULL_FACE, on, cull); }
    void SetBlend(bool on) { Toggle(GL_BLEND, on, blend); }
    void SetDepthTest(bool on) { Toggle(GL_DEPTH_TEST, on, depthTest); }
    // The depth mask has its own GL call instead of glEnable, so Toggle cannot serve it.
    void SetDepthWrite(bool on) {
        if (depthWrite == static_cast<int>(on)) return;
        depthWrite = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }

    // Makes the variant's program current and, on its first use in a DrawScene, loads the camera,
    // light and fog values. Variants that no item needs cost nothing.
    MeshProgram& UseMesh(ShaderVariant v) {
        MeshProgram& p = mesh[static_cast<int>(v)];
        UseProgram(p.id);
        if (!p.cameraSet) {
            const CameraUniforms& c = camera;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(c.viewProj));
            glUniform3fv(p.cameraPos, 1, glm::value_ptr(c.cameraPos));
            glUniform3fv(p.cameraForward, 1, glm::value_ptr(c.cameraForward));
            glUniform3fv(p.toLight, 1, glm::value_ptr(c.toLight));
            glUniform3fv(p.lightColor, 1, glm::value_ptr(c.lightColor));
            glUniform3fv(p.ambient, 1, glm::value_ptr(c.ambient));
            glUniform1f(p.wrap, c.wrap);
            glUniform3fv(p.fogColor, 1, glm::value_ptr(c.fogColor));
            glUniform2fv(p.fogLinear, 1, glm::value_ptr(c.fogLinear));
            glUniform2fv(p.fogExp, 1, glm::value_ptr(c.fogExp));
            glUniform2fv(p.viewportY, 1, glm::value_ptr(c.viewportY));
            p.cameraSet = true;
            // The flags are 0 or 1, so -1 makes their first Set1f send. The see-through vector
            // ends in 0 or 1 and differs from this start value as well.
            p.litSent = p.opaqueSent = p.flipVSent = p.outlineWidthSent = -1.0f;
            p.outlineColorSent = p.seeThroughSent = glm::vec4(-1.0f);
        }
        return p;
    }
};

// [SECTION] Set-up

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs a current GL context. Returns an empty pointer with the reason in error when the context
// is too old or a shader program cannot be built.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    // GL 3.3 core or GLES 3.0, whichever the window made: the shaders differ only in their header
    const bool es = !epoxy_is_desktop_gl();
    // epoxy gives the version as ten times major plus minor, so 33 means 3.3, and need / 10 and
    // need % 10 split it again for the message.
    const int need = es ? 30 : 33;
    if (epoxy_gl_version() < need) {
        error = fmt::format("Render: need {} {}.{}, the context is {} {}", es ? "GLES" : "GL", need / 10,
                            need % 10, epoxy_is_desktop_gl() ? "GL" : "GLES", epoxy_gl_version() / 10.0);
        return {};
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& m = *r->impl_;
    auto loc = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    for (int v = 0; v < SHADER_VARIANTS; ++v) {
        auto variant = static_cast<ShaderVariant>(v);
        GLuint p = BuildProgram(ShaderProgram::Mesh, variant, error);
        if (!p) return {};  // the destructor deletes what was built
        Impl::MeshProgram& mp = m.mesh[v];
        mp.id = p;
        // A uniform that a variant does not use gets location -1, which glUniform ignores, so the
        // drawing code can set the shared uniforms without asking which variant has them.
        mp.viewProj = loc(p, "uViewProj");
        mp.cameraPos = loc(p, "uCameraPos");
        mp.cameraForward = loc(p, "uCameraForward");
        mp.toLight = loc(p, "uToLight");
        mp.lightColor = loc(p, "uLightColor");
        mp.ambient = loc(p, "uAmbient");
        mp.wrap = loc(p, "uWrap");
        mp.lit = loc(p, "uLit");
        mp.texture = loc(p, "uTexture");
        mp.flipV = loc(p, "uFlipV");
        mp.opaque = loc(p, "uOpaque");
        mp.outlineColor = loc(p, "uOutlineColor");
        mp.outlineWidth = loc(p, "uOutlineWidth");
        mp.fogColor = loc(p, "uFogColor");
        mp.fogLinear = loc(p, "uFogLinear");
        mp.fogExp = loc(p, "uFogExp");
        mp.seeThrough = loc(p, "uSeeThrough");
        mp.viewportY = loc(p, "uViewportY");
        glUseProgram(p);
        // The sampler stays on texture unit 0, the one BindTexture works on. glUniform acts on the
        // program in use, hence the glUseProgram before it.
        glUniform1i(mp.texture, 0);

        p = BuildProgram(ShaderProgram::Ui, variant, error);
        if (!p) return {};
        Impl::UiProgram& up = m.ui[v];
        up.id = p;
        up.screenSize = loc(p, "uScreenSize");
        up.texture = loc(p, "uTexture");
        up.flipV = loc(p, "uFlipV");
        up.outlineColor = loc(p, "uOutlineColor");
        up.outlineWidth = loc(p, "uOutlineWidth");
        glUseProgram(p);
        glUniform1i(up.texture, 0);
    }
    m.skyProgram = BuildProgram(ShaderProgram::Sky, ShaderVariant::Plain, error);
    if (!m.skyProgram) return {};
    m.skyTop = loc(m.skyProgram, "uSkyTop");
    m.skyBottom = loc(m.skyProgram, "uSkyBottom");
    glUseProgram(0);

    m.meshes = std::make_unique<GlMeshCache>();
    m.textures = std::make_unique<GlTextureCache>();
    // Stays without attributes. A core profile refuses to draw with no vertex array bound, even
    // when the shader reads no attributes.
    glGenVertexArrays(1, &m.emptyVao);
    glGenBuffers(1, &m.instanceVbo);
    glGenVertexArrays(1, &m.uiVao);
    glGenBuffers(1, &m.uiVbo);
    glGenBuffers(1, &m.uiIbo);
    // The vertex array keeps the index buffer binding and the attribute layout, so DrawUi only has
    // to bind it. The layout must match the UiVertex fields and the shader's locations 0 to 2.
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
    constexpr GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // Our front faces are clockwise as the viewer sees them, and the projection keeps screen winding.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The sky lies at the far plane, where its depth equals the cleared depth; a plain less-than
    // test would reject it.
    glDepthFunc(GL_LEQUAL);
    // Alpha has its own factors so that it adds up as coverage. Alpha 0.5 drawn over alpha 1 gives
    // 0.5 + 1 * 0.5 = 1; with the colour factors it would drop to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Log::Infof("Render: {} / {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return r;
}

// The context must still be current. Create may have stopped halfway, so each object is checked
// before it is deleted. The caches go first, while the context is certain to be there for their
// own clean-up.
GlRenderer::~GlRenderer() {
    Impl& m = *impl_;
    m.meshes.reset();
    m.textures.reset();
    if (m.instanceVbo) glDeleteBuffers(1, &m.instanceVbo);
    if (m.uiVbo) glDeleteBuffers(1, &m.uiVbo);
    if (m.uiIbo) glDeleteBuffers(1, &m.uiIbo);
    if (m.uiVao) glDeleteVertexArrays(1, &m.uiVao);
    if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
    for (int v = 0; v < SHADER_VARIANTS; ++v) {
        if (m.mesh[v].id) glDeleteProgram(m.mesh[v].id);
        if (m.ui[v].id) glDeleteProgram(m.ui[v].id);
    }
    if (m.skyProgram) glDeleteProgram(m.skyProgram);
}

// Negative sizes become 0, and with a size of 0 nothing is drawn to the window. The counters start
// over here and then add up over all the scenes and UI batches of the frame.
void GlRenderer::BeginFrame(int width, int height) {
    frameWidth_ = std::max(0, width);
    frameHeight_ = std::max(0, height);
    stats_ = {};
    impl_->frameDrawn = false;
}

// [SECTION] Scene

namespace {
// At the far plane under the depth test: only the pixels no opaque item covered pay for it.
void DrawSky(GlRenderer::Impl& m, const CameraParams& camera) {
    m.SetDepthTest(true);
    // The sky must not write depth, since it is only a backdrop for the blended items that follow.
    m.SetDepthWrite(false);
    m.SetCull(false);
    m.SetBlend(false);
    m.UseProgram(m.skyProgram);
    glUniform3fv(m.skyTop, 1, glm::value_ptr(camera.skyTop));
    glUniform3fv(m.skyBottom, 1, glm::value_ptr(camera.skyBottom));
    glBindVertexArray(m.emptyVao);
    // Three vertices without a buffer: the vertex shader has to work out their positions by
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}
}  // namespace

// Draws one camera's view into the window or the camera's render target. It clears, lets the draw
// list cull and sort the items, packs consecutive compatible items into runs, uploads their
// instances together and then draws the opaque runs, the sky and the blended runs. It can be
// called several times per frame, once per camera.
void GlRenderer::DrawScene(const CameraParams& camera, const std::vector<DrawItem>& items,
                           const DirectionalLight& light, const FogSettings& fog) {
    Impl& m = *impl_;
    GLuint fbo = 0;
    int targetHeight = frameHeight_;
    if (camera.target) {
        auto* gl = dynamic_cast<GlRenderTarget*>(camera.target.get());
        if (!gl) return;  // made by another backend
        fbo = gl->Framebuffer();
        targetHeight = gl->Height();
    } else if (frameWidth_ <= 0 || frameHeight_ <= 0) {
        // Only drawing to the window depends on the frame size; a render target brings its own.
        return;
    }
    m.Invalidate();
    glm::ivec4 vp = CameraViewport(camera);
    // The viewport counts y from the top, GL from the bottom. In a target 600 high, a view at y =
    // 0 with height 150 starts at GL row 600 - 150 = 450.
    int glY = targetHeight - (vp.y + vp.w);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vp.x, glY, vp.z, vp.w);
    glScissor(vp.x, glY, vp.z, vp.w);
    // glClear ignores the viewport but obeys the scissor, so a camera covering part of the target
    // clears only that part.
    glEnable(GL_SCISSOR_TEST);
    m.SetDepthWrite(true);  // glClear honours the depth mask

    switch (camera.clearMode) {
        case ClearMode::SolidColor:
            glClearColor(camera.clearColor.x, camera.clearColor.y, camera.clearColor.z, camera.clearColor.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::SkyGradient:
            // the gradient itself comes after the opaque items; a full clear is the cheapest start
            glClearColor(camera.skyBottom.x, camera.skyBottom.y, camera.skyBottom.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::DepthOnly:
            // Keeps the colours already there, so this camera draws over an earlier one without
            // being hidden by its depth.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::Nothing:
            break;
    }

    m.list.Build(camera, static_cast<float>(vp.z) / static_cast<float>(vp.w), items);
    // Added rather than assigned, because several cameras may draw in one frame.
    stats_.culled += m.list.Culled();

    Impl::CameraUniforms& cu = m.camera;
    cu.viewProj = m.list.ViewProj();
    cu.cameraPos = camera.position;
    cu.cameraForward = glm::normalize(camera.rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
    // The shader wants the direction towards the light, the setting gives the one the light
    // travels in.
    cu.toLight = -glm::normalize(light.direction);
    cu.lightColor = light.color * light.intensity;
    cu.ambient = light.ambient;
    cu.wrap = std::max(0.0f, light.wrap);
    cu.fogColor = fog.color;
    cu.viewportY = {static_cast<float>(glY), static_cast<float>(std::max(vp.w, 1))};
    // fogLinear is a slope and an offset for the distance. These neutral values stay in force when
    // fog is off, and the linear part also stays neutral for exponential fog.
    cu.fogLinear = {0.0f, 1.0f};  // factor 1: no fog
    cu.fogExp = {0.0f, 0.0f};
    if (fog.enabled && fog.mode == FogMode::Linear) {
        float range = std::max(fog.end - fog.start, 0.0001f);
        // For fog from 10 to 30 this gives slope -0.05 and offset 1.5, so the factor is 1 at
        // distance 10 and 0 at distance 30. The lower limit on the range avoids a division by zero
        // when both ends meet.
        cu.fogLinear = {-1.0f / range, fog.end / range};
    } else if (fog.enabled) {
        // The second component selects the squared form.
        cu.fogExp = {std::max(0.0f, fog.density), fog.mode == FogMode::ExponentialSquared ? 1.0f : 0.0f};
    }
    for (auto& p : m.mesh)
        p.cameraSet = false;
    m.SetDepthTest(true);

    // Runs first, so every instance goes up in one upload; blended items stay one per run.
    m.instances.clear();
    // Walks the lists in their sorted order and starts a new run whenever the next item cannot
    // share a draw with the run's first item. Items A, A, B give the runs {A, 0, 2} and {B, 2, 1}
    // if only the two A are compatible.
    for (int pass = 0; pass < 2; ++pass) {
        auto& runs = m.runs[pass];
        runs.clear();
        for (const DrawRef& ref : pass == 1 ? m.list.Blended() : m.list.Opaque()) {
            const DrawItem& item = items[ref.item];
            if (runs.empty() || !DrawList::Instanceable(items[runs.back().item], item))
                runs.push_back({ref.item, static_cast<uint32_t>(m.instances.size()), 0});
            ++runs.back().count;
            m.instances.push_back({item.model, item.material.color});
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    size_t ibytes = m.instances.size() * sizeof(Impl::Instance);
    // The capacity at least doubles when it has to grow: at 800 bytes, a need for 960 gives 1600.
    // This keeps slowly growing scenes from enlarging the buffer at each step.
    if (ibytes > m.instanceVboBytes) m.instanceVboBytes = std::max(ibytes, m.instanceVboBytes * 2);
    if (ibytes > 0) {
        // Passing null gives the buffer fresh storage, so the driver need not wait for earlier
        // draws that still read the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instanceVboBytes), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), m.instances.data());
    }

    for (int pass = 0; pass < 2; ++pass) {
        bool blended = pass == 1;
        // Drawn between the passes: after the opaque items so that hidden sky pixels are skipped,
        // before the blended ones so that they mix with the sky.
        if (blended && camera.clearMode == ClearMode::SkyGradient) DrawSky(m, camera);
        m.SetBlend(blended);
        for (const Impl::Run& run : m.runs[pass]) {
            const DrawItem& item = items[run.item];
            // May upload, which changes the bound vertex array and array buffer. Both are
            // therefore bound again further down, after this call.
            const GpuMesh& gpu = m.meshes->Get(item.mesh, stats_);
            if (!gpu.valid) continue;
            const GpuMesh::Range& range = gpu.submeshes[static_cast<size_t>(item.submesh)];
            if (range.count == 0) continue;
            const Material& mat = item.material;
            Impl::MeshProgram& p = m.UseMesh(VariantOf(mat.texture, mat.text));
            m.SetCull(!mat.doubleSided);
            // An ordinary blended surface writes no depth, or it would hide blended surfaces drawn
            // after it and lying behind it. See-through materials are blended but still write
            // depth.
            m.SetDepthWrite(!blended || mat.IsSeeThrough());
            const glm::vec4 seeThrough = SeeThroughUniform(mat);
            // The value sent is stored in the same expression that passes it to GL, so the record
            // cannot drift from the program's real state.
            if (p.seeThroughSent != seeThrough)
                glUniform4fv(p.seeThrough, 1, glm::value_ptr(p.seeThroughSent = seeThrough));
            p.Set1f(p.lit, mat.lit ? 1.0f : 0.0f, p.litSent);
            p.Set1f(p.opaque, blended ? 0.0f : 1.0f, p.opaqueSent);
            if (mat.texture || mat.text) {
                TextureBinding tex = m.textures->Resolve(mat.texture, stats_);
                m.BindTexture(tex.id);
                p.Set1f(p.flipV, tex.flipV ? 1.0f : 0.0f, p.flipVSent);
            }
            if (mat.text) {
                if (p.outlineColorSent != mat.outlineColor)
                    glUniform4fv(p.outlineColor, 1, glm::value_ptr(p.outlineColorSent = mat.outlineColor));
                p.Set1f(p.outlineWidth, mat.outlineWidth, p.outlineWidthSent);
            }
            glBindVertexArray(gpu.vao);
            // No base instance before GL 4.2 / GLES 3.2: the attributes point at the run instead.
            glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
            constexpr GLsizei stride = sizeof(Impl::Instance);
            // Byte offset of the run's first instance: run.first = 3 starts at 3 * 80 = 240.
            uintptr_t base = static_cast<uintptr_t>(run.first) * stride;
            // Attributes 3 to 6 take the matrix columns and 7 the colour; 0 to 2 belong to the
            // mesh's own vertices. The pointers are stored in the mesh's vertex array, which is
            // why they are set again for each run.
            for (GLuint a = 0; a < 5; ++a) {
                glEnableVertexAttribArray(3 + a);
                glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(base + a * sizeof(glm::vec4)));
                // Advances the attribute once per instance instead of once per vertex.
                glVertexAttribDivisor(3 + a, 1);
            }
            // The range counts in indices, GL wants a byte offset: a submesh starting at index 6
            // begins at byte 24.
            glDrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)),
                static_cast<GLsizei>(run.count));
            ++stats_.drawCalls;
            // Counts each instance: 36 indices drawn 4 times are 12 * 4 = 48 triangles.
            stats_.triangles += static_cast<int>(range.count / 3 * run.count);
        }
    }
    m.SetDepthWrite(true);
    // Left on, the scissor would also cut off clears and draws made elsewhere later.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (fbo != 0) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Drawing into a render target does not count, as ReadPixels without a target reads the
    // window.
    if (fbo == 0) m.frameDrawn = true;
}

// [SECTION] UI

void GlRenderer::DrawUi(const UiBatch& batch) {
    Impl& m = *impl_;
    // An empty batch leaves frameDrawn as it was.
    if (batch.Empty() || frameWidth_ <= 0 || frameHeight_ <= 0) return;
    m.Invalidate();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    // With the depth test off, the order of the commands alone decides what lies on top.
    m.SetDepthTest(false);
    m.SetDepthWrite(false);
    m.SetCull(false);
    m.SetBlend(true);

    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    size_t vbytes = batch.Vertices().size() * sizeof(UiVertex);
    size_t ibytes = batch.Indices().size() * sizeof(uint32_t);
    // Orphan the previous frame's storage so the driver need not wait for it; grow geometrically.
    if (vbytes > m.uiVboBytes) m.uiVboBytes = std::max(vbytes, m.uiVboBytes * 2);
    if (ibytes > m.uiIboBytes) m.uiIboBytes = std::max(ibytes, m.uiIboBytes * 2);
    // The storage is allocated at full capacity and then only filled as far as this batch needs.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), batch.Vertices().data());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiIboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), batch.Indices().data());

    // Remembers which programs have received the screen size in this call; it is sent on a
    // variant's first use only.
    bool screenSet[SHADER_VARIANTS] = {};
    bool scissor = false;
    for (const UiCommand& cmd : batch.Commands()) {
        const UiStyle& s = cmd.style;
        if (s.clip) {
            int x = static_cast<int>(s.clipRect.x), y = static_cast<int>(s.clipRect.y);
            // A negative width or height is an error for glScissor; clamped to 0, the rectangle
            // simply lets nothing through.
            int w = std::max(0, static_cast<int>(s.clipRect.z)),
                h = std::max(0, static_cast<int>(s.clipRect.w));
            // Flipped like the camera viewport: in a frame 720 high, a clip at y = 20 with height
            // 100 starts at GL row 720 - 120 = 600.
            glScissor(x, frameHeight_ - (y + h), w, h);
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
        } else if (scissor) {
            // A command without a clip after a clipped one must get the whole frame back.
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        int v = static_cast<int>(VariantOf(s.texture, s.text));
        const Impl::UiProgram& p = m.ui[v];
        m.UseProgram(p.id);
        if (!screenSet[v]) {
            glUniform2f(p.screenSize, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_));
            screenSet[v] = true;
        }
        if (s.texture || s.text) {
            // Resolving for each command is paired with the filter in BindTexture, so neighbours
            // sharing a texture do not bind it again.
            TextureBinding tex = m.textures->Resolve(s.texture, stats_);
            m.BindTexture(tex.id);
            glUniform1f(p.flipV, tex.flipV ? 1.0f : 0.0f);
        }
        if (s.text) {
            glUniform4fv(p.outlineColor, 1, glm::value_ptr(s.outlineColor));
            glUniform1f(p.outlineWidth, s.outlineWidth);
        }
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(cmd.indexCount / 3);
    }
    // Needed when the last command was clipped, so that its rectangle does not outlive this call.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    m.SetDepthWrite(true);
    glBindVertexArray(0);
    m.frameDrawn = true;
}

// Ends the frame and every SWEEP_FRAMES frames frees the GL copies whose mesh or texture is gone.
// Until then such copies still take up memory.
void GlRenderer::EndFrame() {
    Impl& m = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (++m.frame % SWEEP_FRAMES == 0) {
        m.meshes->Sweep();
        m.textures->Sweep();
    }
}

// [SECTION] Readback, targets, caches

namespace {
// GL rows run bottom first; callers get the top row first.
void FlipRows(std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& row) {
    size_t stride = static_cast<size_t>(width) * 4;
    row.resize(stride);
    // Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 change places, then 1 and
    // 3, and row 2 stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

// Reads the whole area as RGBA, bottom row first, and waits for the GPU to finish drawing it. Only
// the read binding is touched; the draw framebuffer stays bound.
void ReadFramebuffer(GLuint fbo, int width, int height, std::vector<uint8_t>& rgba) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows are stored without padding, which is the layout FlipRows steps through.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
}  // namespace

// Call it after drawing and before the next BeginFrame, which clears frameDrawn. On failure the
// size is 0 x 0 and rgba is left as it was.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = height = 0;
    if (!impl_->frameDrawn || frameWidth_ <= 0 || frameHeight_ <= 0) return false;
    ReadFramebuffer(0, frameWidth_, frameHeight_, rgba);
    FlipRows(rgba, frameWidth_, frameHeight_, impl_->row);
    // The window's alpha is whatever blending left behind, so every fourth byte, from index 3 on,
    // is made opaque.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    width = frameWidth_;
    height = frameHeight_;
    return true;
}

// Works at any time, regardless of frameDrawn, and keeps the target's own alpha. A target of
// another backend gives false and a size of 0 x 0.
bool GlRenderer::ReadPixels(const RenderTarget& target, std::vector<uint8_t>& rgba, int& width, int& height) {
    width = height = 0;
    auto* gl = dynamic_cast<const GlRenderTarget*>(&target);
    if (!gl) return false;
    ReadFramebuffer(gl->Framebuffer(), gl->Width(), gl->Height(), rgba);
    FlipRows(rgba, gl->Width(), gl->Height(), impl_->row);
    width = gl->Width();
    height = gl->Height();
    return true;
}

RenderTargetPtr GlRenderer::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    GLint maxSize = 0;
    // The depth attachment is a renderbuffer, so its limit applies to the target's size.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        Log::Errorf("Render: render target {}x{}: larger than the GPU's {}", width, height, maxSize);
        return {};
    }
    std::string error;
    // Passes the liveness token as a weak pointer, so the target does not keep it alive.
    auto rt = GlRenderTarget::Create(width, height, impl_->alive, error);
    if (!rt) Log::Error(error);
    impl_->Invalidate();  // creation bound a texture behind the state filter's back
    return rt;
}

// Needs no Invalidate: the state filter tracks neither vertex arrays nor buffers.
void GlRenderer::Forget(const Mesh* mesh) {
    impl_->meshes->Forget(mesh);
}
void GlRenderer::Forget(const Texture* texture) {
    // GL may hand the deleted name to the next texture; without the Invalidate after this, the
    // filter would take that new texture for already bound.
    impl_->textures->Forget(texture);
    impl_->Invalidate();
}
size_t GlRenderer::CachedMeshCount() const {
    return impl_->meshes->Size();
}
size_t GlRenderer::CachedTextureCount() const {
    return impl_->textures->Size();
}

}  // namespace engine
