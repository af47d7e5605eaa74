#pragma once
// An event about one received control or data frame. Only the ping event
// is cancelable: a listener that prevents it stops the automatic pong.

#include "link/websocket/WebSocketFrame.h"

namespace okey::transport {

struct WebSocketEvent {
    static constexpr const char* FRAME = "frame";
    static constexpr const char* PING = "ping";
    static constexpr const char* PONG = "pong";

    const char* type;
    const WebSocketFrame& frame;
    bool cancelable = false;
    bool defaultPrevented = false;

    void preventDefault() {
        if (cancelable) defaultPrevented = true;
    }
};

}  // namespace okey::transport
