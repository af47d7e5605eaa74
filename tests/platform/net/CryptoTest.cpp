/*
 * Checks the SHA-1 and Base64 helpers against published values, and the random helpers by length,
 * range and how rarely they repeat.
 */
#include "platform/net/Crypto.h"

#include <gtest/gtest.h>

#include <set>

namespace plat::crypto {
namespace {

// Writes the high half of each byte first and keeps leading zeros, so 0x09 gives "09" and 20 bytes
// give 40 digits.
std::string hex(const std::array<uint8_t, 20>& d) {
    static const char* H = "0123456789abcdef";
    std::string s;
    for (auto b : d) {
        s += H[b >> 4];
        s += H[b & 15];
    }
    return s;
}

TEST(Crypto, Sha1MatchesKnownDigests) {
    EXPECT_EQ(hex(sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex(sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The WebSocket accept value of the protocol's own example.
    auto d = sha1("dGhlIHNhbXBsZSBub25jZQ==258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
    // Base64 is taken over the 20 raw digest bytes, not over their hex text.
    EXPECT_EQ(base64Encode(d.data(), d.size()), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(Crypto, Base64MatchesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(base64Encode(in), out) << in;
    // Splits into the six-bit values 63, 63, 56 and 0; sign-extended bytes would spoil them.
    const uint8_t high[] = {0xff, 0xfe, 0x00};
    EXPECT_EQ(base64Encode(high, 3), "//4A");
}

TEST(Crypto, RandomBytesAndFractions) {
    EXPECT_TRUE(secureRandomBytes(0).empty());
    auto a = secureRandomBytes(16), b = secureRandomBytes(16);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) {
        const double f = secureRandomFraction();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
        seen.insert(f);
    }
    // Tolerates a few repeats, but not a constant or short-cycled source.
    EXPECT_GT(seen.size(), 190u);
}

}  // namespace
}  // namespace plat::crypto
