/*
 * Decides whether frames go through the GPU or the software path. A renderer name becomes a
 * choice, and a forced choice settles the matter before any display fact is looked at. The
 * automatic one needs a hardware render node first, then a suitable video driver.
 */
#include "console/hosts/sdl/sdl_renderer_choice.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <system_error>

namespace console::sdl {
namespace {

// Kernel graphics drivers without a GPU of their own to render with: virtual machines' emulated
// or paravirtual displays, and the kernel's software and pass-through drivers.
constexpr std::array<std::string_view, 14> virtual_drivers{
    "virtio-pci", "virtio_gpu", "vmwgfx", "qxl", "bochs", "bochs-drm", "cirrus", "cirrus-qemu",
    "vboxvideo", "hyperv_drm", "simpledrm", "vkms", "vgem", "udl",
};

}  // namespace

RendererChoice renderer_named(std::string_view name) {
    if (name.empty()) return RendererChoice::automatic;
    if (name == "software") return RendererChoice::software;
    if (name == "gpu") return RendererChoice::gpu;
    throw std::invalid_argument("unknown renderer \"" + std::string(name) + "\": use software or gpu");
}

bool use_gpu(RendererChoice requested, const DisplayFacts& facts) {
    switch (requested) {
    case RendererChoice::software: return false;
    case RendererChoice::gpu: return true;
    case RendererChoice::automatic: break;
    }
    if (!facts.hardware_render_node) return false;
    if (facts.video_driver == "x11") return facts.x11_direct_rendering;
    // Any other driver name, such as "offscreen", means software.
    return facts.video_driver == "wayland" || facts.video_driver == "kmsdrm";
}

bool has_hardware_render_node(const std::filesystem::path& drm_class) {
    // With an error code, a directory that cannot be opened gives an empty range instead of an
    // exception, so the answer is false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(drm_class, error)) {
        if (!entry.path().filename().string().starts_with("renderD")) continue;
        // The link's last component is the driver's name: a target ending in "drivers/i915" gives
        // "i915", which is not listed and ends the search with true, while "virtio-pci" moves on
        // to the next node.
        const std::filesystem::path driver = std::filesystem::read_symlink(entry.path() / "device" / "driver", error);
        if (error) continue;
        const std::string name = driver.filename().string();
        if (std::find(virtual_drivers.begin(), virtual_drivers.end(), name) == virtual_drivers.end()) return true;
    }
    return false;
}

}  // namespace console::sdl
