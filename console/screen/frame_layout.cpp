/*
 * Fits the console's fixed-size picture to an output and maps output points back to frame pixels.
 * Sizes use integer division, so a scale of 0 means the output is too small in at least one
 * direction. The rectangle from letterbox can be handed to frame_point, which undoes the scaling.
 */
#include "console/screen/frame_layout.h"

#include <algorithm>
#include <cmath>

#include "console/host.h"

namespace console {

int window_scale(int usable_width, int usable_height) {
    return std::max(1, std::min(usable_width / screen_width, usable_height / screen_height));
}

PictureRect letterbox(int output_width, int output_height) {
    if (output_width <= 0 || output_height <= 0) return {};
    const int scale = std::min(output_width / screen_width, output_height / screen_height);
    int width = screen_width * scale;
    int height = screen_height * scale;
    if (scale == 0) {
        // Shrink, keeping 4:3: whichever side is the tighter fit sets the size.
        if (output_width * screen_height <= output_height * screen_width) {
            width = output_width;
            height = output_width * screen_height / screen_width;
        } else {
            // An output of 320 x 200 ends here: 200 high, 200 * 640 / 480 = 266 wide, placed 27
            // pixels from the left.
            height = output_height;
            width = output_height * screen_width / screen_height;
        }
    }
    return {(output_width - width) / 2, (output_height - height) / 2, width, height};
}

FramePoint frame_point(const PictureRect& picture, double x, double y) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    const auto along = [](double at, int start, int length, int pixels) {
        const double pixel = std::floor((at - start) * pixels / length);
        // Clamped while still a double, so a far-off point cannot overflow the cast.
        return static_cast<int>(std::clamp(pixel, 0.0, pixels - 1.0));
    };
    return {along(x, picture.x, picture.width, screen_width), along(y, picture.y, picture.height, screen_height)};
}

}  // namespace console
