// [SECTION] Set-up      - context check, programs, uniform locations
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
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace engine {

using namespace gfx;

struct GlRenderer::Impl {
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    GLuint meshProgram = 0, uiProgram = 0, skyProgram = 0;
    struct {
        GLint viewProj, model, normalMatrix, cameraPos, cameraForward, toLight, lightColor, ambient, wrap,
            lit;
        GLint texture, color, flipV, opaque, text, outlineColor, outlineWidth, fogMode, fogColor, fogParams;
    } mesh{};
    struct {
        GLint screenSize, texture, flipV, text, outlineColor, outlineWidth;
    } ui{};
    struct {
        GLint top, bottom;
    } sky{};

    std::unique_ptr<GlMeshCache> meshes;
    std::unique_ptr<GlTextureCache> textures;
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboBytes = 0, uiIboBytes = 0;

    DrawList list;
    std::vector<uint8_t> row;
    uint64_t frame = 0;
    bool frameDrawn = false;

    // [SECTION] State
    GLuint program = 0;
    GLuint texture = 0;
    int cull = -1, blend = -1, depthTest = -1, depthWrite = -1;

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
    static void Toggle(GLenum cap, bool on, int& cache) {
        if (cache == static_cast<int>(on)) return;
        cache = on;
        on ? glEnable(cap) : glDisable(cap);
    }
    void SetCull(bool on) { Toggle(GL_CULL_FACE, on, cull); }
    void SetBlend(bool on) { Toggle(GL_BLEND, on, blend); }
    void SetDepthTest(bool on) { Toggle(GL_DEPTH_TEST, on, depthTest); }
    void SetDepthWrite(bool on) {
        if (depthWrite == static_cast<int>(on)) return;
        depthWrite = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
};

// [SECTION] Set-up

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
#if defined(__ANDROID__) || defined(VORPLEX_GLES)
    const int need = 30;
    const bool es = true;
#else
    const int need = 33;
    const bool es = false;
#endif
    if (epoxy_is_desktop_gl() == es || epoxy_gl_version() < need) {
        error = fmt::format("Render: need {} {}.{}, the context is {} {}", es ? "GLES" : "GL", need / 10,
                            need % 10, epoxy_is_desktop_gl() ? "GL" : "GLES", epoxy_gl_version() / 10.0);
        return {};
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    Impl& m = *r->impl_;
    m.meshProgram = BuildProgram(ShaderProgram::Mesh, error);
    if (m.meshProgram) m.uiProgram = BuildProgram(ShaderProgram::Ui, error);
    if (m.uiProgram) m.skyProgram = BuildProgram(ShaderProgram::Sky, error);
    if (!m.skyProgram) return {};  // the destructor deletes what was built

    auto loc = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    GLuint p = m.meshProgram;
    m.mesh = {loc(p, "uViewProj"),      loc(p, "uModel"),   loc(p, "uNormalMatrix"), loc(p, "uCameraPos"),
              loc(p, "uCameraForward"), loc(p, "uToLight"), loc(p, "uLightColor"),   loc(p, "uAmbient"),
              loc(p, "uWrap"),          loc(p, "uLit"),     loc(p, "uTexture"),      loc(p, "uColor"),
              loc(p, "uFlipV"),         loc(p, "uOpaque"),  loc(p, "uText"),         loc(p, "uOutlineColor"),
              loc(p, "uOutlineWidth"),  loc(p, "uFogMode"), loc(p, "uFogColor"),     loc(p, "uFogParams")};
    p = m.uiProgram;
    m.ui = {loc(p, "uScreenSize"), loc(p, "uTexture"),      loc(p, "uFlipV"),
            loc(p, "uText"),       loc(p, "uOutlineColor"), loc(p, "uOutlineWidth")};
    m.sky = {loc(m.skyProgram, "uSkyTop"), loc(m.skyProgram, "uSkyBottom")};
    glUseProgram(m.meshProgram);
    glUniform1i(m.mesh.texture, 0);
    glUseProgram(m.uiProgram);
    glUniform1i(m.ui.texture, 0);
    glUseProgram(0);

    m.meshes = std::make_unique<GlMeshCache>();
    m.textures = std::make_unique<GlTextureCache>();
    glGenVertexArrays(1, &m.emptyVao);
    glGenVertexArrays(1, &m.uiVao);
    glGenBuffers(1, &m.uiVbo);
    glGenBuffers(1, &m.uiIbo);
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
    glDepthFunc(GL_LEQUAL);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Log::Infof("Render: {} / {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return r;
}

GlRenderer::~GlRenderer() {
    Impl& m = *impl_;
    m.meshes.reset();
    m.textures.reset();
    if (m.uiVbo) glDeleteBuffers(1, &m.uiVbo);
    if (m.uiIbo) glDeleteBuffers(1, &m.uiIbo);
    if (m.uiVao) glDeleteVertexArrays(1, &m.uiVao);
    if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
    for (GLuint p : {m.meshProgram, m.uiProgram, m.skyProgram})
        if (p) glDeleteProgram(p);
}

void GlRenderer::BeginFrame(int width, int height) {
    frameWidth_ = std::max(0, width);
    frameHeight_ = std::max(0, height);
    stats_ = {};
    impl_->frameDrawn = false;
}

// [SECTION] Scene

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
        return;
    }
    m.Invalidate();
    glm::ivec4 vp = CameraViewport(camera);
    int glY = targetHeight - (vp.y + vp.w);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(vp.x, glY, vp.z, vp.w);
    glScissor(vp.x, glY, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    m.SetDepthWrite(true);  // glClear honours the depth mask

    switch (camera.clearMode) {
        case ClearMode::SolidColor:
            glClearColor(camera.clearColor.x, camera.clearColor.y, camera.clearColor.z, camera.clearColor.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::SkyGradient:
            m.SetDepthTest(false);
            m.SetCull(false);
            m.SetBlend(false);
            m.UseProgram(m.skyProgram);
            glUniform3fv(m.sky.top, 1, glm::value_ptr(camera.skyTop));
            glUniform3fv(m.sky.bottom, 1, glm::value_ptr(camera.skyBottom));
            glBindVertexArray(m.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearMode::Nothing:
            break;
    }

    m.list.Build(camera, static_cast<float>(vp.z) / static_cast<float>(vp.w), items);
    stats_.culled += m.list.Culled();

    m.UseProgram(m.meshProgram);
    glUniformMatrix4fv(m.mesh.viewProj, 1, GL_FALSE, glm::value_ptr(m.list.ViewProj()));
    glm::vec3 forward = glm::normalize(camera.rotation) * glm::vec3(0.0f, 0.0f, 1.0f);
    glUniform3fv(m.mesh.cameraPos, 1, glm::value_ptr(camera.position));
    glUniform3fv(m.mesh.cameraForward, 1, glm::value_ptr(forward));
    glm::vec3 toLight = -glm::normalize(light.direction);
    glm::vec3 lightColor = light.color * light.intensity;
    glUniform3fv(m.mesh.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(m.mesh.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(m.mesh.ambient, 1, glm::value_ptr(light.ambient));
    glUniform1f(m.mesh.wrap, std::max(0.0f, light.wrap));
    glUniform1i(m.mesh.fogMode, fog.enabled ? static_cast<int>(fog.mode) + 1 : 0);
    glUniform3fv(m.mesh.fogColor, 1, glm::value_ptr(fog.color));
    glUniform3f(m.mesh.fogParams, fog.start, fog.end, fog.density);
    m.SetDepthTest(true);

    for (int pass = 0; pass < 2; ++pass) {
        bool blended = pass == 1;
        m.SetBlend(blended);
        m.SetDepthWrite(!blended);
        for (const DrawRef& ref : blended ? m.list.Blended() : m.list.Opaque()) {
            const DrawItem& item = items[ref.item];
            const GpuMesh& gpu = m.meshes->Get(item.mesh, stats_);
            if (!gpu.valid) continue;
            const GpuMesh::Range& range = gpu.submeshes[static_cast<size_t>(item.submesh)];
            if (range.count == 0) continue;
            const Material& mat = item.material;
            TextureBinding tex = m.textures->Resolve(mat.texture, stats_);
            m.SetCull(!mat.doubleSided);
            m.BindTexture(tex.id);
            glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
            glUniformMatrix4fv(m.mesh.model, 1, GL_FALSE, glm::value_ptr(item.model));
            glUniformMatrix3fv(m.mesh.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            glUniform4fv(m.mesh.color, 1, glm::value_ptr(mat.color));
            glUniform1f(m.mesh.lit, mat.lit ? 1.0f : 0.0f);
            glUniform1f(m.mesh.flipV, tex.flipV ? 1.0f : 0.0f);
            glUniform1f(m.mesh.opaque, blended ? 0.0f : 1.0f);
            glUniform1i(m.mesh.text, mat.text ? 1 : 0);
            if (mat.text) {
                glUniform4fv(m.mesh.outlineColor, 1, glm::value_ptr(mat.outlineColor));
                glUniform1f(m.mesh.outlineWidth, mat.outlineWidth);
            }
            glBindVertexArray(gpu.vao);
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(range.count / 3);
        }
    }
    m.SetDepthWrite(true);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (fbo != 0) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo == 0) m.frameDrawn = true;
}

// [SECTION] UI

void GlRenderer::DrawUi(const UiBatch& batch) {
    Impl& m = *impl_;
    if (batch.Empty() || frameWidth_ <= 0 || frameHeight_ <= 0) return;
    m.Invalidate();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    m.SetDepthTest(false);
    m.SetDepthWrite(false);
    m.SetCull(false);
    m.SetBlend(true);
    m.UseProgram(m.uiProgram);
    glUniform2f(m.ui.screenSize, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_));

    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    size_t vbytes = batch.Vertices().size() * sizeof(UiVertex);
    size_t ibytes = batch.Indices().size() * sizeof(uint32_t);
    // Orphan the previous frame's storage so the driver need not wait for it; grow geometrically.
    if (vbytes > m.uiVboBytes) m.uiVboBytes = std::max(vbytes, m.uiVboBytes * 2);
    if (ibytes > m.uiIboBytes) m.uiIboBytes = std::max(ibytes, m.uiIboBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiVboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), batch.Vertices().data());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiIboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), batch.Indices().data());

    bool scissor = false;
    for (const UiCommand& cmd : batch.Commands()) {
        const UiStyle& s = cmd.style;
        if (s.clip) {
            int x = static_cast<int>(s.clipRect.x), y = static_cast<int>(s.clipRect.y);
            int w = std::max(0, static_cast<int>(s.clipRect.z)),
                h = std::max(0, static_cast<int>(s.clipRect.w));
            glScissor(x, frameHeight_ - (y + h), w, h);
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        TextureBinding tex = m.textures->Resolve(s.texture, stats_);
        m.BindTexture(tex.id);
        glUniform1f(m.ui.flipV, tex.flipV ? 1.0f : 0.0f);
        glUniform1i(m.ui.text, s.text ? 1 : 0);
        if (s.text) {
            glUniform4fv(m.ui.outlineColor, 1, glm::value_ptr(s.outlineColor));
            glUniform1f(m.ui.outlineWidth, s.outlineWidth);
        }
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(cmd.indexCount / 3);
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    m.SetDepthWrite(true);
    glBindVertexArray(0);
    m.frameDrawn = true;
}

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
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

void ReadFramebuffer(GLuint fbo, int width, int height, std::vector<uint8_t>& rgba) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
}  // namespace

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = height = 0;
    if (!impl_->frameDrawn || frameWidth_ <= 0 || frameHeight_ <= 0) return false;
    ReadFramebuffer(0, frameWidth_, frameHeight_, rgba);
    FlipRows(rgba, frameWidth_, frameHeight_, impl_->row);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    width = frameWidth_;
    height = frameHeight_;
    return true;
}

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
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        Log::Errorf("Render: render target {}x{}: larger than the GPU's {}", width, height, maxSize);
        return {};
    }
    std::string error;
    auto rt = GlRenderTarget::Create(width, height, impl_->alive, error);
    if (!rt) Log::Error(error);
    impl_->Invalidate();  // creation bound a texture behind the state filter's back
    return rt;
}

void GlRenderer::Forget(const Mesh* mesh) {
    impl_->meshes->Forget(mesh);
}
void GlRenderer::Forget(const Texture* texture) {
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
