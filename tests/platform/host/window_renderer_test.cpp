/*
 * Checks that WindowRenderer::IsSoftwareRasteriser tells software OpenGL from a graphics card by
 * the renderer's name alone, with no window or context.
 */
#include "platform/host/window_renderer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WindowRenderer, KnowsOpenGlDrawnInSoftwareByItsName) {
    struct Row {
        const char* glRenderer;
        bool software;
    };
    // The AMD row mentions LLVM as llvmpipe's does, so that word alone must not decide. An empty
    // name counts as hardware.
    const Row rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.glRenderer);
        EXPECT_EQ(WindowRenderer::IsSoftwareRasteriser(row.glRenderer), row.software);
    }
}

}  // namespace
}  // namespace platform
