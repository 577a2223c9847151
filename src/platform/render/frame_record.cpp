#include "platform/render/frame_record.h"

#include <algorithm>
#include <cstring>

namespace platform {

void FrameRecord::Begin(Color clear) {
    Reset();
    clear_ = clear;
}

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

void FrameRecord::AddMesh(const Texture* texture, std::span<const Vertex> vertices,
                          std::span<const int> indices) {
    Command command;
    command.texture = texture != nullptr ? texture->shared_from_this() : nullptr;
    command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    command.vertexCount = static_cast<std::uint32_t>(vertices.size());
    command.firstIndex = static_cast<std::uint32_t>(indices_.size());
    command.indexCount = static_cast<std::uint32_t>(indices.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(std::move(command));
}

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
    return clear_ == other.clear_ && vertices_.size() == other.vertices_.size() &&
           indices_.size() == other.indices_.size() &&
           std::equal(commands_.begin(), commands_.end(), other.commands_.begin(),
                      other.commands_.end(), sameCommand) &&
           std::memcmp(vertices_.data(), other.vertices_.data(),
                       vertices_.size() * sizeof(Vertex)) == 0 &&
           std::equal(indices_.begin(), indices_.end(), other.indices_.begin());
}

}  // namespace platform
