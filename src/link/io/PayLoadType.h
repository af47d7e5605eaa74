#pragma once
// The kind of a parsed packet's data. Parsing text gives only TEXT or JSON.

namespace okey::PayLoadType {

inline constexpr int TEXT = 0;
inline constexpr int BINARY = 1;
inline constexpr int JSON = 2;

}  // namespace okey::PayLoadType
