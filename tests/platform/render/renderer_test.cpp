#include "platform/render/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/render/sprite_library.h"

namespace platform {
namespace {

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetRegistry::ResetAll();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = std::make_unique<Renderer>(SDL_CreateSoftwareRenderer(surface), surface);
        Renderer::SetCurrent(renderer.get());
    }
    void TearDown() override {
        SpriteLibrary::Clear();
        renderer.reset();
    }
    Uint32 Pixel(int x, int y) const {
        return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
    SDL_Surface* surface = nullptr;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, DrawsFlatGeometryAndCapturesAPng) {
    renderer->Clear(Color::Black());
    const Vertex quad[] = {{{0, 0}, {1, 0, 0, 1}, {}},
                           {{32, 0}, {1, 0, 0, 1}, {}},
                           {{32, 32}, {1, 0, 0, 1}, {}},
                           {{0, 32}, {1, 0, 0, 1}, {}}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    renderer->DrawGeometry(nullptr, quad, indices);
    EXPECT_EQ(Pixel(10, 10) & 0x00FFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel(50, 10) & 0x00FFFFFF, 0x000000u);

    auto path = std::filesystem::temp_directory_path() /
                ("morvale-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer->Capture(path.string()));
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());  // not a BMP: must fail to load as one
    EXPECT_EQ(loaded, nullptr);
    auto bytes = AtomicFile::Read(path.string());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
    std::filesystem::remove(path);
}

TEST_F(RendererTest, ALargeTextureScaledOntoTheWholeOutputDrawsAndKeepsItsFlip) {
    // Upright rectangles are drawn as copies; scaling down and a flip must survive that.
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 1440, 2400, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(big, nullptr, 0xFF00FF00);
    SDL_Rect leftHalf{0, 0, 720, 2400};
    SDL_FillRect(big, &leftHalf, 0xFF0000FF);
    auto texture = renderer->TextureFromSurface(big);
    SDL_FreeSurface(big);
    ASSERT_TRUE(texture);
    const Color white = Color::White();
    const int indices[] = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* name;
        float uLeft, uRight;
        Uint32 leftPixel;
    };
    const Case cases[] = {{"as it is", 0, 1, 0x0000FF}, {"flipped", 1, 0, 0x00FF00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->Clear(Color::Black());
        const Vertex quad[] = {{{0, 0}, white, {c.uLeft, 0}},
                               {{64, 0}, white, {c.uRight, 0}},
                               {{64, 32}, white, {c.uRight, 1}},
                               {{0, 32}, white, {c.uLeft, 1}}};
        renderer->DrawGeometry(texture.get(), quad, indices);
        EXPECT_EQ(Pixel(5, 16) & 0x00FFFFFF, c.leftPixel);
    }
}

TEST_F(RendererTest, TextIsCachedByTextAndStyle) {
    TextStyle style;
    style.pixelSize = 16;
    const TextTextures& first = renderer->Text("Morvale", style);
    ASSERT_TRUE(first.fill);
    EXPECT_GT(first.width, 0);
    const Texture* texture = first.fill.get();
    EXPECT_EQ(renderer->Text("Morvale", style).fill.get(), texture);
    style.bold = true;
    EXPECT_NE(renderer->Text("Morvale", style).fill.get(), texture);
    EXPECT_EQ(renderer->textCacheSize(), 2u);
}

TEST_F(RendererTest, SpritesLoadFromResourcesAndAMissOnlyLogsOnce) {
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    int warnings = 0;
    auto id = Log::Subscribe([&](const LogLine& l) { warnings += l.type == LogType::Warning; });
    Log::SetEchoToStderr(false);
    EXPECT_EQ(SpriteLibrary::Get("no_such_sprite"), nullptr);
    EXPECT_EQ(SpriteLibrary::Get("no_such_sprite"), nullptr);
    Log::SetEchoToStderr(true);
    Log::Unsubscribe(id);
    EXPECT_EQ(warnings, 1);

    SpritePtr sprite = SpriteLibrary::Get("char_01_base");
    if (sprite == nullptr)
        GTEST_SKIP() << "the build has no bread sprites yet";
    EXPECT_FLOAT_EQ(sprite->size().x * MORVALE_SPRITE_SCALE, static_cast<float>(sprite->width));
}

}  // namespace
}  // namespace platform
