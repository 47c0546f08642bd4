#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/render/image_loader.h"
#include "platform/render/png_writer.h"
#include "platform/render/window.h"

namespace {

using namespace engine;

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

TEST(ImageIo, PngRoundTripKeepsPixelsTopRowFirst) {
    std::vector<uint8_t> px = {255, 0, 0,   255, 0, 255, 0, 128,  // top row: red, half-transparent green
                               0,   0, 255, 255, 9, 8,   7, 0};   // bottom row
    std::string path = TempPath("vorplex_render_roundtrip.png");
    ASSERT_TRUE(WritePng(path, px, 2, 2));
    TexturePtr t = LoadTexture(path, TextureFilter::Nearest);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->format, TextureFormat::RGBA8);
    EXPECT_EQ(t->filter, TextureFilter::Nearest);
    EXPECT_EQ(t->pixels, px);
    std::remove(path.c_str());
}

TEST(ImageIo, FailuresReturnEmptyAndLogOneTaggedLine) {
    LogCapture log;
    EXPECT_FALSE(LoadTexture("/nonexistent/sprite.png"));
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(LoadTextureFromMemory(junk, sizeof junk, "junk.png"));
    EXPECT_FALSE(WritePng("/nonexistent/dir/out.png", std::vector<uint8_t>(16), 2, 2));
    EXPECT_FALSE(WritePng(TempPath("vorplex_short.png"), std::vector<uint8_t>(15), 2, 2));
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0].text.rfind("Image: /nonexistent/sprite.png: ", 0), 0u);
    EXPECT_EQ(log.Lines()[1].text.rfind("Image: junk.png: ", 0), 0u);
    EXPECT_EQ(log.Lines()[2].text.rfind("PNG: /nonexistent/dir/out.png: ", 0), 0u);
    EXPECT_TRUE(log.Contains("do not hold a 2x2 RGBA image"));
}

TEST(Texture, MakeTextureChecksItsInput) {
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
    std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto w = Window::Create(WindowConfig{}, error);
    if (previous)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(w);
    EXPECT_EQ(error.rfind("Window: ", 0), 0u) << error;
    EXPECT_NE(error.find("dummy"), std::string::npos) << "SDL's reason is kept: " << error;
}

}  // namespace
