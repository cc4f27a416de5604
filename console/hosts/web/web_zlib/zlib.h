#pragma once
// The web build's toolchain has no zlib. The console uses one zlib function, crc32 (recordings
// check their files with it); this header declares it with zlib's types, and web_crc32.cpp
// computes it: the CRC-32 of ISO 3309, the same values as zlib's.

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;

// zlib's null pointer for crc32's start: crc32(0, Z_NULL, 0) is the start value.
constexpr const Bytef* Z_NULL = nullptr;

#ifdef __cplusplus
extern "C" {
#endif

// The CRC-32 of `length` bytes at `bytes`, continuing `crc` (0 to start); bytes == nullptr gives 0.
uLong crc32(uLong crc, const Bytef* bytes, uInt length);

#ifdef __cplusplus
}
#endif
