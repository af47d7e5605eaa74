#pragma once
// One WebSocket frame: read from the input in as many pieces as the bytes
// arrive in, or written to an output. A frame object serves one frame only.

#include <cstdint>
#include <string>
#include <vector>

#include "link/websocket/InputBuffer.h"
#include "link/websocket/WebSocketTypes.h"

namespace okey::transport {

class WebSocketFrame {
public:
    enum Stage {
        NEW_FRAME = 0,
        WAITING_FOR_16_BIT_LENGTH = 1,
        WAITING_FOR_64_BIT_LENGTH = 2,
        WAITING_FOR_PAYLOAD = 3,
        COMPLETE = 4,
    };

    bool fin = false;
    bool rsv1 = false;
    bool rsv2 = false;
    bool rsv3 = false;
    int opcode = 0;
    bool mask = false;
    bool useNullMask = false;
    std::vector<uint8_t> binaryPayload;
    int closeStatus = WebSocketCloseStatus::NORMAL;  // head of an outgoing close frame

    // Set by the reader to refuse the frame; dropReason says why.
    bool protocolError = false;
    bool frameTooLarge = false;
    std::string dropReason;

    // Held as 64 bits so that no announced length can wrap below a limit.
    uint64_t length() const { return length_; }
    Stage stage() const { return stage_; }

    // Consumes this frame's bytes from the input. True when the frame is
    // complete or refused, false when it needs more bytes; call again at the
    // next arrival and it resumes where it stopped.
    bool addData(ByteInput& input, const WebSocketConfig& config);

    // Appends the whole frame to out. Misuse (an oversized or unfinished
    // control frame) throws and appends nothing.
    void send(std::vector<uint8_t>& out);

    static bool isControl(int opcode) { return opcode > 7; }

private:
    bool refuse(bool tooLarge, std::string reason);

    Stage stage_ = NEW_FRAME;
    uint64_t length_ = 0;
};

}  // namespace okey::transport
