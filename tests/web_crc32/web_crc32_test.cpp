// The web build's crc32 against the CRC-32 check values (ISO 3309 / ITU-T V.42, as zlib computes).
#include <gtest/gtest.h>

#include <string_view>

#include "console/hosts/web/web_zlib/zlib.h"

namespace {

uLong crc_of(std::string_view text, uLong start = 0) {
    return crc32(start, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
}

TEST(WebCrc32, GivesTheStandardCheckValues) {
    EXPECT_EQ(crc_of(""), 0u);
    EXPECT_EQ(crc_of("a"), 0xE8B7BE43u);
    EXPECT_EQ(crc_of("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc_of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(crc32(0, nullptr, 0), 0u);
}

TEST(WebCrc32, ContinuesACrcPieceByPiece) {
    EXPECT_EQ(crc_of("6789", crc_of("12345")), 0xCBF43926u);
}

}  // namespace
