// Base64url against the test vectors of RFC 4648 (without padding) and its URL-safe alphabet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sharing/base64url.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The view's own range is copied, so no terminating zero ends up among the bytes and "" gives an
// empty vector.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64url, MatchesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors{
        {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(sharing::base64url_encode(bytes_of(plain)), encoded);
        EXPECT_EQ(sharing::base64url_decode(encoded), bytes_of(plain));
    }
}

TEST(Base64url, UsesTheUrlSafeAlphabet) {
    // The 24 bits split into 111110 111111 111110 111111, that is 62, 63, 62, 63, which are the
    // two values where this alphabet differs from the standard one.
    EXPECT_EQ(sharing::base64url_encode(Bytes{0xFB, 0xFF, 0xBF}), "-_-_");
    EXPECT_EQ(sharing::base64url_decode("-_-_"), (Bytes{0xFB, 0xFF, 0xBF}));
}

TEST(Base64url, RefusesWhatNoByteStringEncodesTo) {
    // "Z" and "Zm9vY" leave a lone character, whose six bits fill no byte. "Zh" and "Zm9" have set
    // bits beyond their last whole byte: h is 33, 100001, and its low four bits must be 0. The
    // rest hold characters outside the alphabet: + and /, padding, a blank, a line end.
    for (const char* text : {"Z", "Zm9vY", "Zh", "Zm9", "+/8", "Zg==", "Zm 9v", "Zm9v\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(sharing::base64url_decode(text), std::nullopt);
    }
}

}  // namespace
