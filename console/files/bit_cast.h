#pragma once
// std::bit_cast where the standard library has it; elsewhere (the libc++ of the WebAssembly build)
// a copy of the object's bytes, which is what bit_cast does for the types used here.

#include <bit>
#include <cstring>
#include <type_traits>

namespace console {

template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace console
