// The CRC-32 against the standard check values (ISO 3309 / ITU-T V.42) and against zlib's.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string_view>

#include "console/compression/crc32.h"

namespace {

TEST(Crc32, GivesTheStandardCheckValues) {
    EXPECT_EQ(console::compression::crc32_of(""), 0u);
    EXPECT_EQ(console::compression::crc32_of("a"), 0xE8B7BE43u);
    EXPECT_EQ(console::compression::crc32_of("123456789"), 0xCBF43926u);
    EXPECT_EQ(console::compression::crc32_of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Crc32, ContinuesACrcPieceByPiece) {
    // The second argument is the CRC of the bytes before the piece, so 12345 and then 6789 must
    // give the check value of 123456789.
    EXPECT_EQ(console::compression::crc32_of("6789", console::compression::crc32_of("12345")), 0xCBF43926u);
}

TEST(Crc32, AgreesWithZlibOnEveryByte) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
    // Lengths go 0, 17, 34 and on to 255, so the empty piece is compared as well.
    for (std::size_t length = 0; length <= bytes.size(); length += 17) {
        const std::string_view piece = std::string_view(bytes).substr(0, length);
        // zlib's crc32 takes the running CRC first, which is 0 for a fresh start.
        EXPECT_EQ(console::compression::crc32_of(piece), crc32(0L, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
    }
}

}  // namespace
