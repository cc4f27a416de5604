#pragma once
// Which way the window host shows its frames: through SDL's GPU renderer only where a hardware
// graphics driver serves the display, through its own software path everywhere else (a virtual
// X server such as Xvfb, a remote X display, a virtual machine's emulated graphics), so that
// Mesa's software rasterizer is never loaded. The choice is made from facts that cost no
// graphics driver: the video driver's name, what the X server offers a local client, and the
// kernel's render nodes. A user can force either way.

#include <filesystem>
#include <string_view>

#include "console/window_settings.h"

namespace console::sdl {

// "software" or "gpu"; an empty name is automatic. Raises std::invalid_argument for any other.
RendererChoice renderer_named(std::string_view name);

struct DisplayFacts {
    std::string_view video_driver;  // SDL's: "x11", "wayland", "kmsdrm", ...
    // X11 only: the X server is on this machine and offers its clients direct rendering (DRI).
    bool x11_direct_rendering = false;
    // The kernel has a render node of a graphics driver that is not a virtual one.
    bool hardware_render_node = false;
};

bool use_gpu(RendererChoice requested, const DisplayFacts& facts);

// Whether `drm_class` (the kernel's list of DRM devices) holds a render node (renderD*) whose
// device is driven by a hardware graphics driver, not by one that emulates or only passes through
// a display (virtual machines' and the kernel's own software drivers).
bool has_hardware_render_node(const std::filesystem::path& drm_class = "/sys/class/drm");

}  // namespace console::sdl
