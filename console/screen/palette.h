/*
 * Holds the colour table as a compile-time constant of 8-bit red, green and blue parts; index 4,
 * for example, gives {170, 0, 0}.
 */
#pragma once

#include <array>
#include <cstdint>

namespace console {

struct Rgb {
    std::uint8_t red, green, blue;
};

// The 16 fixed colours of the screen.
inline constexpr std::array<Rgb, 16> palette{{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

}  // namespace console
