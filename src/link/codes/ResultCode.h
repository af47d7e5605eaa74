#pragma once
// The results the realtime client hands to its connection listener; equal in
// name and value to the first entries of the RESULT group.

#include <cstdint>

#include "link/codes/SocketCodes.h"

namespace okey::ResultCode {

inline constexpr int32_t SUCCESS = SocketCodes::RESULT::SUCCESS;
inline constexpr int32_t AUTH_ERROR = SocketCodes::RESULT::AUTH_ERROR;
inline constexpr int32_t RESOURCE_NOT_FOUND = SocketCodes::RESULT::RESOURCE_NOT_FOUND;
inline constexpr int32_t RESOURCE_MOVED = SocketCodes::RESULT::RESOURCE_MOVED;
inline constexpr int32_t BAD_REQUEST = SocketCodes::RESULT::BAD_REQUEST;
inline constexpr int32_t CONNECTION_ERROR = SocketCodes::RESULT::CONNECTION_ERROR;
inline constexpr int32_t UNKNOWN_ERROR = SocketCodes::RESULT::UNKNOWN_ERROR;
inline constexpr int32_t SIZE_ERROR = SocketCodes::RESULT::SIZE_ERROR;
inline constexpr int32_t SUCCESS_RECOVERED = SocketCodes::RESULT::SUCCESS_RECOVERED;
inline constexpr int32_t CONNECTION_ERROR_RECOVERABLE = SocketCodes::RESULT::CONNECTION_ERROR_RECOVERABLE;
inline constexpr int32_t USER_PAUSED_ERROR = SocketCodes::RESULT::USER_PAUSED_ERROR;

}  // namespace okey::ResultCode
