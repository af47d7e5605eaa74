#pragma once
// Small cryptographic helpers over OpenSSL.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::crypto {

std::array<uint8_t, 20> sha1(std::string_view data);
std::string base64Encode(const uint8_t* data, std::size_t n);
inline std::string base64Encode(std::string_view s) {
    return base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
// Throws std::runtime_error if the OS random source fails: there is no safe fallback.
std::vector<uint8_t> secureRandomBytes(std::size_t n);
// A uniform fraction in [0, 1) from the secure source.
double secureRandomFraction();

}  // namespace plat::crypto
