#pragma once
// Where the play screen puts its parts, in pixels and text grid positions.

namespace game::layout {

// The window: 9 x 7 cells of 50 x 50 pixels, the figure's cell in the middle.
inline constexpr int cell_pixels = 50;
inline constexpr int window_half_columns = 4;
inline constexpr int window_half_rows = 3;
inline constexpr int figure_left = 295;
inline constexpr int figure_top = 215;
inline constexpr int below_figure_top = figure_top + cell_pixels;

// The frame around the window.
inline constexpr int frame_left = 94;
inline constexpr int frame_top = 64;
inline constexpr int frame_right = 546;
inline constexpr int frame_bottom = 416;
inline constexpr int background_seed_x = 50;
inline constexpr int background_seed_y = 50;

// Life icons at (life_icon_origin - life_icon_spacing * i, life_icon_top) for i = 1 .. lives.
inline constexpr int life_icon_origin = 360;
inline constexpr int life_icon_spacing = 30;
inline constexpr int life_icon_top = 10;

// The two text lines above the frame and the blanks that clear them.
inline constexpr int time_line_row = 3;
inline constexpr int time_line_column = 37;
inline constexpr int points_line_row = 4;
inline constexpr int points_line_column = 35;
inline constexpr int status_blanks = 15;

// The energy bar: from (bar_left, bar_top) to (bar_left + 2 * energy, bar_bottom).
inline constexpr int bar_left = 220;
inline constexpr int bar_top = 460;
inline constexpr int bar_bottom = 470;
inline constexpr int bar_full_right = 420;

// The map overlay: a frame and one 4 x 4 block per visited cell.
inline constexpr int map_frame_left = 194;
inline constexpr int map_frame_top = 114;
inline constexpr int map_frame_right = 396;
inline constexpr int map_frame_bottom = 316;
inline constexpr int map_block_pixels = 4;

}  // namespace game::layout

namespace game::colour {

inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_green = 10;
inline constexpr int light_red = 12;
inline constexpr int yellow = 14;

}  // namespace game::colour
