#pragma once
// The web build's toolchain has no zlib. The console uses one zlib function, crc32 (recordings
// check their files with it); this header declares it with zlib's types, and web_crc32.cpp
// computes it: the CRC-32 of ISO 3309, the same values as zlib's. The headless host's PNG
// images also need compressBound and compress2, which web_compress.cpp gives in stored blocks.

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

typedef unsigned long uLongf;
enum { Z_OK = 0, Z_BUF_ERROR = -5, Z_BEST_COMPRESSION = 9 };

// The most that compress2 writes for `length` bytes.
uLong compressBound(uLong length);
// A zlib stream of `length` bytes at `source` in stored (uncompressed) blocks, whatever `level`
// asks; Z_BUF_ERROR when `*destination_length` is too small. Sets `*destination_length`.
int compress2(Bytef* destination, uLongf* destination_length, const Bytef* source, uLong length, int level);

#ifdef __cplusplus
}
#endif
