/*
 * Takes the shop's skin list one skin at a time: puts the model under this object, waits for the
 * frame to be drawn, reads the capture camera's texture back and saves it as a PNG. OnStart checks
 * that pixels and a camera are at hand before it starts the coroutine, which owns the order of
 * these steps. Reading and writing go through the shared TestIo when it is filled in, else through
 * the renderer and the PNG writer.
 */
#include "devtools/capture_skin.h"

#include <filesystem>
#include <system_error>

#include "core/profile.h"
#include "core/shop_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/type_registry.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_system.h"
#include "runner/player.h"

ENGINE_REGISTER_COMPONENT(CaptureSkin, "CaptureSkin");

namespace {
engine::Renderer* PixelRenderer() {
    engine::RenderSystem* rs = engine::RenderSystem::Current();
    return rs && rs->HasWindow() ? &rs->GetRenderer() : nullptr;
}

// A skin identifier becomes a file name: one that could leave the folder is refused.
bool PlainFileName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\:") == std::string::npos;
}
}  // namespace

// One instance for the whole process: a replacement put in here stays in force for each later
// CaptureSkin until it is emptied again.
CaptureSkin::Io& CaptureSkin::TestIo() {
    static Io io;
    return io;
}

void CaptureSkin::Visit(engine::FieldVisitor& v) {
    v.Field("savePath", savePath);
    v.Field("cam", cam);
}

void CaptureSkin::OnStart() {
    // A replaced reader lifts the need for a window, so the capture can run headless.
    if (!TestIo().read && !PixelRenderer()) {
        engine::Log::Warning("CaptureSkin: no renderer with pixels (headless run): no skin pictures written");
        return;
    }
    if (!cam) {
        engine::Log::Errorf("CaptureSkin: {}: no capture camera", gameObject()->Path());
        return;
    }
    StartCoroutine(Capture());
}

// savePath has to be relative: joining an absolute path with operator/ would discard the data
// folder.
std::string CaptureSkin::PicturePath(const std::string& skin) const {
    std::filesystem::path dir = Profile::PersistentDataPath();
    return (dir / savePath / (skin + ".png")).string();
}

engine::Coroutine CaptureSkin::Capture() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) co_return;
    const std::vector<std::string> skins = shop->Data().skinList;  // a copy: the list may be reloaded
    for (const std::string& s : skins) {
        engine::GameObject* instance = nullptr;
        if (auto model = shop->GetSkinModel(s)) {
            instance = engine::Instantiate(*model, gameObject());
            if (auto* player = instance->GetComponent<Player>()) player->CalculateWeight("+10");
        } else {
            engine::Log::Warningf("CaptureSkin: skin '{}' has no model: no picture", s);
        }
        // The new model has to be drawn before the texture is read, or the picture would show what
        // was there before.
        co_await engine::EndOfFrame{};
        if (instance) WritePicture(s);
        // Hidden, not destroyed: the instance stays a child of this object but is out of the next
        // skin's picture.
        if (instance) instance->SetActive(false);
        engine::Log::Errorf("{0}, {1}", s, instance != nullptr && instance->ActiveSelf());
        co_await engine::EndOfFrame{};
    }
}

// Each failure is logged and ends only this picture; Capture goes on with the next skin.
void CaptureSkin::WritePicture(const std::string& skin) {
    engine::Camera* c = cam.Get();
    const engine::RenderTarget* target = c ? c->targetTexture.get() : nullptr;
    if (!target) {
        engine::Log::Errorf("CaptureSkin: {}: the capture camera draws into no texture (set its targetSize)",
                            gameObject()->Path());
        return;
    }
    if (!PlainFileName(skin)) {
        engine::Log::Errorf("CaptureSkin: skin '{}' is not a plain file name: no picture", skin);
        return;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    bool read = false;
    if (const auto& r = TestIo().read)
        read = r(*target, rgba, w, h);
    else if (engine::Renderer* renderer = PixelRenderer())
        read = renderer->ReadPixels(*target, rgba, w, h);
    if (!read) {
        engine::Log::Errorf("CaptureSkin: could not read the capture texture for '{}'", skin);
        return;
    }
    const std::string path = PicturePath(skin);
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // create_directories also returns false when the folder already exists, so only the error code
    // tells a real failure.
    if (!dir.empty() && !std::filesystem::create_directories(dir, ec) && ec) {
        engine::Log::Errorf("CaptureSkin: {}: {}", dir.string(), ec.message());
        return;
    }
    const bool written =
        TestIo().write ? TestIo().write(path, rgba, w, h) : engine::WritePng(path, rgba, w, h);
    if (written) engine::Log::Infof("CaptureSkin: {} written", path);
}
