#pragma once
// Optional members of a server record, read with checks: absent or null
// reads as "not given" (true, out unchanged); present with the wrong type
// is an error (false, and the reason in `error`).

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace okey::fields {

bool readBool(const nlohmann::json& o, const char* key, bool& out, std::string& error);
// A whole number, also when written with a zero fraction ("2500.0").
bool readInt(const nlohmann::json& o, const char* key, std::optional<std::int64_t>& out, std::string& error);
// A whole number from 0 to 2^32 - 1.
bool readUnsigned(const nlohmann::json& o, const char* key, std::optional<std::uint32_t>& out, std::string& error);
bool readText(const nlohmann::json& o, const char* key, std::string& out, std::string& error);

}  // namespace okey::fields
