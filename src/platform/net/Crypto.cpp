/*
 * Wraps OpenSSL's digest, base64 and random calls in standard containers.
 */
#include "platform/net/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace plat::crypto {

std::array<uint8_t, 20> sha1(std::string_view data) {
    std::array<uint8_t, 20> out{};
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data());
    return out;
}

std::string base64Encode(const uint8_t* data, std::size_t n) {
    // Every started group of three bytes takes four characters: n = 4 gives 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((n + 2) / 3), '\0');
    int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
    out.resize(static_cast<std::size_t>(len));
    return out;
}

std::vector<uint8_t> secureRandomBytes(std::size_t n) {
    std::vector<uint8_t> out(n);
    if (n && RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("secure random source failed");
    return out;
}

double secureRandomFraction() {
    auto b = secureRandomBytes(8);
    uint64_t v = 0;
    for (auto x : b) v = (v << 8) | x;
    // A double holds 53 bits exactly, so the largest result stays below 1; all 64 bits could round
    // up to it.
    return static_cast<double>(v >> 11) * (1.0 / 9007199254740992.0);  // 53 bits
}

}  // namespace plat::crypto
