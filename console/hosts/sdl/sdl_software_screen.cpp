// The frame converted and scaled in one pass straight into the window's surface (on X11 a shared
// memory image), and only the rows that changed since the last frame sent to the window system.
#include <SDL.h>

#include <stdexcept>
#include <string>

#include "console/screen/frame_conversion.h"
#include "console/hosts/sdl/sdl_screen.h"
#include "console/screen/palette.h"

namespace console::sdl {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

class SoftwareScreen final : public Screen {
public:
    explicit SoftwareScreen(SDL_Window* window) : window_(window) {}

    void show(const Frame& frame) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) return;
        if (!same_surface(surface)) {
            shown_ = frame;
            draw_whole(surface);
            return;
        }
        const RowBand band = changed_rows(shown_, frame);
        if (band.empty()) return;
        shown_ = frame;
        PictureRect changed{};
        with_pixels(surface, [&](PixelBuffer pixels) {
            changed = draw_scaled_rows(shown_, colours_, pixels, picture_, band.first, band.end);
        });
        if (staging_) SDL_BlitSurface(staging_.get(), nullptr, surface, nullptr);
        const SDL_Rect rect{changed.x, changed.y, changed.width, changed.height};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }

    void redraw() override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) return;
        same_surface(surface);
        draw_whole(surface);
    }

private:
    // Whether `surface` is the one drawn last; otherwise takes it on (the window was resized,
    // toggled or its surface made anew), with its pixel format and the picture's place in it.
    bool same_surface(SDL_Surface* surface) {
        if (surface == surface_ && surface->w == width_ && surface->h == height_ &&
            surface->format->format == format_) {
            return true;
        }
        surface_ = surface;
        width_ = surface->w;
        height_ = surface->h;
        format_ = surface->format->format;
        picture_ = letterbox(width_, height_);
        staging_.reset();
        if (surface->format->BytesPerPixel != 4) {
            // A display of another depth: drawn in 32 bits and converted by SDL's blit.
            staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!staging_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
        }
        const SDL_PixelFormat* drawn = staging_ ? staging_->format : surface->format;
        for (std::size_t index = 0; index < colours_.size(); ++index) {
            colours_[index] = SDL_MapRGB(drawn, palette[index].red, palette[index].green, palette[index].blue);
        }
        black_ = SDL_MapRGB(drawn, 0, 0, 0);
        return false;
    }

    void draw_whole(SDL_Surface* surface) {
        with_pixels(surface, [&](PixelBuffer pixels) {
            fill_around(pixels, picture_, black_);
            draw_scaled_rows(shown_, colours_, pixels, picture_, 0, screen_height);
        });
        if (staging_) SDL_BlitSurface(staging_.get(), nullptr, surface, nullptr);
        SDL_UpdateWindowSurface(window_);
    }

    template <typename Draw>
    void with_pixels(SDL_Surface* surface, Draw draw) {
        SDL_Surface* drawn = staging_ ? staging_.get() : surface;
        if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) return;
        draw(PixelBuffer{static_cast<std::uint32_t*>(drawn->pixels), drawn->w, drawn->h,
                         drawn->pitch / static_cast<int>(sizeof(std::uint32_t))});
        if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
    }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
    int width_ = 0;
    int height_ = 0;
    Uint32 format_ = 0;
    PictureRect picture_{};
    PixelPalette colours_{};
    std::uint32_t black_ = 0;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> staging_;
    Frame shown_{};
};

}  // namespace

std::unique_ptr<Screen> make_software_screen(SDL_Window* window) {
    // SDL would otherwise put the window's surface on a texture of its GPU renderer, loading the
    // graphics driver this path is there to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window) == nullptr) {
        throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    auto screen = std::make_unique<SoftwareScreen>(window);
    screen->redraw();
    return screen;
}

}  // namespace console::sdl
