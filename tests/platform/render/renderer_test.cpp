#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/reset_registry.h"
#include "platform/core/resources.h"
#include "platform/render/png_writer.h"
#include "platform/render/sprite_library.h"
#include "platform/render/texture.h"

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
        renderer->Flush();
        return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
    SDL_Surface* surface = nullptr;
    std::unique_ptr<Renderer> renderer;
};

constexpr int INDICES[] = {0, 1, 2, 0, 2, 3};

// An upright quad from (x0, y0) to (x1, y1) in one colour, showing u0..u1 of the texture.
std::array<Vertex, 4> Quad(float x0, float y0, float x1, float y1, Color color, float u0 = 0,
                           float u1 = 1) {
    return {{{{x0, y0}, color, {u0, 0}},
             {{x1, y0}, color, {u1, 0}},
             {{x1, y1}, color, {u1, 1}},
             {{x0, y1}, color, {u0, 1}}}};
}

// A texture whose left half is `left` and right half `right` (0xAARRGGBB).
std::shared_ptr<Texture> Halves(Renderer& renderer, int w, int h, Uint32 left, Uint32 right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = x < w / 2 ? left : right;
    }
    auto texture = renderer.TextureFromSurface(s);
    SDL_FreeSurface(s);
    return texture;
}

// The largest difference of one channel between two ARGB pixels.
int Difference(Uint32 a, Uint32 b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

std::vector<Uint32> Pixels(SDL_Surface* surface) {
    std::vector<Uint32> pixels;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        pixels.insert(pixels.end(), row, row + surface->w);
    }
    return pixels;
}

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
    // Read back, the picture is the frame.
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    ASSERT_EQ(shot->w, 64);
    ASSERT_EQ(shot->h, 32);
    EXPECT_EQ(Pixels(shot), Pixels(surface));
    SDL_FreeSurface(shot);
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

// A flat colour drawn over nothing but the clear colour changes what the clear clears to,
// or nothing at all; any other colour is drawn.
TEST_F(RendererTest, AColourOverNothingButTheClearIsFoldedIntoIt) {
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* name;
        std::array<Vertex, 4> quad;
        int draws, elided;
        Uint32 inside, outside;  // at (5, 5) and (60, 30)
    };
    const Case cases[] = {
        {"opaque over the whole output", Quad(0, 0, 64, 32, red), 0, 1, 0xFF0000, 0xFF0000},
        {"opaque over a part", Quad(0, 0, 16, 16, red), 1, 0, 0xFF0000, 0x000000},
        {"translucent over the whole output", Quad(0, 0, 64, 32, {1, 0, 0, 0.5f}), 1, 0, 0x800000,
         0x800000},
        {"the clear colour again", Quad(0, 0, 16, 16, Color::Black()), 0, 1, 0x000000, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->Clear(Color::Black());
        renderer->DrawGeometry(nullptr, c.quad, INDICES);
        renderer->Present();
        EXPECT_EQ(renderer->lastFrameStats().draws, c.draws);
        EXPECT_EQ(renderer->lastFrameStats().elided, c.elided);
        EXPECT_LE(Difference(Pixel(5, 5), c.inside), 1);
        EXPECT_LE(Difference(Pixel(60, 30), c.outside), 1);
    }
}

// A copy the software renderer would scale, flip or tint on every frame is drawn from a
// picture of its size once it repeats, and looks the same; one as it is needs none.
TEST(RendererPictures, RepeatedCopiesComeFromPicturesThatLookTheSame) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 480, 320, 32, SDL_PIXELFORMAT_ARGB8888);
    Renderer renderer(SDL_CreateSoftwareRenderer(surface), surface);
    renderer.SetSkipRepeatedFrames(false);
    auto texture = Halves(renderer, 40, 20, 0xFFFF0000, 0x8000FF00);
    const Color white = Color::White();
    struct Case {
        const char* name;
        std::array<Vertex, 4> quad;
        size_t pictures;
        Uint32 left, right;  // at a quarter and three quarters across, over black
    };
    const Case cases[] = {
        {"as it is", Quad(0, 0, 40, 20, white), 0, 0xFF0000, 0x008000},
        {"stretched", Quad(0, 0, 300, 150, white), 1, 0xFF0000, 0x008000},
        {"flipped", Quad(0, 0, 40, 20, white, 1, 0), 1, 0x008000, 0xFF0000},
        {"tinted", Quad(0, 0, 40, 20, {1, 0, 1, 1}), 1, 0xFF0000, 0x000000},
        {"half transparent", Quad(0, 0, 40, 20, {1, 1, 1, 0.5f}), 1, 0x800000, 0x004000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Uint32> frames[2];
        for (auto& frame : frames) {
            renderer.Clear(Color::Black());
            renderer.DrawGeometry(texture.get(), c.quad, INDICES);
            renderer.Present();
            frame = Pixels(surface);
        }
        EXPECT_EQ(renderer.pictures().pictureCount(), c.pictures);
        int worst = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            worst = std::max(worst, Difference(frames[0][i], frames[1][i]));
        EXPECT_LE(worst, 4);
        const float w = c.quad[1].position.x, h = c.quad[2].position.y;
        const auto at = [&](float share) {
            return frames[1][static_cast<size_t>(h / 2) * 480 + static_cast<size_t>(w * share)];
        };
        EXPECT_LE(Difference(at(0.25f), c.left), 4);
        EXPECT_LE(Difference(at(0.75f), c.right), 4);
        renderer.Clear(Color::Black());
        renderer.Present();
        for (int i = 0; i < 200; ++i)
            renderer.Present();
    }
}

// A frame that would draw what is on screen already is neither drawn nor presented; one
// that differs, or follows the window's exposure, is.
TEST_F(RendererTest, AFrameThatRepeatsTheOneOnScreenIsNotDrawnAgain) {
    const auto red = Quad(0, 0, 16, 16, {1, 0, 0, 1});
    const auto green = Quad(0, 0, 16, 16, {0, 1, 0, 1});
    struct Step {
        const char* name;
        const std::array<Vertex, 4>* quad;
        bool invalidate;
        bool repeated;
        Uint32 pixel;
    };
    const Step steps[] = {
        {"first", &red, false, false, 0xFF0000},
        {"the same", &red, false, true, 0xFF0000},
        {"another", &green, false, false, 0x00FF00},
        {"exposed", &green, true, false, 0x00FF00},
        {"the same again", &green, false, true, 0x00FF00},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.invalidate)
            renderer->InvalidateShown();
        renderer->Clear(Color::Black());
        renderer->DrawGeometry(nullptr, *step.quad, INDICES);
        renderer->Present();
        EXPECT_EQ(renderer->lastFrameStats().repeated, step.repeated);
        EXPECT_EQ(renderer->lastFrameStats().draws, step.repeated ? 0 : 1);
        EXPECT_EQ(Pixel(5, 5) & 0xFFFFFFu, step.pixel);
    }
}

// Pieces of a nine-slice copied one by one may show a texel more or less at their seams than
// the picture made of them later: a screen at rest must end up showing the picture.
TEST_F(RendererTest, AScreenAtRestShowsANineSliceFromItsPicture) {
    auto texture = Halves(*renderer, 12, 12, 0xFFFF0000, 0xFF0000FF);
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (int piece = 0; piece < 3; ++piece) {
        const float x = static_cast<float>(piece) * 20.0f, u = static_cast<float>(piece) / 3.0f;
        for (const Vertex& v : Quad(x, 0, x + 20, 30, Color::White(), u, u + 1.0f / 3))
            vertices.push_back(v);
        for (int i : INDICES)
            indices.push_back(piece * 4 + i);
    }
    const bool repeated[] = {false, false, true, true};
    for (size_t frame = 0; frame < std::size(repeated); ++frame) {
        SCOPED_TRACE(frame);
        renderer->Clear(Color::Black());
        renderer->DrawGeometry(texture.get(), vertices, indices);
        renderer->Present();
        EXPECT_EQ(renderer->lastFrameStats().repeated, repeated[frame]);
    }
    EXPECT_EQ(renderer->pictures().pictureCount(), 1u);
    EXPECT_EQ(Pixel(5, 5) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(Pixel(55, 5) & 0xFFFFFFu, 0x0000FFu);
}

// A whole texture turned is drawn from a picture of it turned once it repeats; the turn is
// kept to 1/256 of a circle and the picture scaled to the size shown, so only its edges may
// differ from the triangles drawn the first time.
TEST(RendererPictures, ATurnedTextureLooksTheSameFromItsPicture) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    Renderer renderer(SDL_CreateSoftwareRenderer(surface), surface);
    renderer.SetSkipRepeatedFrames(false);
    auto texture = Halves(renderer, 24, 24, 0xFFFF0000, 0xFF0000FF);
    // Turned by 30 degrees about (50, 50) and shrunk to 0.8: 19.2 pixels a side.
    const float c = std::cos(0.5236f) * 9.6f, s = std::sin(0.5236f) * 9.6f;
    const Color faded{1, 1, 1, 0.75f};
    const std::array<Vertex, 4> quad{{{{50 - c + s, 50 - s - c}, faded, {0, 0}},
                                      {{50 + c + s, 50 + s - c}, faded, {1, 0}},
                                      {{50 + c - s, 50 + s + c}, faded, {1, 1}},
                                      {{50 - c - s, 50 - s + c}, faded, {0, 1}}}};
    std::vector<Uint32> frames[2];
    for (auto& frame : frames) {
        renderer.Clear(Color::Black());
        renderer.DrawGeometry(texture.get(), quad, INDICES);
        renderer.Present();
        frame = Pixels(surface);
    }
    EXPECT_EQ(renderer.pictures().pictureCount(), 1u);
    int differing = 0, painted = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) {
        differing += Difference(frames[0][i], frames[1][i]) > 40;
        painted += (frames[0][i] & 0xFFFFFFu) != 0;
    }
    EXPECT_GT(painted, 300);
    EXPECT_LT(differing, painted / 5);
    // Red on the left of the turned picture, blue on its right, both at three quarters.
    EXPECT_LE(Difference(frames[1][50 * 100 + 45], 0xFFBF0000), 4);
    EXPECT_LE(Difference(frames[1][52 * 100 + 55], 0xFF0000BF), 4);
}

TEST(RendererPictures, TexturesAreOpaqueOnlyWithoutATransparentPixel) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    Renderer renderer(SDL_CreateSoftwareRenderer(surface), surface);
    EXPECT_TRUE(Halves(renderer, 8, 8, 0xFF102030, 0xFF405060)->opaque());
    EXPECT_FALSE(Halves(renderer, 8, 8, 0xFF102030, 0xFE405060)->opaque());
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 10, 20, 30));
    auto converted = renderer.TextureFromSurface(rgb);
    SDL_FreeSurface(rgb);
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(converted->opaque());
}

// SDL frees a renderer's textures with it; a texture kept longer must not free its own
// again, and draws nothing.
TEST(RendererPictures, ATextureThatOutlivesItsRendererNamesNothing) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    auto renderer = std::make_unique<Renderer>(SDL_CreateSoftwareRenderer(surface), surface);
    auto texture = Halves(*renderer, 8, 8, 0xFF102030, 0xFF405060);
    ASSERT_NE(texture->native(), nullptr);
    renderer.reset();
    EXPECT_EQ(texture->native(), nullptr);
    texture.reset();
}

// SDL's software triangles overflow on a large triangle of a large texture and sample
// memory outside it: a turned backdrop at three pixels a unit came out as noise.
TEST(RendererPictures, ALargeTurnedTextureDrawsOnlyItsOwnTexels) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1400, 1400, 32, SDL_PIXELFORMAT_ARGB8888);
    Renderer renderer(SDL_CreateSoftwareRenderer(surface), surface);
    constexpr Uint32 COLOUR = 0xFF3366CCu;
    auto texture = Halves(renderer, 1024, 1024, COLOUR, COLOUR);
    ASSERT_NE(texture, nullptr);
    // A 1000-pixel square turned by 30 degrees about the middle of the output.
    const float c = std::cos(0.5236f) * 500, s = std::sin(0.5236f) * 500;
    const std::array<Vertex, 4> turned = {{{{700 - c + s, 700 - s - c}, Color::White(), {0, 0}},
                                           {{700 + c + s, 700 + s - c}, Color::White(), {1, 0}},
                                           {{700 + c - s, 700 + s + c}, Color::White(), {1, 1}},
                                           {{700 - c - s, 700 - s + c}, Color::White(), {0, 1}}}};
    renderer.Clear(Color::Black());
    renderer.DrawGeometry(texture.get(), turned, INDICES);
    renderer.Flush();
    int wrong = 0;
    for (int y = 500; y < 900; y += 7) {
        for (int x = 500; x < 900; x += 7)
            wrong += static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] != COLOUR;
    }
    EXPECT_EQ(wrong, 0);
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
    EXPECT_NE(SpriteLibrary::Get("char_01_base"), nullptr);
}

// Finding a sprite reads its size only; its pixels are decoded when they are first needed,
// at the smallest density that is sharp for the output, and again when the output grows.
TEST_F(RendererTest, ASpriteIsDecodedWhenFirstDrawnAtTheDensityTheOutputNeeds) {
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    SpritePtr sprite = SpriteLibrary::Get("bg_ingame");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->size().x, 480.0f);
    EXPECT_EQ(sprite->size().y, 800.0f);
    EXPECT_EQ(renderer->sprites().decodedCount(), 0u);
    struct Case {
        float pixelScale;
        int density;
    };
    // Growing outputs switch up; a smaller one keeps the denser pixels already decoded.
    const Case cases[] = {{1.0f, 1}, {1.25f, 2}, {2.0f, 2}, {2.5f, 3}, {4.0f, 3}, {1.0f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelScale);
        renderer->SetPixelScale(c.pixelScale);
        const Texture* pixels = renderer->sprites().Pixels(*sprite);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->width(), 480 * c.density);
        EXPECT_EQ(pixels->height(), 800 * c.density);
        EXPECT_TRUE(pixels->opaque());
    }
    EXPECT_EQ(renderer->sprites().decodedCount(), 1u);
}

TEST_F(RendererTest, AFixedSpriteDensityHoldsWhateverTheOutput) {
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    SpritePtr sprite = SpriteLibrary::Get("char_01_base");
    ASSERT_NE(sprite, nullptr);
    renderer->SetFixedSpriteDensity(3);
    renderer->SetPixelScale(1.0f);
    const Texture* pixels = renderer->sprites().Pixels(*sprite);
    ASSERT_NE(pixels, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(pixels->width()), sprite->size().x * 3);
    EXPECT_FALSE(pixels->opaque());
}

// How a frame comes by the pixels of the sprites it shows.
enum class Decoding { OneByOne, SideBySide, Ahead };

const char* Named(Decoding how) {
    switch (how) {
        case Decoding::OneByOne:
            return "one by one on the main thread";
        case Decoding::SideBySide:
            return "side by side within the frame";
        case Decoding::Ahead:
            return "ahead of the frame";
    }
    return "";
}

struct SpriteFrame {
    std::vector<Uint32> pixels;  // RGB
    int draws = 0;
};

constexpr Uint32 SPRITE_CLEAR = 0x102030;

// `names` drawn in a grid by a fresh 480 x 800 renderer for `frames` frames, their pixels
// decoded `how`; the last frame.
SpriteFrame DrawSprites(const std::vector<std::string>& names, Decoding how, int frames = 1) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    Renderer renderer(SDL_CreateSoftwareRenderer(surface), surface);
    Renderer::SetCurrent(&renderer);
    std::vector<SpritePtr> sprites;
    for (const std::string& name : names)
        sprites.push_back(SpriteLibrary::Get(name));
    SpriteLibrary& library = renderer.sprites();
    if (how == Decoding::Ahead) {
        for (const SpritePtr& sprite : sprites)
            library.Prefetch(*sprite);
    }
    auto draw = [&] {
        renderer.Clear(Color::FromRgb(0x10, 0x20, 0x30));
        for (size_t i = 0; i < sprites.size(); ++i) {
            const Texture* pixels = library.Pixels(*sprites[i]);
            if (pixels == nullptr)
                continue;
            const float x = 10.0f + 115.0f * static_cast<float>(i % 4);
            const float y = 10.0f + 260.0f * static_cast<float>(i / 4);
            const auto quad = Quad(x, y, x + 110, y + 250, Color::White());
            renderer.DrawGeometry(pixels, quad, INDICES);
        }
    };
    SpriteFrame frame;
    for (int i = 0; i < frames; ++i) {
        if (how == Decoding::SideBySide)
            library.DrawBatched(draw);
        else
            draw();
        renderer.Present();
        frame.draws = renderer.lastFrameStats().draws;
    }
    renderer.Flush();
    for (Uint32 pixel : Pixels(surface))
        frame.pixels.push_back(pixel & 0xFFFFFF);
    Renderer::SetCurrent(nullptr);
    return frame;
}

// Pixels decoded on workers, in a frame's batch or ahead of it, draw exactly as those decoded
// on the main thread, and a frame that waited for its batch is drawn once, whole.
TEST(SpriteDecoding, PixelsDecodedOnWorkersDrawAsThoseDecodedOnTheMainThread) {
    ResetRegistry::ResetAll();
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    const std::vector<std::string> names = {"bg_lobby",   "logo",         "btn_play",
                                            "coin",       "rank_panel",   "char_01_base",
                                            "best_panel", "loading_bread"};
    const SpriteFrame reference = DrawSprites(names, Decoding::OneByOne);
    EXPECT_GT(reference.draws, DrawSprites({}, Decoding::OneByOne).draws);
    EXPECT_GT(std::count_if(reference.pixels.begin(), reference.pixels.end(),
                            [](Uint32 p) { return p != SPRITE_CLEAR; }),
              480 * 800 / 3);
    for (Decoding how : {Decoding::SideBySide, Decoding::Ahead}) {
        SCOPED_TRACE(Named(how));
        const SpriteFrame frame = DrawSprites(names, how);
        EXPECT_EQ(frame.draws, reference.draws);
        EXPECT_TRUE(frame.pixels == reference.pixels);
    }
}

// A sprite whose file is a PNG's header and then nothing that decodes: its size is known, its
// pixels never are.
std::filesystem::path BrokenSpriteRoot() {
    const auto root = std::filesystem::temp_directory_path() /
                      ("morvale-broken-sprite-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sprite");
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,  0, 0,
                                    13,   'I', 'H', 'D', 'R',  0,    0,    0,    64, 0, 0,
                                    0,    64,  8,   6,   0,    0,    0,    1,    2,  3, 4};
    std::ofstream file(root / "sprite" / "broken.png", std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    file << "not a picture";
    return root;
}

TEST(SpriteDecoding, APictureThatDoesNotDecodeIsLoggedOnceAndDrawsNothing) {
    ResetRegistry::ResetAll();
    const auto root = BrokenSpriteRoot();
    Resources::SetRoot(root.string());
    Log::SetEchoToStderr(false);
    const int clearOnly = DrawSprites({}, Decoding::OneByOne).draws;
    for (Decoding how : {Decoding::OneByOne, Decoding::SideBySide, Decoding::Ahead}) {
        SCOPED_TRACE(Named(how));
        int reports = 0;
        auto id = Log::Subscribe([&](const LogLine& line) {
            reports += line.type == LogType::Error &&
                       line.message.find("sprite broken could not be decoded") != std::string::npos;
        });
        const SpriteFrame frame = DrawSprites({"broken"}, how, 3);
        Log::Unsubscribe(id);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(frame.draws, clearOnly);
        EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                [](Uint32 p) { return p == SPRITE_CLEAR; }));
    }
    Log::SetEchoToStderr(true);
    std::filesystem::remove_all(root);
}

// Screenshots are compressed in strips side by side; whatever the picture's size and row
// pitch, the file decodes to the pixels given.
// CRC-32 as PNG defines it, bit by bit.
std::uint32_t Crc32(const unsigned char* data, size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The chunks of a PNG file whose CRC is wrong (strict readers refuse the file over one), or
// a note of where the file stops making sense; empty when every chunk holds and IEND ends it.
std::string ChunkFaults(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto word = [&](size_t at) {
        return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
               std::uint32_t{file[at + 2]} << 8 | std::uint32_t{file[at + 3]};
    };
    std::string faults, last;
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const size_t length = word(at);
        if (at + 12 + length > file.size())
            return faults + " a chunk runs past the end";
        last.assign(file.begin() + static_cast<long>(at) + 4,
                    file.begin() + static_cast<long>(at) + 8);
        if (Crc32(&file[at + 4], length + 4) != word(at + 8 + length))
            faults += " bad CRC in " + last;
        at += 12 + length;
    }
    if (at != file.size() || last != "IEND")
        faults += " the file does not end with IEND";
    return faults;
}

TEST(PngWriter, WritesFilesThatDecodeToThePixelsGiven) {
    struct Case {
        int width, height, pad;  // pad: unused pixels at the end of each row
    } const cases[] = {{1, 1, 0}, {5, 63, 3}, {480, 800, 0}, {1441, 130, 1}, {7, 1000, 0}};
    const auto path = std::filesystem::temp_directory_path() /
                      ("morvale-png-writer-" + std::to_string(::getpid()) + ".png");
    std::uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const int stride = c.width + c.pad;
        std::vector<std::uint32_t> argb(static_cast<size_t>(stride) * c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < stride; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // Runs of one colour with noise among them, as screens have.
                argb[static_cast<size_t>(y) * stride + x] =
                    (x / 9 + y / 5) % 3 == 0 ? seed : 0xFF000000u | ((x / 16) * 0x0A1428u);
            }
        }
        std::string error;
        ASSERT_TRUE(
            PngWriter::Write(path.string(), argb.data(), c.width, c.height, stride * 4, error))
            << error;
        EXPECT_EQ(ChunkFaults(path), "");
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* read = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->w, c.width);
        ASSERT_EQ(read->h, c.height);
        int wrong = 0;
        const std::vector<Uint32> decoded = Pixels(read);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                wrong += (decoded[static_cast<size_t>(y) * c.width + x] & 0xFFFFFF) !=
                         (argb[static_cast<size_t>(y) * stride + x] & 0xFFFFFF);
        }
        EXPECT_EQ(wrong, 0);
        SDL_FreeSurface(read);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform
