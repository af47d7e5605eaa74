#pragma once
// The small types the transport and its user share.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace okey::transport {

namespace WebSocketOpcode {
constexpr int CONTINUATION = 0;
constexpr int TEXT_FRAME = 1;
constexpr int BINARY_FRAME = 2;
constexpr int EXT_DATA = 3;
constexpr int CONNECTION_CLOSE = 8;
constexpr int PING = 9;
constexpr int PONG = 10;
constexpr int EXT_CONTROL = 11;
}  // namespace WebSocketOpcode

namespace WebSocketCloseStatus {
constexpr int NORMAL = 1000;
constexpr int GOING_AWAY = 1001;
constexpr int PROTOCOL_ERROR = 1002;
constexpr int UNPROCESSABLE_INPUT = 1003;
constexpr int UNDEFINED = 1004;
constexpr int NO_CODE = 1005;
constexpr int NO_CLOSE = 1006;
constexpr int BAD_PAYLOAD = 1007;
constexpr int POLICY_VIOLATION = 1008;
constexpr int MESSAGE_TOO_LARGE = 1009;
constexpr int REQUIRED_EXTENSION = 1010;
constexpr int SERVER_ERROR = 1011;
constexpr int FAILED_TLS_HANDSHAKE = 1015;
}  // namespace WebSocketCloseStatus

enum class WebSocketState { CONNECTING = 0, OPEN = 1, CLOSED = 2, INIT = 3 };

struct WebSocketConfig {
    uint32_t maxReceivedFrameSize = 1048576;  // 1 MiB
    uint32_t maxMessageSize = 8388608;        // 8 MiB
    bool fragmentOutgoingMessages = true;
    uint32_t fragmentationThreshold = 16384;
    bool assembleFragments = true;
};

struct WebSocketMessage {
    static constexpr const char* TYPE_UTF8 = "utf8";
    static constexpr const char* TYPE_BINARY = "binary";

    std::string type = TYPE_UTF8;
    std::string utf8Data;
    std::vector<uint8_t> binaryData;

    bool isText() const { return type == TYPE_UTF8; }
};

// The transport's own error: misuse of the sending side.
class WebSocketError : public std::runtime_error {
public:
    explicit WebSocketError(const std::string& message = "", int id = 0)
        : std::runtime_error(message), id_(id) {}
    int id() const { return id_; }

private:
    int id_;
};

// What became of one send. Only Sent put bytes on the wire.
enum class SendResult {
    Sent,
    NotConnectedYet,  // the handshake is still running: the caller sent too early
    Dropped,          // before connect() or after close: discarded on purpose
};

}  // namespace okey::transport
