#pragma once
// Where the 640 x 480 picture goes on a display: the window's first size and the picture's place
// in an output of any size. Shared by the hosts that scale the screen.

namespace console {

// The largest whole-number scale of the screen that fits a usable desktop area; at least 1.
int window_scale(int usable_width, int usable_height);

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureRect&) const = default;
};

// The picture's rectangle in an output of the given size: scaled by the largest whole number that
// fits and centred, with black bars around it. An output smaller than the screen gets the picture
// shrunk to the largest size of the screen's shape that fits.
PictureRect letterbox(int output_width, int output_height);

struct FramePoint {
    int x = 0, y = 0;
    bool operator==(const FramePoint&) const = default;
};

// The frame pixel shown at point (x, y) of an output whose picture lies at `picture`; a point on
// the bars around it, or beyond the output, gives the nearest pixel of the frame's edge.
FramePoint frame_point(const PictureRect& picture, double x, double y);

}  // namespace console
