#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/render/damage.h"
#include "platform/render/draw_stats.h"
#include "platform/render/picture_cache.h"
#include "platform/render/pixel_rect.h"
#include "platform/render/texture.h"
#include "platform/render/vertex.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace platform {

namespace mesh_shape {
struct Rgba;
}

// Puts meshes on the SDL renderer's target now, each the cheapest way that looks the same,
// as SDL's software renderer counts cost:
// - a flat colour that covers the output before anything else becomes the clear colour,
//   one that repeats the clear colour is not drawn, and an opaque picture over the whole
//   output skips the clear;
// - opaque pictures and colours are copied without blending, upright rectangles are copies,
//   a nine-slice's pieces too;
// - a draw that would scale, flip, turn or tint a texture every frame, or a mesh of several
//   pieces, is drawn once into a picture of the size it is shown once it repeats
//   (PictureCache) and copied 1:1 from then on; an untinted stretch that does not repeat is
//   stretched into a scratch texture and blended from there.
// Onto an off-screen surface, unscaled untinted blended copies are blended by FastBlend from
// pixels the textures keep in memory.
class MeshPainter {
public:
    // Textures it makes are tied to `lifetime`, the renderer's; `surface` is the software
    // renderer's target when it draws off screen, else null.
    MeshPainter(SDL_Renderer* native, SDL_Surface* surface, std::weak_ptr<const void> lifetime);
    ~MeshPainter();
    MeshPainter(const MeshPainter&) = delete;
    MeshPainter& operator=(const MeshPainter&) = delete;

    // The clear waits for the first draw, which may turn out to be a new clear colour.
    void Clear(Color color);
    void SetClip(std::optional<PixelRect> clip);
    void Draw(const Texture* texture, std::span<const Vertex> vertices,
              std::span<const int> indices);
    // Carries out a clear still waiting.
    void FlushClear();

    // The draws of the frame so far; TakeStats starts the next frame's.
    const DrawStats& stats() const { return stats_; }
    DrawStats TakeStats();
    // Whether a nine-slice was copied piece by piece since asked last: what was drawn then
    // may differ from its picture by a texel at the seams.
    bool TakeProvisional();
    // Where draws were first put on a picture since asked last: a draw that repeats may
    // then differ from its last look by a texel although nothing asked it to change.
    void TakeRepainted(Damage& damage);
    // The frame presented is `frame`: pictures unused for a while go now and then.
    void EndFrame(std::uint64_t frame);
    const PictureCache& pictures() const { return pictures_; }
    // Whether textures should keep their pixels in memory for FastBlend.
    bool keepsPixels() const { return keepsPixels_; }

private:
    // An upright rectangle of a texture drawn in one colour.
    struct Copy {
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        float x = 0, y = 0, w = 0, h = 0;
        int flip = 0;
        Color color = Color::White();
    };
    struct Turn {
        int step = 0;  // of 256 in a circle
        bool mirrored = false;
        float scale = 1;
        Vector2 centre;
    };

    struct Repainted {
        float x0, y0, x1, y1;
        std::optional<PixelRect> clip;
    };

    int outputWidth() const;
    int outputHeight() const;
    void DrawTextured(const Texture& texture, std::span<const Vertex> vertices,
                      std::span<const int> indices);
    void Count(int sdlResult);
    bool Covers(float x0, float y0, float x1, float y1) const;
    void DrawFlat(std::span<const Vertex> vertices, std::span<const int> indices);
    static std::optional<Copy> AsCopy(const Texture& texture, std::span<const Vertex> vertices,
                                      std::span<const int> indices);
    void DrawUpright(const Texture& texture, const Copy& copy);
    void DrawCopy(const Texture& texture, const Copy& copy);
    void DrawCopy(const Texture& texture, const Copy& copy, bool opaque);
    bool BlendInMemory(const Texture& texture, const Copy& copy);
    void DrawDirect(const Texture& texture, std::span<const Vertex> vertices,
                    std::span<const int> indices, bool quadsAsCopies = true);
    bool DrawQuadsAsCopies(const Texture& texture, std::span<const Vertex> vertices,
                           std::span<const int> indices);
    bool DrawScaledInTwo(const Texture& texture, const Copy& copy);

    // Pictures (mesh_painter_pictures.cpp).
    bool DrawCopyPicture(const Texture& texture, const Copy& copy);
    bool DrawMeshPicture(const Texture& texture, std::span<const Vertex> vertices,
                         std::span<const int> indices);
    bool DrawTurnedPicture(const Texture& texture, std::span<const Vertex> vertices,
                           std::span<const int> indices);
    static std::optional<Turn> TurnOf(const Texture& texture, std::span<const Vertex> vertices,
                                      std::span<const int> indices);
    std::shared_ptr<Texture> MakeTurnedPicture(const Texture& texture, const Turn& turn,
                                               Color colour);
    std::shared_ptr<Texture> MakePicture(int width, int height, bool opaque,
                                         const std::function<void()>& draw);
    bool PictureFits(int width, int height) const;
    static mesh_shape::Rgba PictureColour(Color color);
    void BeginKey(char kind, const Texture& texture);
    void AddKey(const void* data, size_t size);

    SDL_Renderer* native_;
    SDL_Surface* surface_;
    std::weak_ptr<const void> lifetime_;
    bool software_ = false;
    bool keepsPixels_ = false;
    PictureCache pictures_;
    std::shared_ptr<Texture> scratch_;
    std::vector<Vertex> shifted_;
    std::vector<std::byte> key_;
    std::optional<PixelRect> clip_;
    Color clearColor_;
    bool clearPending_ = false;
    bool drawnSinceClear_ = false;
    bool makingPicture_ = false;
    bool provisional_ = false;
    bool madePicture_ = false;
    std::vector<Repainted> repainted_;
    std::uint64_t frame_ = 0;
    DrawStats stats_;
    bool reportedFailure_ = false;
};

}  // namespace platform
