#pragma once
// The packet type numbers of the realtime connection: the Engine.IO packet
// (the first character of a text message) and the Socket.IO packet inside a
// MESSAGE (the second character).

namespace okey::IoCodes {

namespace PACKET {
inline constexpr int OPEN = 0;
inline constexpr int CLOSE = 1;
inline constexpr int PING = 2;
inline constexpr int PONG = 3;
inline constexpr int MESSAGE = 4;
inline constexpr int UPGRADE = 5;
inline constexpr int NOOP = 6;
}  // namespace PACKET

namespace TYPES {
inline constexpr int CONNECT = 0;
inline constexpr int DISCONNECT = 1;
inline constexpr int EVENT = 2;
inline constexpr int ACK = 3;
inline constexpr int ERROR = 4;
inline constexpr int BINARY_EVENT = 5;
inline constexpr int BINARY_ACK = 6;
}  // namespace TYPES

}  // namespace okey::IoCodes
