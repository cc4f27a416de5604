// The frame as a streaming texture, scaled and presented by SDL's renderer.
#include <SDL.h>

#include <vector>

#include "console/screen/frame_conversion.h"
#include "console/hosts/sdl/sdl_screen.h"

namespace console::sdl {
namespace {

struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

class GpuScreen final : public Screen {
public:
    GpuScreen(std::unique_ptr<SDL_Renderer, RendererDeleter> renderer,
              std::unique_ptr<SDL_Texture, TextureDeleter> texture)
        : renderer_(std::move(renderer)), texture_(std::move(texture)) {}
    // The texture belongs to the renderer and goes first.
    ~GpuScreen() override { texture_.reset(); }

    // Converts the frame into argb_, uploads that to the whole texture and draws it; the texture
    // then keeps the picture for later redraws.
    void show(const Frame& frame) override {
        frame_to_argb(frame, argb_);
        // The pitch SDL needs: bytes from one row to the next, with four bytes a pixel and no
        // padding.
        constexpr int row_bytes = screen_width * static_cast<int>(sizeof(std::uint32_t));
        SDL_UpdateTexture(texture_.get(), nullptr, argb_.data(), row_bytes);
        redraw();
    }

    // Needs no frame: it draws the last uploaded one again, as the host asks after an expose, a
    // resize or a fullscreen switch.
    void redraw() override {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        // Clears the whole output, since the picture may not cover it and a presented back
        // buffer's contents can't be relied on.
        SDL_RenderClear(renderer_.get());
        int width = 0;
        int height = 0;
        // Asked on every draw, in pixels rather than window coordinates, because the window can be
        // resized.
        SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
        const PictureRect picture = letterbox(width, height);
        const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
        SDL_RenderPresent(renderer_.get());
    }

private:
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    std::vector<std::uint32_t> argb_ = std::vector<std::uint32_t>(screen_width * screen_height);
};

}  // namespace

// Returns null when the renderer or texture can't be made, and make_screen() then falls back to
// the software screen.
std::unique_ptr<Screen> make_gpu_screen(SDL_Window* window) {
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    if (!renderer) return nullptr;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture(SDL_CreateTexture(
        renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height));
    if (!texture) return nullptr;
    auto screen = std::make_unique<GpuScreen>(std::move(renderer), std::move(texture));
    // A new texture's contents are undefined, so a blank frame goes in before any redraw() can
    // show it.
    screen->show(Frame{});
    return screen;
}

}  // namespace console::sdl
