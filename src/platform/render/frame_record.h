#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/pixel_rect.h"
#include "platform/render/texture.h"
#include "platform/render/vertex.h"

namespace platform {

// One frame's drawing as the renderer was asked for it: the clear colour, then clip changes
// and meshes in order. Two records compare equal when they would draw the same picture, so
// a frame that repeats the one on screen need not be drawn again. It keeps the textures it
// names alive until it is replaced.
class Damage;

class FrameRecord {
public:
    struct Command {
        bool isClip = false;
        std::optional<PixelRect> clip;
        std::shared_ptr<const Texture> texture;  // null: flat colour
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };

    void Begin(Color clear);
    void Reset();
    void AddClip(std::optional<PixelRect> clip);
    void AddMesh(const Texture* texture, std::span<const Vertex> vertices,
                 std::span<const int> indices);

    const std::optional<Color>& clear() const { return clear_; }
    const std::vector<Command>& commands() const { return commands_; }
    std::span<const Vertex> VerticesOf(const Command& command) const;
    std::span<const int> IndicesOf(const Command& command) const;

    bool operator==(const FrameRecord& other) const;
    // Adds where this frame draws differently from `before`: each mesh that changed, where it
    // was and where it is, within its clip. A new clear colour, clip or number of commands
    // changes everything.
    void AddChangesSince(const FrameRecord& before, Damage& damage) const;

private:
    bool SameMesh(const Command& mine, const FrameRecord& other, const Command& theirs) const;
    void AddAround(const Command& command, const std::optional<PixelRect>& clip,
                   Damage& damage) const;

    std::optional<Color> clear_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace platform
