#pragma once
// The web build's toolchain has no zlib. The programs use one zlib function, crc32 (recordings
// and share codes check their bytes with it); this header declares it with zlib's types and its
// null pointer, and web_crc32.cpp computes it: the CRC-32 of ISO 3309, the same values as zlib's.

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;

#ifdef __cplusplus
inline constexpr decltype(nullptr) Z_NULL = nullptr;
extern "C" {
#endif

// The CRC-32 of `length` bytes at `bytes`, continuing `crc` (0 to start); bytes == nullptr gives 0.
uLong crc32(uLong crc, const Bytef* bytes, uInt length);

#ifdef __cplusplus
}
#endif
