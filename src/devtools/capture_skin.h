#pragma once
// Photographs every skin of the store in turn with a capture camera that draws into an
// offscreen target, and writes each picture to <data folder>/<savePath>/<skin>.png: the source of
// the skins' preview pictures (scene CaptureSkins, scripts/capture-skins.sh). A headless run has
// no pixels to read: it says so and writes nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"

namespace engine {
class Camera;
class RenderTarget;
}  // namespace engine

class CaptureSkin : public engine::Behaviour {
  public:
    std::string savePath;  // relative to the data folder
    engine::Ref<engine::Camera> cam;

    // How pixels are read from the capture target and how a picture is written: the renderer and
    // the PNG writer, unless a test puts its own in (empty members: the real ones).
    struct Io {
        std::function<bool(const engine::RenderTarget&, std::vector<uint8_t>&, int&, int&)> read;
        std::function<bool(const std::string&, const std::vector<uint8_t>&, int, int)> write;
    };
    static Io& TestIo();

    void Visit(engine::FieldVisitor& v) override;
    void OnStart() override;

    // <data folder>/<savePath>/<skin>.png
    std::string PicturePath(const std::string& skin) const;

  private:
    engine::Coroutine Capture();
    void WritePicture(const std::string& skin);
};
