/*
 * Covers writing and reading images, the input checks of MakeTexture and a window that cannot be
 * created. The round trip writes a PNG and compares the loaded bytes with the originals, while the
 * failing calls share one table of lambdas that return true on failure, each run under its own log
 * capture. The window test changes an environment variable of the whole process and puts it back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/image_loader.h"
#include "platform/render/png_writer.h"
#include "platform/render/window.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

TEST(ImageIo, PngRoundTripKeepsPixelsTopRowFirst) {
    // The last pixel has alpha 0 but keeps the colour 9, 8, 7: premultiplying, or clearing
    // invisible pixels, would change these bytes and fail the comparison.
    std::vector<uint8_t> px = {255, 0, 0,   255, 0, 255, 0, 128,  // top row: red, half-transparent green
                               0,   0, 255, 255, 9, 8,   7, 0};   // bottom row
    TempDir dir("vorplex_image");
    const std::string path = (dir / "roundtrip.png").string();
    ASSERT_TRUE(WritePng(path, px, 2, 2));
    TexturePtr t = LoadTexture(path, TextureFilter::Nearest);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->format, TextureFormat::RGBA8);
    EXPECT_EQ(t->filter, TextureFilter::Nearest);
    EXPECT_EQ(t->pixels, px);
}

TEST(ImageIo, FailuresReturnEmptyAndLogOneTaggedLine) {
    TempDir dir("vorplex_image");
    const std::string shortPng = (dir / "short.png").string();
    const uint8_t junk[] = {1, 2, 3, 4};
    // A 2x2 RGBA image takes 2 * 2 * 4 = 16 bytes. The folder case passes exactly that, so only
    // its path is wrong, and the last case is one byte short.
    const struct {
        const char* what;
        std::function<bool()> call;  // true when it failed
        std::string start;           // the tagged line begins so
        const char* why;
    } cases[] = {
        {"missing file", [] { return !LoadTexture("/nonexistent/sprite.png"); },
         "Image: /nonexistent/sprite.png: ", ""},
        {"not an image", [&] { return !LoadTextureFromMemory(junk, sizeof junk, "junk.png"); },
         "Image: junk.png: ", ""},
        {"folder missing",
         [] { return !WritePng("/nonexistent/dir/out.png", std::vector<uint8_t>(16), 2, 2); },
         "PNG: /nonexistent/dir/out.png: ", ""},
        {"too few bytes", [&] { return !WritePng(shortPng, std::vector<uint8_t>(15), 2, 2); },
         "PNG: " + shortPng + ": ", "do not hold a 2x2 RGBA image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_TRUE(c.call());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text.rfind(c.start, 0), 0u) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.why), std::string::npos) << log.Lines()[0].text;
    }
    EXPECT_FALSE(std::filesystem::exists(shortPng)) << "a refused image leaves no file";
}

TEST(Texture, MakeTextureChecksItsInput) {
    // Exactly 4 * 3 texels of one byte each. After the pop_back below 11 remain, so HasPixels has
    // to compare the count with the dimensions.
    std::vector<uint8_t> bytes(12, 7);
    TexturePtr r8 = MakeTexture(4, 3, TextureFormat::R8, bytes.data());
    ASSERT_TRUE(r8);
    EXPECT_TRUE(r8->HasPixels());
    EXPECT_FALSE(MakeTexture(0, 3, TextureFormat::R8, bytes.data()));
    EXPECT_FALSE(MakeTexture(4, 3, TextureFormat::RGBA8, nullptr));
    r8->pixels.pop_back();
    EXPECT_FALSE(r8->HasPixels());
}

// SDL's dummy video driver has no GL: creation must fail with a reason, not crash.
TEST(Window, FailsCleanlyWithoutGl) {
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto w = Window::Create(WindowConfig{}, error);
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    if (previous)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(w);
    EXPECT_EQ(error.rfind("Window: ", 0), 0u) << error;
    EXPECT_NE(error.find("dummy"), std::string::npos) << "SDL's reason is kept: " << error;
}

}  // namespace
