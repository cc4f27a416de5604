// The window host's choice between the GPU renderer and its own software path.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "console/hosts/sdl/sdl_renderer_choice.h"
#include "tests/support/scratch_directory.h"

namespace console::sdl {
namespace {

TEST(RendererChoice, NamedRenderers) {
    EXPECT_EQ(renderer_named(""), RendererChoice::automatic);
    EXPECT_EQ(renderer_named("software"), RendererChoice::software);
    EXPECT_EQ(renderer_named("gpu"), RendererChoice::gpu);
    for (const char* wrong : {"GPU", "soft", "opengl", " gpu"}) EXPECT_THROW(renderer_named(wrong), std::invalid_argument) << wrong;
}

TEST(RendererChoice, TheGpuOnlyWhereAHardwareDriverServesTheDisplay) {
    const struct {
        RendererChoice requested;
        DisplayFacts facts;
        bool gpu;
    } cases[] = {
        // A local X server with direct rendering on a real GPU.
        {RendererChoice::automatic, {"x11", true, true}, true},
        // Xvfb or a remote X display: no direct rendering for this client.
        {RendererChoice::automatic, {"x11", false, true}, false},
        // A virtual machine: only a virtual graphics driver.
        {RendererChoice::automatic, {"x11", true, false}, false},
        {RendererChoice::automatic, {"wayland", false, true}, true},
        {RendererChoice::automatic, {"wayland", false, false}, false},
        {RendererChoice::automatic, {"kmsdrm", false, true}, true},
        {RendererChoice::automatic, {"offscreen", false, true}, false},
        {RendererChoice::software, {"x11", true, true}, false},
        {RendererChoice::gpu, {"x11", false, false}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(use_gpu(c.requested, c.facts), c.gpu)
            << c.facts.video_driver << " direct " << c.facts.x11_direct_rendering << " node " << c.facts.hardware_render_node;
    }
}

// A directory laid out as the kernel's /sys/class/drm: cards and render nodes whose device links
// to its driver.
class DrmClass : public testing::Test {
protected:
    void add(const std::string& node, const std::string& driver) {
        const std::filesystem::path device = scratch.path() / "devices" / node;
        std::filesystem::create_directories(device);
        std::filesystem::create_directories(scratch.path() / "drivers" / driver);
        std::filesystem::create_directory_symlink(scratch.path() / "drivers" / driver, device / "driver");
        std::filesystem::create_directories(drm / node);
        std::filesystem::create_directory_symlink(device, drm / node / "device");
    }
    test_support::ScratchDirectory scratch;
    std::filesystem::path drm = scratch.path() / "drm";
};

TEST_F(DrmClass, AHardwareDriversRenderNodeCounts) {
    add("card0", "i915");
    add("renderD128", "i915");
    EXPECT_TRUE(has_hardware_render_node(drm));
}

TEST_F(DrmClass, VirtualDriversAndCardsWithoutARenderNodeDoNot) {
    EXPECT_FALSE(has_hardware_render_node(drm));  // no such directory
    add("card0", "amdgpu");                       // a display, but no render node
    add("renderD128", "virtio_gpu");
    add("renderD129", "vmwgfx");
    add("renderD130", "vgem");
    EXPECT_FALSE(has_hardware_render_node(drm));
    add("renderD131", "amdgpu");
    EXPECT_TRUE(has_hardware_render_node(drm));
}

}  // namespace
}  // namespace console::sdl
