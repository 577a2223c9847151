/*
 * Stores a frame as a list of commands plus two shared arrays, with each mesh command holding
 * offsets and counts into them. Begin starts a record, AddClip and AddMesh append in drawing
 * order, and the comparisons walk two records command by command. A clip command applies to the
 * meshes after it until the next one, so order is part of the picture.
 */
#include "platform/render/frame_record.h"

#include <algorithm>
#include <cstring>

#include "platform/render/damage.h"
#include "platform/render/mesh_shape.h"

namespace platform {
void FrameRecord::Begin(Color clear) {
    Reset();
    clear_ = clear;
}

// Dropping the commands also releases their hold on the textures.
void FrameRecord::Reset() {
    clear_.reset();
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void FrameRecord::AddClip(std::optional<PixelRect> clip) {
    Command command;
    command.isClip = true;
    command.clip = clip;
    commands_.push_back(std::move(command));
}

// A non-null texture must already be owned by a shared_ptr, or shared_from_this throws.
void FrameRecord::AddMesh(const Texture* texture, std::span<const Vertex> vertices,
                          std::span<const int> indices) {
    Command command;
    command.texture = texture != nullptr ? texture->shared_from_this() : nullptr;
    // Offsets are read before the arrays grow: after a first mesh of 4 vertices and 6 indices, the
    // next starts at 4 and 6. Indices are stored as given, still counting from their own mesh's
    // first vertex.
    command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    command.vertexCount = static_cast<std::uint32_t>(vertices.size());
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    command.indexCount = static_cast<std::uint32_t>(indices.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(std::move(command));
}

// The span points into vertices_, so a later AddMesh or Reset can invalidate it.
std::span<const Vertex> FrameRecord::VerticesOf(const Command& command) const {
    return std::span<const Vertex>(vertices_).subspan(command.firstVertex, command.vertexCount);
}

std::span<const int> FrameRecord::IndicesOf(const Command& command) const {
    return std::span<const int>(indices_).subspan(command.firstIndex, command.indexCount);
}

bool FrameRecord::operator==(const FrameRecord& other) const {
    auto sameCommand = [](const Command& a, const Command& b) {
        const std::uint64_t idA = a.texture ? a.texture->id() : 0;
        const std::uint64_t idB = b.texture ? b.texture->id() : 0;
        return a.isClip == b.isClip && a.clip == b.clip && idA == idB &&
               a.vertexCount == b.vertexCount && a.indexCount == b.indexCount;
    };
    // The size checks must come first, as the vertex and index comparisons read as many elements
    // from the other record as this one holds.
    return clear_ == other.clear_ && vertices_.size() == other.vertices_.size() &&
           indices_.size() == other.indices_.size() &&
           std::equal(commands_.begin(), commands_.end(), other.commands_.begin(),
                      other.commands_.end(), sameCommand) &&
           // A frame of nothing but its clear has no vertices to compare, nor a pointer to them.
           (vertices_.empty() || std::memcmp(vertices_.data(), other.vertices_.data(),
                                             vertices_.size() * sizeof(Vertex)) == 0) &&
           std::equal(indices_.begin(), indices_.end(), other.indices_.begin());
}

void FrameRecord::AddChangesSince(const FrameRecord& before, Damage& damage) const {
    if (clear_ != before.clear_ || commands_.size() != before.commands_.size()) {
        damage.AddEverything();
        return;
    }
    // One clip serves both records, since any difference in clips has already returned.
    std::optional<PixelRect> clip;
    for (size_t i = 0; i < commands_.size() && !damage.everything(); ++i) {
        const Command& now = commands_[i];
        const Command& was = before.commands_[i];
        if (now.isClip != was.isClip || now.clip != was.clip) {
            damage.AddEverything();
            return;
        }
        if (now.isClip) {
            clip = now.clip;
        } else if (!SameMesh(now, before, was)) {
            // Both places are added: the new one to be drawn, the old one to be uncovered.
            AddAround(now, clip, damage);
            before.AddAround(was, clip, damage);
        }
    }
}

bool FrameRecord::SameMesh(const Command& mine, const FrameRecord& other,
                           const Command& theirs) const {
    const std::uint64_t idMine = mine.texture ? mine.texture->id() : 0;
    const std::uint64_t idTheirs = theirs.texture ? theirs.texture->id() : 0;
    const auto vertices = VerticesOf(mine), otherVertices = other.VerticesOf(theirs);
    const auto indices = IndicesOf(mine), otherIndices = other.IndicesOf(theirs);
    // Vertices are compared as bytes, so 0.0 and -0.0 count as a change, which costs only a
    // redraw.
    return idMine == idTheirs && vertices.size() == otherVertices.size() &&
           std::memcmp(vertices.data(), otherVertices.data(), vertices.size_bytes()) == 0 &&
           std::equal(indices.begin(), indices.end(), otherIndices.begin(), otherIndices.end());
}

void FrameRecord::AddAround(const Command& command, const std::optional<PixelRect>& clip,
                            Damage& damage) const {
    const mesh_shape::Bounds b = mesh_shape::BoundsOf(VerticesOf(command));
    damage.AddAround(b.x0, b.y0, b.x1, b.y1, clip);
}

}  // namespace platform
