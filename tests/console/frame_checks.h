#pragma once
// Small checks shared by the drawing, text and sprite block tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "console/console.h"

namespace console::testing {

// The colour number of pixel (x, y) of `frame`.
inline int pixel(const Frame& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x)];
}

inline void expect_illegal_function_call(const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "no error raised";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "Illegal function call");
    }
}

}  // namespace console::testing
